/*
 * Turns the texts of device answers into the ordered rows of text that the window's labels and
 * bars get. A raw signal answer passes through CleanSignalAnswer and SignalValuesOf to become
 * element texts; the step functions then read such texts from a SignalReading, choose rows by its
 * technology and call the small piece functions for each wording. Row order carries meaning: a
 * later row for the same field overrides an earlier one, and a SetNA row clears what stands before
 * it. DisplayOf replays those rows into one struct. The only lasting data are constant tables and
 * compiled patterns, so no call depends on an earlier one.
 */
#include "monitor/readouts.h"
#include "api/text.h"
#include "monitor/arfcn.h"
#include "monitor/earfcn.h"
#include "monitor/format.h"
#include "monitor/uarfcn.h"
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace monitor {

namespace {

QString between(const QString &text, const char *before, const char *after) {
    return TextBetween(text, QLatin1String(before), QLatin1String(after));
}

// Removes every occurrence of `unit`, so "-95dBm" gives "-95", while "N/A" passes through
// unchanged. The text is taken by value, which leaves the caller's string alone.
QString without(QString text, const char *unit) {
    return text.remove(QLatin1String(unit));
}

bool isHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The value of the leading hexadecimal digits (none: 0) as a 16-bit two's-complement number
// for up to four significant digits and as a 32-bit one for five to eight. Leading zeros do
// not count: after the +65536 rule both readings of a 16-bit pattern end on the same value.
std::optional<qint64> leadingHex(const QString &c) {
    // Reading stops at the first character that is no hexadecimal digit, so trailing text is
    // ignored.
    qsizetype end = 0;
    while (end < c.size() && isHexDigit(c[end])) ++end;
    qsizetype start = 0;
    while (start < end && c[start] == u'0') ++start;
    const QString digits = c.mid(start, end - start);
    if (digits.isEmpty()) return 0;
    if (digits.size() > 8) return std::nullopt;
    // Cannot overflow: at most eight hexadecimal digits are left here, which fit 32 bits. "FFFE"
    // is 65534 as unsigned and -2 as a 16-bit number; NormaliseCellId brings it back to 65534.
    const quint32 u = digits.toUInt(nullptr, 16);
    if (digits.size() <= 4) return static_cast<qint16>(static_cast<quint16>(u));
    return static_cast<qint32>(u);
}

bool isDecimalInteger(const QString &c) {
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    return decimal.match(c).hasMatch();
}

// A channel number text as a 32-bit integer.
std::optional<qint32> channelNumber(const QString &text) {
    // The pattern bounds the form but not the size: "99999999999" passes it and is then refused by
    // toInt, so both tests are needed.
    if (!isDecimalInteger(text.trimmed())) return std::nullopt;
    bool ok = false;
    const int n = text.trimmed().toInt(&ok, 10);
    if (!ok) return std::nullopt;
    return n;
}

} // namespace

// Searches from the end because rows are applied in order and the last one stands. On LTE,
// SignalReadouts can give barRSSI twice, and this finds the second. An empty text is still a
// result, distinct from no row at all.
std::optional<QString> lastText(const Readouts &readouts, Field field) {
    for (auto it = readouts.crbegin(); it != readouts.crend(); ++it)
        if (it->field == field) return it->text;
    return std::nullopt;
}

// ---- operator and technology

QString OperatorName(const QString &fullName) {
    struct Key {
        const char *key;
        const char *name;
    };
    static const Key kNames[] = {
        {"46001", "中国联通"},        {"46011", "中国电信"},      {"46000", "中国移动"},
        {"CHN-CT", "中国电信"},       {"CHINATELECOM", "中国电信"}, {"CHINAUNICOM", "中国联通"},
        {"CHN-UNICOM", "中国联通"},   {"CHINAMOBILE", "中国移动"},
    };
    // Spaces go first so that "CHINA MOBILE" meets the key "CHINAMOBILE". The loop below has no
    // break, so when a text holds several keys the order of the table rows decides. The names need
    // fromUtf8, since a Latin-1 reading would garble them.
    const QString compact = QString(fullName).remove(u' ');
    QString shown = compact;
    for (const Key &k : kNames)
        if (compact.contains(QLatin1String(k.key))) shown = QString::fromUtf8(k.name);
    return shown;
}

std::optional<Technology> TechnologyForRat(const QString &rat) {
    static const struct {
        const char *rat;
        const char *text;
        short type;
    } kRats[] = {{"7", "4G", 4}, {"2", "3G", 3}, {"0", "2G", 2}};
    for (const auto &r : kRats)
        if (rat == QLatin1String(r.rat)) return Technology{QLatin1String(r.text), r.type};
    return std::nullopt;
}


// ---- traffic and status

Readouts TrafficReadouts(const TrafficReading &t, const QString &rateTag) {
    // A missing value stays "N/A" and is never shown as zero; the rate and duration helpers below
    // keep the same rule.
    const auto volume = [](const std::optional<double> &v) { return v ? FormatBytes(*v) : kNA; };
    bool tagOk = false;
    const double tag = rateTag.toDouble(&tagOk);
    const bool bits = tagOk && tag != 0;
    // Both formatters get the same number, so any conversion between bytes and bits is theirs;
    // only the suffix is added here.
    const auto rate = [bits](const std::optional<double> &v) {
        if (!v) return kNA;
        return bits ? FormatBits(*v) + QLatin1String("ps") : FormatBytes(*v) + QLatin1String("/s");
    };
    const auto duration = [](const std::optional<qint32> &s) { return s ? FormatDuration(*s) : kNA; };
    return {
        {Field::lblTotalUL, volume(t.totalUpload)},
        {Field::lblTotalDL, volume(t.totalDownload)},
        {Field::lblCurrentUL, volume(t.currentUpload)},
        {Field::lblCurrentDL, volume(t.currentDownload)},
        {Field::lblDLRate, rate(t.downloadRate)},
        {Field::lblULRate, rate(t.uploadRate)},
        {Field::lblTotalTime, duration(t.totalConnectTime)},
        {Field::lblCurrentTime, duration(t.currentConnectTime)},
    };
}

// ---- signal: the pieces

QString CleanSignalAnswer(const QString &answer) {
    QString a = answer;
    a.remove(QLatin1String("&gt;="));
    a.remove(QLatin1String("&amp;lt;="));
    return a;
}

QString NormaliseCellId(const QString &cellId, const api::DeviceModel &model) {
    // Must come before the hexadecimal branch: "N/A" is no decimal and has no leading hexadecimal
    // digit, so it would otherwise come out as "0".
    if (cellId == kNA) return kNA;
    QString c = cellId.trimmed();
    // On a hexCellId model even an id made only of decimal digits is read as hexadecimal. "1A2B3C"
    // becomes "1715004"; from here on `c` holds decimal text.
    if (model.hexCellId() || !isDecimalInteger(c)) {
        const auto v = leadingHex(c);
        if (!v) return kNA;
        c = QString::number(*v);
    }
    // "012" is read as 0x12 and gives "18". A result of the branch above is printed without
    // leading zeros, so only a plain "0" gets here from it, and it stays "0".
    if (c.startsWith(u'0')) {
        // A decimal id written with a leading zero is taken as hexadecimal.
        const auto v = leadingHex(c);
        if (!v) return kNA;
        c = QString::number(*v);
    }
    bool ok = false;
    const qint64 n = c.toLongLong(&ok, 10);
    if (!ok) return kNA;
    if (n >= 0) return c;
    // The +65536 rule mends a 16-bit id read as negative; what is still negative after it is
    // out of range, never shown as a wrapped-around number.
    return n + 65536 >= 0 ? QString::number(n + 65536) : kNA;
}

// Splits a combined id into its high and low parts: 1715004 gives "6699/60" with divisor 256 and
// "26/11068" with 65536. The text is parsed as 64 bits first so that a value such as 4000000000 is
// recognised as too large instead of wrapping. The divisor must not be zero.
QString SplitCellId(const QString &normalised, int divisor) {
    bool ok = false;
    const qint64 n = normalised.toLongLong(&ok, 10);
    if (!ok || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
        return kNA;
    return QString::number(n / divisor) + u'/' + QString::number(n % divisor);
}

QString NeighbourList(const QString &neighbours) {
    QString t = neighbours;
    // Counting down keeps "No1" from cutting into "No12".
    for (int i = 30; i >= 1; --i) t.remove(QStringLiteral("No%1").arg(i));
    // The leading colon is dropped before the colons become commas, or the list would start with a
    // comma: "No1:12No2:34" becomes ":12:34", then "12:34", then "12,34".
    if (t.startsWith(u':')) t.remove(0, 1);
    t.replace(u':', u',');
    return t;
}

QString TddText(const QString &answer) {
    const QString text = QLatin1String("sa") + between(answer, "SubframeAssign:", " SubframePatterns") +
                         QLatin1String("  ssp") + between(answer, "SubframePatterns:", "</tdd>");
    // The test looks at the joined text, so one missing part makes the whole "N/A" instead of
    // showing half a configuration. With both present the result reads like "sa2  ssp7".
    return text.contains(kNA) ? kNA : text;
}

std::optional<QString> RrcState(const QString &answer) {
    std::optional<QString> state;
    if (answer.contains(QLatin1String("<rrc_status>1"))) state = QStringLiteral("Connected");
    if (answer.contains(QLatin1String("<rrc_status>0"))) state = QStringLiteral("Idle");
    // An opening bracket right after the tag means the element is empty, which shows "N/A". An
    // answer without the element matches none of the three tests and returns nothing, and the
    // steps then add no lblRRC row.
    if (answer.contains(QLatin1String("<rrc_status><"))) state = kNA;
    return state;
}

QString BandText(const QString &band) {
    // Only a band number (LTE "3", NR "N78") names a band: other device text ("inf", a
    // number of twenty digits) would read as a band that does not exist.
    static const QRegularExpression bandNumber(QStringLiteral("^N?[0-9]{1,4}$"));
    if (!bandNumber.match(band).hasMatch()) return kNA;
    QString text = QLatin1String("B") + band;
    return text.replace(QLatin1String("BN"), QLatin1String("N"));
}

QString BandwidthText(const QString &bandwidth) {
    // The MHz spacing has to come first: run after the KHz replacements, it would put a second
    // space into "1.4 MHz".
    return QString(bandwidth)
        .replace(QLatin1String("MHz"), QLatin1String(" MHz"))
        .replace(QLatin1String("1400KHz"), QLatin1String("1.4 MHz"))
        .replace(QLatin1String("3000KHz"), QLatin1String("3 MHz"));
}

int BandwidthOffset(const QString &bandwidth) {
    const QString mhz = QString(bandwidth)
                            .remove(QLatin1String("MHz"))
                            .replace(QLatin1String("1400KHz"), QLatin1String("1.4"))
                            .replace(QLatin1String("3000KHz"), QLatin1String("3"));
    // The offsets are rounded from 100, 75, 50, 25, 15 and 6 resource blocks: 10*log10(75) is
    // 18.75, hence 19. Texts are matched exactly, and 0 doubles as the sign for an unknown
    // bandwidth, which derivedRssi and TickSignalBody test for.
    static const struct {
        const char *text;
        int offset;
    } kOffsets[] = {{"20", 20}, {"15", 19}, {"10", 17}, {"5", 14}, {"3", 12}, {"1.4", 8}};
    for (const auto &o : kOffsets)
        if (mhz == QLatin1String(o.text)) return o.offset;
    return 0;
}

QString ReportedRssi(const QString &rssi, const api::DeviceModel &model) {
    const QString level = without(rssi, "dBm");
    // The comparison is on text after the unit is gone, so only exactly "-113" counts as the
    // floor.
    if (model.rssiFloorMeansNone() && level == QLatin1String("-113")) return kNA;
    return level;
}

namespace {
QString frequencyText(const QString &channel, short currentType, const QString &band,
                      const QString &plmn, bool downlink) {
    const auto n = channelNumber(channel);
    if (!n) return kNA;
    // The 3G and 2G lookups can return nothing for a channel outside their bands, which ends as
    // "N/A". The default branch formats a plain number straight away. Band and operator code
    // matter only on 2G.
    std::optional<double> mhz;
    switch (currentType) {
    case 3: mhz = downlink ? UarfcnToDownlinkMHz(*n) : UarfcnToUplinkMHz(*n); break;
    case 2: {
        const GsmHighBand high = GsmHighBandFor(band, plmn);
        mhz = downlink ? ArfcnToDownlinkMHz(*n, high) : ArfcnToUplinkMHz(*n, high);
        break;
    }
    default: return FrequencyText(downlink ? EarfcnToDownlinkMHz(*n) : EarfcnToUplinkMHz(*n));
    }
    return mhz ? FrequencyText(*mhz) : kNA;
}
} // namespace

QString DownlinkFrequencyText(const QString &channel, short currentType, const QString &band,
                              const QString &plmn) {
    return frequencyText(channel, currentType, band, plmn, true);
}

QString UplinkFrequencyText(const QString &channel, short currentType, const QString &band,
                            const QString &plmn) {
    return frequencyText(channel, currentType, band, plmn, false);
}

QString RoutingAreaText(const QString &rac) {
    static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+))"));
    const QRegularExpressionMatch m = leading.match(rac);
    const double v = m.hasMatch() ? m.captured(1).toDouble() : 0.0;
    return NumberText(v + 40960);
}

// Cuts each element out by its exact delimiters, whose blanks are part of the match:
// "<earfcn>DL:1650 UL:19650</earfcn>" gives "1650" and "19650". The levels lose their unit here,
// except RSSI, which ReportedRssi strips later, and bandwidth, whose unit BandwidthText and
// BandwidthOffset need to tell KHz from MHz.
SignalValues SignalValuesOf(const QString &a) {
    SignalValues v;
    v.dlEarfcn = between(a, "<earfcn>DL:", " UL:");
    v.ulEarfcn = between(a, "UL:", "</earfcn>");
    v.bandwidth = between(a, "<dlbandwidth>", "</dlbandwidth>");
    v.rssi = between(a, "<rssi>", "</rssi>");
    v.plmn = between(a, "<plmn>", "</plmn>");
    v.cellId = between(a, "<cell_id>", "</cell_id>");
    v.tac = between(a, "<tac>", "</tac>");
    v.pci = between(a, "<pci>", "</pci>");
    v.ulMcs = between(a, "<ul_mcs>mcsUpCarrier1:", "</ul_mcs>");
    v.dlMcs = between(a, "<dl_mcs>mcsDownCarrier1Code0:", " mcsDownCarrier1Code1:");
    v.dlMcs2 = between(a, " mcsDownCarrier1Code1:", " </dl_mcs>");
    // CleanSignalAnswer does not catch this doubly escaped marker, because its "&gt;=" needs the
    // ampersand directly before "gt". "&amp;gt;=30dB" becomes "30".
    v.sinr = without(without(between(a, "<sinr>", "</sinr>"), "dB"), "&amp;gt;=");
    v.rsrq = without(between(a, "<rsrq>", "</rsrq>"), "dB");
    v.rsrp = without(between(a, "<rsrp>", "</rsrp>"), "dBm");
    v.pusch = without(between(a, "PPusch:", " PPucch:"), "dBm");
    v.pucch = without(between(a, " PPucch:", " PSrs:"), "dBm");
    v.lac = between(a, "<lac>", "</lac>");
    v.rac = between(a, "<rac>", "</rac>");
    v.rscp = without(between(a, "<rscp>", "</rscp>"), "dBm");
    v.sc = between(a, "<sc>", "</sc>");
    v.ecio = without(between(a, "<ecio>", "</ecio>"), "dB");
    v.txPower = without(between(a, "stxpwr:", "</txpower>"), "dBm");
    v.band = between(a, "<band>", "</band>");
    v.neighbours = between(a, "<nei_cellid>", "</nei_cellid>");
    v.tdd = TddText(a);
    v.rrc = RrcState(a);
    return v;
}

// ---- signal: the steps

namespace {
// The derived RSSI of an LTE reading as text, when the bandwidth gives an offset.
std::optional<QString> derivedRssi(const SignalReading &r) {
    // All three numbers and a known bandwidth are required; otherwise the caller keeps the RSSI
    // the device reported.
    if (BandwidthOffset(r.texts.bandwidth) == 0 || !r.rsrp || !r.rsrq || !r.rssi) return std::nullopt;
    return NumberText(*r.rssi);
}
} // namespace

// Builds the rows common to all technologies, then those of the current one, then band and
// neighbours. An unknown technology code gets only the common rows and the last two.
Readouts SignalReadouts(const SignalReading &s) {
    const SignalTexts &v = s.texts;
    const short type = s.technology;
    Readouts r{
        {Field::lblARFCN, v.dlEarfcn},
        {Field::lblDLFreq, DownlinkFrequencyText(v.dlEarfcn, type, v.band, v.plmn)},
        {Field::lblULFreq, UplinkFrequencyText(v.ulEarfcn, type, v.band, v.plmn)},
        {Field::lblBW, BandwidthText(v.bandwidth)},
        {Field::barRSSI, ReportedRssi(v.rssi, s.model)},
        {Field::lblPLMN, v.plmn},
    };
    const QString cell = NormaliseCellId(v.cellId, s.model);
    switch (type) {
    case 4:
        r << Readout{Field::lblCI, SplitCellId(cell, 256)} << Readout{Field::lblTAC, v.tac}
          << Readout{Field::lblTDD, v.tdd};
        if (v.rrc) r << Readout{Field::lblRRC, *v.rrc};
        r << Readout{Field::lblPCI, v.pci} << Readout{Field::barULMCS, v.ulMcs}
          << Readout{Field::barDLMCS, v.dlMcs} << Readout{Field::barDLMCS2, v.dlMcs2}
          << Readout{Field::barSINR, v.sinr} << Readout{Field::barRSRQ, v.rsrq}
          << Readout{Field::barRSRP, v.rsrp} << Readout{Field::barPUSCH, v.pusch}
          << Readout{Field::barPUCCH, v.pucch};
        // Comes after the reported barRSSI row above, so the derived value wins when there is one
        // and the reported one stands when there is none.
        if (const auto rssi = derivedRssi(s)) r << Readout{Field::barRSSI, *rssi};
        break;
    case 3:
        // 3G reuses the LTE controls: RSCP goes to barRSRP, EC/IO to barRSRQ, the scrambling code
        // to lblPCI and the transmit power to barPUSCH. The bars with no 3G value get no row.
        r << Readout{Field::lblCI, SplitCellId(cell, 65536)}
          << Readout{Field::lblTAC, RoutingAreaText(v.rac)} << Readout{Field::barRSRP, v.rscp}
          << Readout{Field::lblPCI, v.sc} << Readout{Field::barRSRQ, v.ecio}
          << Readout{Field::barPUSCH, v.txPower};
        break;
    case 2:
        r << Readout{Field::lblCI, cell} << Readout{Field::lblTAC, v.lac}
          << Readout{Field::barPUSCH, v.txPower};
        break;
    case 0:
        r << Readout{Field::SetNA, QString()};
        break;
    default:
        break;
    }
    // Must stay after the switch: with no service the SetNA row clears both of these labels, and
    // these rows then fill them again.
    r << Readout{Field::lblBand, BandText(v.band)} << Readout{Field::lblNei, NeighbourList(v.neighbours)};
    return r;
}

Readouts TickSignalHead(const SignalReading &s) {
    return {{Field::lblPLMN, s.texts.plmn}, {Field::lblBand, BandText(s.texts.band)}};
}

// Lighter than the full refresh: it gives no frequency, bandwidth, TDD or neighbour rows, and
// without service it adds no SetNA row.
Readouts TickSignalBody(const SignalReading &s) {
    const SignalTexts &v = s.texts;
    const QString rssi = ReportedRssi(v.rssi, s.model);
    const QString cell = NormaliseCellId(v.cellId, s.model);
    Readouts r;
    // True only when ReportedRssi turned a real text into "N/A" by the floor rule; an element that
    // was "N/A" already adds no row. It stands before the switch so that a derived LTE value can
    // still override it.
    if (rssi == kNA && without(v.rssi, "dBm") != kNA) r << Readout{Field::barRSSI, kNA};  // MXC308
    switch (s.technology) {
    case 4: {
        // An unreadable id adds no row on LTE, so the label keeps the last good one.
        if (cell != kNA) r << Readout{Field::lblCI, SplitCellId(cell, 256)};
        // SignalIconLevelFor recognises a missing value only by exactly "N/A", so the device's
        // "Unknown" is translated to it.
        const QString rsrq = v.rsrq == QLatin1String("Unknown") ? kNA : v.rsrq;
        r << Readout{Field::lblARFCN, v.dlEarfcn} << Readout{Field::lblTAC, v.tac}
          << Readout{Field::lblPCI, v.pci} << Readout{Field::barULMCS, v.ulMcs}
          << Readout{Field::barDLMCS, v.dlMcs} << Readout{Field::barDLMCS2, v.dlMcs2}
          << Readout{Field::barSINR, v.sinr} << Readout{Field::barRSRQ, rsrq}
          << Readout{Field::barRSRP, v.rsrp} << Readout{Field::barPUSCH, v.pusch}
          << Readout{Field::barPUCCH, v.pucch};
        // With a known bandwidth only the derived RSSI is used, and if RSRP or RSRQ is missing no
        // row is added here. The reported value serves only when the bandwidth gives no offset.
        if (BandwidthOffset(v.bandwidth) != 0) {
            if (const auto derived = derivedRssi(s)) r << Readout{Field::barRSSI, *derived};
        } else if (rssi != kNA) {
            r << Readout{Field::barRSSI, rssi};
        }
        if (v.rrc) r << Readout{Field::lblRRC, *v.rrc};
        break;
    }
    case 3:
        r << Readout{Field::lblCI, SplitCellId(cell, 65536)} << Readout{Field::barRSSI, rssi}
          << Readout{Field::lblTAC, RoutingAreaText(v.rac)} << Readout{Field::lblPCI, v.sc}
          << Readout{Field::barRSRP, v.rscp} << Readout{Field::barRSRQ, v.ecio}
          << Readout{Field::barPUSCH, v.txPower};
        break;
    case 2:
        r << Readout{Field::lblCI, cell} << Readout{Field::lblTAC, v.lac}
          << Readout{Field::barRSSI, rssi} << Readout{Field::barPUSCH, v.txPower};
        break;
    default:
        break;  // no service or an unknown code: the readouts stay as they are
    }
    return r;
}

// Replays the refresh rows in order on an array with one slot per field, so overrides and clearing
// act as they do on the controls. Slots can be indexed by the field because the enum and kFields
// are made from the same table.
SignalDisplay DisplayOf(const SignalReading &s) {
    std::array<QString, kFieldCount> t;
    t.fill(kNA);
    for (const Readout &r : SignalReadouts(s)) {
        if (fieldInfo(r.field).kind != FieldKind::Action) {
            t[size_t(r.field)] = r.text;
            continue;
        }
        // Clears only what earlier rows have written; band and neighbours come later in the list
        // and keep their texts.
        for (const FieldInfo &f : kFields)
            if (f.clearedBySetNA) t[size_t(f.field)] = kNA;
    }
    const auto text = [&t](Field f) { return t[size_t(f)]; };
    SignalDisplay d;
    d.channel = text(Field::lblARFCN);
    d.dlFrequency = text(Field::lblDLFreq);
    d.ulFrequency = text(Field::lblULFreq);
    d.bandwidth = text(Field::lblBW);
    d.plmn = text(Field::lblPLMN);
    d.cellId = text(Field::lblCI);
    d.areaCode = text(Field::lblTAC);
    d.tdd = text(Field::lblTDD);
    d.rrc = text(Field::lblRRC);
    d.pci = text(Field::lblPCI);
    d.band = text(Field::lblBand);
    d.neighbours = text(Field::lblNei);
    d.rssi = text(Field::barRSSI);
    d.rsrp = text(Field::barRSRP);
    d.rsrq = text(Field::barRSRQ);
    d.sinr = text(Field::barSINR);
    d.pusch = text(Field::barPUSCH);
    d.pucch = text(Field::barPUCCH);
    d.dlMcs = text(Field::barDLMCS);
    d.dlMcs2 = text(Field::barDLMCS2);
    d.ulMcs = text(Field::barULMCS);
    return d;
}

// ---- signal icon

int SignalIconLevelFor(const std::array<BarState, 4> &bars, short signalIconLevel) {
    // 6 is only a starting value for the minimum: ranks 3, 2, 4 and 3 give 2. A bar showing "N/A"
    // still counts with its rank as long as another bar has a value.
    int level = 6;
    bool allNA = true;
    for (const BarState &b : bars) {
        if (b.rank < level) level = b.rank;
        if (b.val != kNA) allNA = false;
    }
    // With no bar value at all the device's own level decides, shifted down by one: 5 gives 4, and
    // 0 gives -1, which the return raises to 0.
    if (allNA) level = int(signalIconLevel) - 1;
    return level < 0 ? 0 : level;
}

} // namespace monitor
