/*
 * Holds the LTE cells and the list markup of three band sets, and works out which radio a band
 * lock leaves the device on. equipment() builds the sets once. follow() masks the requested bands
 * with the hardware of the set, walks the technologies of the mode and returns a profile, with a
 * pointer into the cell table when the device has left its start cell. applyCell() writes such a
 * cell over an LTE signal document. In the LTE masks band n is bit n-1.
 */
#include "sim/bands.h"
#include "sim/documents.h"
#include <QHash>

namespace sim {

// Surrounding blanks are dropped as well. An unknown name yields Standard with *ok false, so a
// caller that passes no ok cannot tell it from a real "standard".
BandSet bandSetFromName(const QString &name, bool *ok) {
    static const QHash<QString, BandSet> names{
        {QStringLiteral("standard"), BandSet::Standard},
        {QStringLiteral("all-lte"), BandSet::AllLte},
        {QStringLiteral("shifted"), BandSet::Shifted},
    };
    const auto it = names.find(name.trimmed().toLower());
    if (ok) *ok = it != names.end();
    return it == names.end() ? BandSet::Standard : *it;
}

namespace bands {
namespace {

// The cell every LTE set starts on has the LTE profile's own values (band 3); the others
// carry what changes. Frequencies in units of 100 kHz, as the device writes them. Levels
// differ from band to band so that a band survey has one true order (by SINR, the gaps wider
// than the drift): B1, B3, B20, B7, and B8 without coverage. B20 has the strongest RSRP but a
// poor SINR, so an order by RSRP would differ.
//                band PCI    cell id    channels            DL       UL       bandwidth neighbours               RSRP  RSRQ   SINR RSSI
const LteCell kB3{3, "337", "1A2B3C4", "DL:1650 UL:19650", "18500", "17550", "20MHz", "No1:120No2:87No3:301", -95, -10.5, 12, -67};
const LteCell kB1{1, "101", "1A2B3C1", "DL:100 UL:18100", "21200", "19300", "20MHz", "No1:102No2:44", -90, -8, 19, -62};
// B7 and B20 are the closest pair of the Standard set: B20 can sink from SINR 5 to 3 and B7 rise
// from -1 to 1, so the drift never swaps them.
const LteCell kB7{7, "215", "1A2B3C7", "DL:3050 UL:21050", "26500", "25300", "20MHz", "No1:216No2:217", -108, -15, -1, -78};
const LteCell kB8{8, "88", "1A2B3C8", "DL:3590 UL:21590", "9390", "8940", "10MHz", "No1:89", -140, -20, -20, -120, false};
const LteCell kB20{20, "402", "1A2B3D4", "DL:6300 UL:24300", "8060", "8470", "10MHz", "No1:401No2:403No3:12", -86, -13, 5, -60};
const LteCell kB19{19, "19", "1A2B3E1", "DL:6100 UL:24100", "8850", "8400", "15MHz", "No1:20", -99, -11, 9, -70};

const QByteArray kAccess = "\r\n<Access>00</Access>\r\n<Access>01</Access>\r\n<Access>02</Access>\r\n"
                           "<Access>03</Access>\r\n";
// 400380 is bit 22 plus bits 7, 8 and 9; kUmtsB1 and kGsm900 below test bits 22, 8 and 9.
const QByteArray kBands = "\r\n<Band>\r\n<Name>GSM900/GSM1800/WCDMA BCI</Name>\r\n"
                          "<Value>400380</Value>\r\n</Band>\r\n"
                          "<Band>\r\n<Name>All bands</Name>\r\n<Value>3fffffff</Value>\r\n</Band>\r\n";

// In 800C5 the 80000 is B20 and C5 is B1, B3, B7 and B8. kB3 must stay first in the cells, because
// follow() reports the first cell as the profile's own values.
Equipment standard() {
    return {kAccess, kBands,
            "\r\n<LTEBand>\r\n<Name>LTE BC1/LTE BC3/LTE BC7/LTE BC8/LTE BC20</Name>\r\n"
            "<Value>800C5</Value>\r\n</LTEBand>\r\n"
            "<LTEBand>\r\n<Name>LTE BC3</Name>\r\n<Value>4</Value>\r\n</LTEBand>\r\n",
            "3FFFFFFF", "800C5", 0x400380, 0x800C5, {kB3, kB1, kB7, kB8, kB20}};
}

// The hardware masks stay those of Standard, so a lock to the listed 7ffffffffffffff still comes
// down to 800C5.
Equipment allLte() {
    Equipment e = standard();
    e.lteBandList = "\r\n<LTEBand>\r\n<Name>All bands</Name>\r\n<Value>7ffffffffffffff</Value>\r\n"
                    "</LTEBand>\r\n";
    return e;
}

// The listed WCDMA value has bits 56, 23 and 18, the hardware bits 60, 27 and 22. A lock that
// sends the listed value unchanged masks to 0 in follow() and finds no 3G; it takes one more zero
// at the end to match.
Equipment shifted() {
    return {"\r\n<Access>00</Access>\r\n<Access>02</Access>\r\n<Access>03</Access>\r\n",
            "\r\n<Band>\r\n<Name>WCDMA BCI/WCDMA BCVI/WCDMA BCXIX</Name>\r\n"
            "<Value>100000000840000</Value>\r\n</Band>\r\n"
            "<Band>\r\n<Name>All bands</Name>\r\n<Value>3fffffff</Value>\r\n</Band>\r\n",
            "\r\n<LTEBand>\r\n<Name>LTE BC1/LTE BC3/LTE BC19</Name>\r\n<Value>40005</Value>\r\n"
            "</LTEBand>\r\n",
            "1000000008400000", "40005", 0x1000000008400000ULL, 0x40005, {kB3, kB1, kB19}};
}

// Text that is empty, not hexadecimal or wider than 64 bits gives 0, which allows no band.
quint64 mask(const QString &hex) {
    bool ok = false;
    const quint64 v = hex.toULongLong(&ok, 16);
    return ok ? v : 0;
}

constexpr quint64 kUmtsB1 = quint64(1) << 22;                        // the 3G cell's band
constexpr quint64 kGsm900 = (quint64(1) << 8) | (quint64(1) << 9);   // the 2G cell's (E-/P-GSM)

} // namespace

// The sets live until the program ends, so the cell pointers that follow() returns stay valid.
const Equipment &equipment(BandSet set) {
    static const Equipment s = standard(), a = allLte(), h = shifted();
    switch (set) {
    case BandSet::Standard: break;
    case BandSet::AllLte: return a;
    case BandSet::Shifted: return h;
    }
    return s;
}

Radio follow(Profile start, BandSet set, const QString &mode, const QString &networkBand,
             const QString &lteBand) {
    // The technologies of a mode code, preferred first.
    static const QHash<QString, QList<Profile>> orders{
        {QStringLiteral("00"), {Profile::Lte, Profile::Umts, Profile::Gsm}},
        {QStringLiteral("01"), {Profile::Gsm}},
        {QStringLiteral("02"), {Profile::Umts}},
        {QStringLiteral("03"), {Profile::Lte}},
        {QStringLiteral("0201"), {Profile::Umts, Profile::Gsm}},
        {QStringLiteral("0301"), {Profile::Lte, Profile::Gsm}},
        {QStringLiteral("0302"), {Profile::Lte, Profile::Umts}},
        {QStringLiteral("0203"), {Profile::Umts, Profile::Lte}},
    };   // the CDMA modes find no network here
    const auto covered = [start](Profile p) {
        switch (start) {
        case Profile::Lte: return true;
        case Profile::Umts: return p != Profile::Lte;
        case Profile::Gsm: return p == Profile::Gsm;
        case Profile::NoService: break;
        }
        return false;
    };
    const Equipment &e = equipment(set);
    const quint64 nb = mask(networkBand) & e.hardwareNetworkBand;
    const quint64 lb = mask(lteBand) & e.hardwareLteBand;
    // A mode without an entry gives an empty list, so the loop does nothing and the result is no
    // service.
    for (Profile p : orders.value(mode)) {
        if (!covered(p)) continue;
        if (p == Profile::Lte) {
            // Table order decides, not level: on Standard a lock to 41 (B1 and B7) lands on B1. A
            // lock to 80 (B8) matches no covered cell, so the next technology of the mode is
            // tried; mode "03" has none and ends without service.
            for (const LteCell &c : e.cells)
                if (c.covered && (lb & (quint64(1) << (c.band - 1))))
                    return {Profile::Lte, &c == &e.cells.first() ? nullptr : &c};
        } else if (p == Profile::Umts ? (nb & kUmtsB1) : (nb & kGsm900)) {
            return {p, nullptr};
        }
    }
    return {};
}

// On Standard a request for bit 6 gives "40", while bit 18 (B19) gives an empty string rather than
// "0".
QString lteInForce(BandSet set, quint64 requested) {
    const quint64 v = requested & equipment(set).hardwareLteBand;
    return v ? QString::number(v, 16).toUpper() : QString();
}

QList<QPair<QByteArray, QByteArray>> netModeList(BandSet set) {
    const Equipment &e = equipment(set);
    return {{"AccessList", e.accessList}, {"BandList", e.bandList}, {"LTEBandList", e.lteBandList}};
}

// Elements not set here keep the LTE profile's values. The enodeb_id still fits, since the cell
// ids in the table all begin with 1A2B3, which is 107187 in decimal.
void applyCell(const LteCell &cell, double t, QList<QPair<QByteArray, QByteArray>> &signal) {
    // The step is the rounding grid: RSRQ needs 0.5, or -10.5 would come out as -11 at time 0.
    auto level = [t](double base, double period, double step = 1) {
        return QByteArray::number(docs::wander(base, t, 2, period, step), 'g', 15);
    };
    docs::setElement(signal, "pci", cell.pci);
    docs::setElement(signal, "cell_id", cell.cellId);
    docs::setElement(signal, "earfcn", cell.earfcn);
    docs::setElement(signal, "band", QByteArray::number(cell.band));
    docs::setElement(signal, "ltedlfreq", cell.dlFreq);
    docs::setElement(signal, "lteulfreq", cell.ulFreq);
    docs::setElement(signal, "dlbandwidth", cell.bandwidth);
    docs::setElement(signal, "ulbandwidth", cell.bandwidth);
    docs::setElement(signal, "nei_cellid", cell.neighbours);
    docs::setElement(signal, "rsrp", level(cell.rsrp, 31) + "dBm");
    docs::setElement(signal, "rsrq", level(cell.rsrq, 47, 0.5) + "dB");
    docs::setElement(signal, "sinr", level(cell.sinr, 23) + "dB");
    docs::setElement(signal, "rssi", level(cell.rssi, 37) + "dBm");
}

} // namespace bands
} // namespace sim
