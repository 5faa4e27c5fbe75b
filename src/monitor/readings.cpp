/*
 * Turns the raw tagged text of the device's answers into typed readings. Text is first cut out
 * between two tags, then handed to a small parser that returns an empty optional when the text is
 * not the wanted kind of number, so a bad field leaves one value empty and the rest intact. The
 * four Read functions at the end are the entry points; they keep no state between calls, and a
 * signal reading also depends on the technology code and device model the caller passes.
 */
#include "monitor/readings.h"
#include "api/text.h"
#include "monitor/arfcn.h"
#include "monitor/earfcn.h"
#include "monitor/format.h"
#include "monitor/readouts.h"
#include "monitor/uarfcn.h"
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace monitor {

namespace {

QString between(const QString &text, const char *before, const char *after) {
    return TextBetween(text, QLatin1String(before), QLatin1String(after));
}

QString element(const QString &answer, const char *name) {
    return TextBetween(answer, QStringLiteral("<%1>").arg(QLatin1String(name)),
                       QStringLiteral("</%1>").arg(QLatin1String(name)));
}

// A whole plain number that fits a 64-bit integer exactly.
std::optional<qint64> wholeNumber(const QString &text) {
    // Doubles hold each integer exactly up to 2^53, which is 9007199254740992, so anything from
    // there on is refused rather than rounded. A fraction such as 12.5 fails the floor test.
    const auto v = PlainNumber(text);
    if (!v || std::floor(*v) != *v || std::fabs(*v) >= 9007199254740992.0) return std::nullopt;
    return qint64(*v);
}

// A channel number: a decimal integer of 32 bits.
std::optional<qint32> channelNumber(const QString &text) {
    // The pattern refuses an exponent, a hexadecimal prefix and an empty text; toInt then refuses
    // what overflows, so 2147483648 gives no value.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = text.trimmed();
    if (!decimal.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const int n = t.toInt(&ok, 10);
    if (!ok) return std::nullopt;
    return n;
}

// A counter as a finite double; QString::toDouble ignores blanks around the number.
std::optional<double> counter(const QString &text) {
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// "20MHz" loses its last three characters and gives 20. A KHz text gives a value for the two
// spellings listed here; any other KHz text gives none.
std::optional<double> bandwidthMHz(const QString &bandwidth) {
    const QString t = bandwidth.trimmed();
    if (t == QLatin1String("1400KHz")) return 1.4;
    if (t == QLatin1String("3000KHz")) return 3.0;
    if (t.endsWith(QLatin1String("MHz"))) return PlainNumber(t.chopped(3));
    return std::nullopt;
}

// A computed value to the 15 significant digits the window writes, so that a script reads
// the number the window shows.
std::optional<double> asShown(std::optional<double> v) {
    // A sum such as 0.1 + 0.2 is stored as 0.30000000000000004; written with 15 digits and read
    // back it becomes 0.3.
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return QString::number(*v, 'g', 15).toDouble();
}

std::optional<double> frequency(std::optional<qint32> channel, short technology, const SignalTexts &v,
                                bool downlink) {
    if (!channel) return std::nullopt;
    const qint32 n = *channel;
    switch (technology) {
    case 3: return downlink ? UarfcnToDownlinkMHz(n) : UarfcnToUplinkMHz(n);
    case 2: {
        // GSM 1800 and 1900 share channel numbers, so the number alone does not fix the frequency;
        // the band and network texts decide between them.
        const GsmHighBand high = GsmHighBandFor(v.band, v.plmn);
        return downlink ? ArfcnToDownlinkMHz(n, high) : ArfcnToUplinkMHz(n, high);
    }
    default: return downlink ? EarfcnToDownlinkMHz(n) : EarfcnToUplinkMHz(n);
    }
}

// Needs the texts filled in first. "N78" gives band 78 with the NR flag set and "3" gives band 3
// without it, while "N/A" does not match and leaves both fields at their defaults. At most four
// digits match, so toInt cannot overflow.
void readBand(SignalReading &r) {
    static const QRegularExpression bandNumber(QStringLiteral("^(N?)([0-9]{1,4})$"));
    const QRegularExpressionMatch m = bandNumber.match(r.texts.band);
    if (!m.hasMatch()) return;
    r.band = m.captured(2).toInt();
    r.nrBand = !m.captured(1).isEmpty();
}

} // namespace

// The first two series change meaning on 3G. SINR is read on LTE alone, so series 2 is empty for
// the other technologies.
std::optional<double> SignalReading::level(int series) const {
    const bool umts = technology == 3;
    switch (series) {
    case 0: return umts ? rscp : rsrp;
    case 1: return umts ? ecio : rsrq;
    case 2: return sinr;
    case 3: return rssi;
    default: return std::nullopt;
    }
}

SignalReading ReadSignal(const QString &answer, short technology, const api::DeviceModel &model) {
    SignalReading r;
    r.technology = technology;
    r.model = model;
    // Must come first: v refers to these texts inside r, and the steps below read from it.
    r.texts = SignalValuesOf(CleanSignalAnswer(answer));
    const SignalTexts &v = r.texts;

    r.plmn = v.plmn;
    readBand(r);
    for (const QString &part : NeighbourList(v.neighbours).split(u',', Qt::SkipEmptyParts))
        if (const auto n = wholeNumber(part)) r.neighbours << *n;
    // Network, band and neighbours are already set at this point and stay in the reading even
    // without service.
    if (technology == 0) return r;   // no service: no levels and no serving cell

    r.channelKind = technology == 4   ? ChannelKind::Earfcn
                    : technology == 3 ? ChannelKind::Uarfcn
                    : technology == 2 ? ChannelKind::Arfcn
                                      : ChannelKind::None;
    r.channel = channelNumber(v.dlEarfcn);
    r.uplinkChannel = channelNumber(v.ulEarfcn);
    r.downlinkMHz = asShown(frequency(r.channel, technology, v, true));
    r.uplinkMHz = asShown(frequency(r.uplinkChannel, technology, v, false));
    r.bandwidthMHz = bandwidthMHz(v.bandwidth);
    r.cellId = wholeNumber(NormaliseCellId(v.cellId, model));
    // On LTE this reported value is a fallback that the derived one below may replace.
    r.rssi = PlainNumber(ReportedRssi(v.rssi, model));

    switch (technology) {
    case 4: {
        r.rsrp = PlainNumber(v.rsrp);
        r.rsrq = PlainNumber(v.rsrq);
        r.sinr = PlainNumber(v.sinr);
        r.puschPower = PlainNumber(v.pusch);
        r.pucchPower = PlainNumber(v.pucch);
        r.dlMcs = PlainNumber(v.dlMcs);
        r.dlMcs2 = PlainNumber(v.dlMcs2);
        r.ulMcs = PlainNumber(v.ulMcs);
        r.pci = wholeNumber(v.pci);
        r.areaCode = wholeNumber(v.tac);
        // A missing or "N/A" state leaves the optional empty; any other text than "Connected"
        // counts as not connected.
        if (v.rrc && *v.rrc != kNA) r.rrcConnected = *v.rrc == QLatin1String("Connected");
        const int offset = BandwidthOffset(v.bandwidth);
        // RSRQ compares RSRP with RSSI over the channel width, so RSSI can be worked back: RSRP
        // -95, offset 20 and RSRQ -10 give -95 + 20 + 10 = -65. With a zero offset or either level
        // absent, the reported RSSI stays.
        if (offset != 0 && r.rsrp && r.rsrq) r.rssi = asShown(*r.rsrp + offset - *r.rsrq);
        break;
    }
    case 3:
        r.rscp = PlainNumber(v.rscp);
        r.ecio = PlainNumber(v.ecio);
        r.txPower = PlainNumber(v.txPower);
        r.pci = wholeNumber(v.sc);
        r.areaCode = wholeNumber(RoutingAreaText(v.rac));
        break;
    case 2:
        r.txPower = PlainNumber(v.txPower);
        r.areaCode = wholeNumber(v.lac);
        break;
    default:
        break;
    }
    return r;
}

TrafficReading ReadTraffic(const QString &answer) {
    TrafficReading t;
    t.totalUpload = counter(element(answer, "TotalUpload"));
    t.totalDownload = counter(element(answer, "TotalDownload"));
    t.currentUpload = counter(element(answer, "CurrentUpload"));
    t.currentDownload = counter(element(answer, "CurrentDownload"));
    t.downloadRate = counter(element(answer, "CurrentDownloadRate"));
    t.uploadRate = counter(element(answer, "CurrentUploadRate"));
    const auto seconds = [&](const char *name) -> std::optional<qint32> {
        bool ok = false;
        const int s = element(answer, name).toInt(&ok, 10);
        if (!ok || s < 0) return std::nullopt;   // a time is never negative
        return s;
    };
    t.totalConnectTime = seconds("TotalConnectTime");
    t.currentConnectTime = seconds("CurrentConnectTime");
    return t;
}

StatusReading ReadStatus(const QString &answer) {
    StatusReading s;
    const QString percent = between(answer, "<BatteryPercent>", "</BatteryPercent>");
    if (percent != kNA) {
        s.batteryReported = true;
        s.batteryText = percent;
        // The text may be present without being a number; the battery then counts as reported
        // while the percentage stays empty.
        s.batteryPercent = PlainNumber(percent);
        s.charging = answer.contains(QLatin1String("<usbup>1")) ||
                     between(answer, "<BatteryStatus>", "</BatteryStatus>") == QLatin1String("1");
    }
    bool ok = false;
    const short icon = between(answer, "<SignalIcon>", "</SignalIcon>").toShort(&ok, 10);
    // Left empty when the text is not a number, so that the panel keeps the last level it was
    // given.
    if (ok) s.signalIconLevel = icon;
    s.dns1 = between(answer, "<PrimaryDns>", "</PrimaryDns>");
    s.dns2 = between(answer, "<SecondaryDns>", "</SecondaryDns>");
    s.networkTypeName = NetworkTypeName(between(answer, "<CurrentNetworkType>", "</CurrentNetworkType>"));
    s.noService = s.networkTypeName.startsWith(u'N');
    s.fourGPlus = answer.contains(QLatin1String("Ex>1011<"));
    return s;
}

OperatorReading ReadOperator(const QString &plmnAnswer) {
    OperatorReading o;
    o.name = OperatorName(between(plmnAnswer, "<FullName>", "</FullName>"));
    // An unknown Rat leaves the technology empty, and the panel then keeps the one it had.
    if (const auto t = TechnologyForRat(between(plmnAnswer, "<Rat>", "</Rat>"))) o.technology = t->type;
    return o;
}

} // namespace monitor
