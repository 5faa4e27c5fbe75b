// The band survey's reading in the window: the monitor panel reads and shows the signal as a
// tick does; the survey takes the band and levels from that reading.
#include "app/form1.h"
#include "bands/bandpanel.h"
#include "bands/survey.h"
#include "monitor/monitorpanel.h"
#include "monitor/readouts.h"

namespace {

bands::survey::Sample sampleOf(const monitor::Sample &reading) {
    bands::survey::Sample s;
    s.answered = reading.answered;
    if (!reading.answered || !reading.signal || reading.signal->technology != 4) return s;
    const monitor::SignalReading &signal = *reading.signal;
    const monitor::SignalDisplay shown = monitor::DisplayOf(signal);
    // An LTE band of the survey's table: a number of up to three digits.
    if (signal.band && !signal.nrBand && *signal.band <= 999) s.band = *signal.band;
    s.rsrp = signal.rsrp;
    s.rsrq = signal.rsrq;
    s.sinr = signal.sinr;
    s.rssi = signal.rssi;
    s.earfcn = shown.channel;
    s.dlMHz = shown.dlFrequency;
    s.pci = shown.pci;
    return s;
}

} // namespace

void Form1::connectSurvey() {
    bands_->setSurveySampler([this] { return sampleOf(monitor_->signalReading()); });
}
