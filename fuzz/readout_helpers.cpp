// The other signal readout helpers on any device text: neighbour list, TDD text, RRC state,
// band and bandwidth texts, the RSSI figures, channel frequencies, routing area, the value
// table of a whole answer, operator names and technology codes. No fault, and each result
// keeps the form its readout needs.
// Input: device name NUL a NUL b (otherwise the whole input is both texts, an ordinary name).
#include "api/text.h"
#include "fuzz.h"
#include "monitor/readings.h"
#include "monitor/readouts.h"
#include <cmath>
#include <QRegularExpression>

using namespace monitor;

namespace {

void checkFrequency(const QString &f) {
    FUZZ_CHECK(f == kNA || f.endsWith(QLatin1String("MHz")), f);
}

void check(const QString &a, const QString &b, const QString &deviceName) {
    const QString nei = NeighbourList(a);
    FUZZ_CHECK(nei.size() <= a.size() && !nei.contains(u':'), nei);

    const QString tdd = TddText(a);
    FUZZ_CHECK(tdd == kNA || tdd.startsWith(QLatin1String("sa")), tdd);

    if (const auto rrc = RrcState(a))
        FUZZ_CHECK(*rrc == QLatin1String("Connected") || *rrc == QLatin1String("Idle") || *rrc == kNA, *rrc);

    // A band number names its band; any other text reads N/A.
    static const QRegularExpression bandName(QStringLiteral("^[BN][0-9]{1,4}$"));
    const QString band = BandText(a);
    FUZZ_CHECK(band == kNA || (bandName.match(band).hasMatch() && band.size() <= a.size() + 1), band);

    BandwidthText(a);
    const int offset = BandwidthOffset(a);
    FUZZ_CHECK(offset == 0 || offset == 20 || offset == 19 || offset == 17 || offset == 14 ||
                   offset == 12 || offset == 8,
               QString::number(offset));
    // RSSI derived from an RSRP a and an RSRQ b on every bandwidth: a finite number, or none.
    for (const char *bw : {"20MHz", "1400KHz", "7MHz"}) {
        const SignalReading r = ReadSignal(QStringLiteral("<rsrp>%1</rsrp><rsrq>%2</rsrq><bandwidth>%3</bandwidth>")
                                               .arg(a, b, QLatin1String(bw)),
                                           4, api::DeviceModel{deviceName});
        if (r.rssi) FUZZ_CHECK(std::isfinite(*r.rssi), QString::number(*r.rssi));
    }

    const QString reported = ReportedRssi(a, api::DeviceModel{deviceName});
    FUZZ_CHECK(reported.size() <= a.size(), reported);

    checkFrequency(DownlinkFrequencyText(a));
    checkFrequency(UplinkFrequencyText(a));

    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?(e[+-][0-9]+)?$"));
    const QString rac = RoutingAreaText(a);
    FUZZ_CHECK(rac == kNA || number.match(rac).hasMatch(), rac);

    const QString clean = CleanSignalAnswer(a);
    FUZZ_CHECK(clean.size() <= a.size(), clean);
    const SignalValues v = SignalValuesOf(clean);
    for (const QString *t : {&v.dlEarfcn, &v.ulEarfcn, &v.bandwidth, &v.plmn, &v.cellId, &v.tac,
                             &v.pci, &v.band, &v.neighbours})
        FUZZ_CHECK(*t == kNA || clean.contains(*t), *t);

    const QString name = OperatorName(a);
    FUZZ_CHECK(!name.contains(u' '), name);
    if (const auto tech = TechnologyForRat(a))
        FUZZ_CHECK(a == QLatin1String("7") || a == QLatin1String("2") || a == QLatin1String("0"), a);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const fuzz::Input in = fuzz::split(data, size, {"Brelin monitor", ""});
    const QString deviceName = fuzz::deviceText(in.params[0]);
    const QString a = in.defaulted ? fuzz::deviceText(in.text) : fuzz::deviceText(in.params[1]);
    const QString b = fuzz::deviceText(in.text);
    check(a, b, deviceName);
    check(b, a, QStringLiteral("MXC308"));
    check(fuzz::rawUtf16(in.text), a, deviceName);
    return 0;
}
