// The band survey's reading in the window: the monitor panel reads and shows the signal as a
// tick does; the survey gets the band and levels from those readouts.
#include "app/form1.h"
#include "api/barscale.h"
#include "api/text.h"
#include "bands/bandpanel.h"
#include "bands/survey.h"
#include "monitor/readouts.h"
#include "monitor/monitorpanel.h"
#include "monitor/readoutpanel.h"

using monitor::Field;

namespace {

bands::survey::Sample sampleOf(const monitor::Readouts &r, bool answered, short technology) {
    bands::survey::Sample s;
    s.answered = answered;
    if (!answered || technology != 4) return s;
    auto text = [&r](Field f) { return monitor::lastText(r, f).value_or(kNA); };
    s.band = bands::survey::BandOfText(text(Field::lblBand));
    s.rsrp = bar::numericValue(text(Field::barRSRP));
    s.rsrq = bar::numericValue(text(Field::barRSRQ));
    s.sinr = bar::numericValue(text(Field::barSINR));
    s.rssi = bar::numericValue(text(Field::barRSSI));
    s.earfcn = text(Field::lblARFCN);
    s.dlMHz = monitor::DownlinkFrequencyText(s.earfcn, 4);
    s.pci = text(Field::lblPCI);
    return s;
}

} // namespace

void Form1::connectSurvey() {
    bands_->setSurveySampler([this] {
        bool answered = false;
        const monitor::Readouts r = monitor_->signalReading(&answered);
        return sampleOf(r, answered, readouts_->currentType());
    });
}
