#include "bands/read.h"
#include "api/text.h"
#include <QSet>

namespace bands {
namespace {

const QString kValueOpen = QStringLiteral("<Value>");
const QString kValueClose = QStringLiteral("</Value>");

} // namespace

std::array<bool, kOptionCount> ModesSupported(const QString &access) {
    std::array<bool, kOptionCount> out{};
    for (int i = 0; i < kOptionCount; ++i) {
        // A code is one or more two-digit parts ("0302": LTE, then 3G); each must be listed.
        const QString code = QString::fromLatin1(modeEntry(i).code);
        bool all = true;
        for (qsizetype p = 0; p < code.size() && all; p += 2)
            all = access.contains(code.mid(p, 2));
        out[std::size_t(i)] = all;
    }
    return out;
}

int OptionForMode(const QString &code) {
    for (int i = 0; i < kOptionCount; ++i)
        if (code == QLatin1String(modeEntry(i).code)) return i;
    return -1;
}

SupportedList ReadSupportedList(const QString &answer) {
    SupportedList r;
    // One firmware lists its WCDMA bands one hexadecimal digit short: bits 18, 23 and 56 stand
    // for 22, 27 and 60 (UMTS B1 2100, B6 850, B19 800).
    QString list = answer;
    list.replace(QStringLiteral("<Value>100000000840000</Value>"),
                 QStringLiteral("<Value>1000000008400000</Value>"));

    r.modes = ModesSupported(TextBetween(list, QStringLiteral("<AccessList>"),
                                         QStringLiteral("</AccessList>")));

    // The supported NetworkBand bits: the union of the listed masks, the all-bands entry left
    // out. Entries are read from left to right, each value once. The scan ends at the first
    // entry without a value or without its closing tag, so every answer ends it.
    QString bands = TextBetween(list, QStringLiteral("<BandList>"), QStringLiteral("</BandList>"));
    bands.remove(QStringLiteral("<Value>3fffffff</Value>"));
    QSet<QString> seen;
    for (qsizetype from = 0;;) {
        const qsizetype open = bands.indexOf(kValueOpen, from);
        if (open < 0) break;
        const qsizetype close = bands.indexOf(kValueClose, open);
        const qsizetype length = close - open - kValueOpen.size();
        if (close < 0 || length <= 0) break;   // the value reads as "N/A"
        const QString v = bands.mid(open + kValueOpen.size(), length);
        if (v == kNA) break;
        from = close + kValueClose.size();
        if (seen.contains(v)) continue;
        seen.insert(v);
        const QString bits = MaskPositions(v, kBandCount);
        for (qsizetype j = 0; j < bits.size(); ++j)
            if (bits.at(j) == QLatin1Char('1')) r.bands[std::size_t(j)] = true;
    }

    // The all-LTE value in the first LTE entry: the device cannot say which LTE bands its
    // hardware has.
    const qsizetype end = list.indexOf(QStringLiteral("</LTEBand>"));
    const QString head = end < 0 ? QString() : list.left(end + 1);
    if (head.contains(QStringLiteral("<Value>7ffffffffffffff</Value>"))) {
        r.lteListUnavailable = true;
        return r;
    }
    const QString lte =
        TextBetween(list, QStringLiteral("<LTEBandList>"), QStringLiteral("</LTEBandList>"));
    const QString v = TextBetween(lte, kValueOpen, kValueClose);   // the first value only
    if (v != kNA) {
        const QString bits = MaskPositions(v, kLteCount);
        for (qsizetype j = 0; j < bits.size(); ++j)
            r.lte[std::size_t(j)] = bits.at(j) == QLatin1Char('1');
    }
    return r;
}

void ApplySupportedList(Boxes &boxes, const SupportedList &list) {
    for (Box &b : boxes.lte) b = Box{};   // visible, disabled, unticked
    for (Box &b : boxes.band) b = Box{};
    for (int i = 0; i < kBandCount; ++i)
        if (list.bands[std::size_t(i)]) boxes.band[std::size_t(i)].enabled = true;
    if (list.lteListUnavailable) return;   // the bands in force decide
    for (int i = 0; i < kLteCount; ++i) {
        Box &b = boxes.lte[std::size_t(i)];
        b.enabled = b.visible = list.lte[std::size_t(i)];
    }
}

InForce ReadInForce(const QString &answer) {
    return {TextBetween(answer, QStringLiteral("<NetworkMode>"), QStringLiteral("</NetworkMode>")),
            TextBetween(answer, QStringLiteral("<NetworkBand>"), QStringLiteral("</NetworkBand>")),
            TextBetween(answer, QStringLiteral("<LTEBand>"), QStringLiteral("</LTEBand>"))};
}

void ApplyInForce(Boxes &boxes, const InForce &inForce, bool lteListUnavailable) {
    if (inForce.networkBand != kNA) {
        const QString bits = MaskPositions(inForce.networkBand, kBandCount);
        for (qsizetype j = 0; j < bits.size(); ++j) {
            Box &b = boxes.band[std::size_t(j)];
            if (bits.at(j) == QLatin1Char('0')) b.ticked = false;
            else if (b.enabled) b.ticked = true;
        }
    }

    const QString cur = inForce.lteBand == kNA ? QString() : MaskPositions(inForce.lteBand, kLteCount);
    for (Box &b : boxes.lte) {
        b.ticked = false;
        if (lteListUnavailable) b.enabled = false;
    }
    for (qsizetype j = 0; j < cur.size(); ++j) {
        Box &b = boxes.lte[std::size_t(j)];
        if (cur.at(j) == QLatin1Char('1')) {
            if (b.visible || lteListUnavailable) b.ticked = true;
            b.enabled = true;
            if (lteListUnavailable) b.visible = true;
        } else {
            b.ticked = false;
            if (lteListUnavailable) b.enabled = b.visible = false;
        }
    }

    for (Box &b : boxes.lte)
        if (!b.enabled) b.visible = false;
    for (Box &b : boxes.band)
        if (!b.enabled) b.visible = false;
}

void SelectAll(Boxes &boxes) {
    for (Box &b : boxes.band)
        if (b.enabled) b.ticked = true;
    for (Box &b : boxes.lte)
        if (b.enabled) b.ticked = true;
}

void SelectNoLte(Boxes &boxes) {
    for (Box &b : boxes.lte)
        if (b.enabled) b.ticked = false;
}

} // namespace bands
