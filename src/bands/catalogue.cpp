/*
 * Keeps the fixed table of band boxes and network-mode options, and converts between hexadecimal
 * masks and per-box bits. The table is one flat array, bands first, then LTE, then options, and
 * the accessors reach an entry by adding the sizes of the groups before it, so position in the
 * table matters as much as the index stored in the entry. Screen positions come from a second
 * table looked up by column. Zero is spelled as the empty string by both mask conversions. Apart
 * from the constant tables nothing is shared, so the functions can be called in any order.
 */
#include "bands/catalogue.h"

namespace bands {
namespace {

// Without a column and row the entry keeps Column::None: it still takes part in the model, but has
// no place on screen.
constexpr Entry band(int index, const char *caption, Column column = Column::None, int row = 0) {
    return Entry{Kind::Band, index, caption, column, row};
}

constexpr Entry lte(int index, const char *caption, Column column = Column::None, int row = 0,
                    bool startsHidden = false) {
    Entry e{Kind::Lte, index, caption, column, row};
    // Set by name because startsHidden is the last member of Entry, behind the option fields that
    // a box leaves at their defaults.
    e.startsHidden = startsHidden;
    return e;
}

// left, top: the option's place; room: up to the next option on the row (or the window's
// edge), the width follows the caption within it. Option 8 has no place in the window and
// lies beyond even its widest form.
constexpr Entry mode(int index, const char *caption, const char *code, int left, int top, int room,
                     const char *tooltip = nullptr) {
    // Column and row stay at None and 0, since an option is placed by its own left and top.
    // boxTop() is therefore meaningless for it: it would give 0 + (0 - 1) * 240 = -240.
    Entry e{Kind::Mode, index, caption};
    e.code = code;
    e.left = left;
    e.top = top;
    e.room = room;
    e.tooltip = tooltip;
    return e;
}

using C = Column;

// Rows must stay in index order within their group, because the accessors go by position and never
// look at the stored index. The counts in the header must match too: a surplus row does not
// compile, but a missing one compiles, shifts every later entry by one and leaves a zeroed entry
// at the end.
const std::array<Entry, kEntryCount> kCatalogue{{
    // NetworkBand: the index is the bit number.
    band(0, "BC 0, A", C::Cdma, 1),
    band(1, "BC 0, B", C::Cdma, 2),
    band(2, "BC 1", C::Cdma, 3),
    band(3, "BC 2"),
    band(4, "BC 3"),
    band(5, "BC 4"),
    band(6, "BC 5"),
    band(7, "DCS   1800", C::Gsm, 1),
    band(8, "E-GSM 900", C::Gsm, 2),
    band(9, "P-GSM 900", C::Gsm, 3),
    band(10, "BC 6", C::Cdma, 4),
    band(11, "BC 7"),
    band(12, "BC 8"),
    band(13, "BC 9"),
    band(14, "BC 10", C::Cdma, 5),
    band(15, "BC 11"),
    band(16, "GSM   450"),
    band(17, "GSM   480"),
    band(18, "GSM   750"),
    band(19, "GSM   850", C::Gsm, 4),
    band(20, "GSM-R 900"),
    band(21, "PCS   1900", C::Gsm, 5),
    band(22, "UMTS B1  2100", C::Wcdma, 1),
    band(23, "UMTS B2  1900", C::Wcdma, 2),
    band(24, "UMTS B3  1800"),
    band(25, "UMTS B4  1700", C::Wcdma, 3),
    band(26, "UMTS B5  850", C::Wcdma, 4),
    band(27, "UMTS B6  850", C::Wcdma, 5),
    band(28, "BC 12"),
    band(29, "BC 14"),
    band(30, "Reserved"),
    band(31, "BC 15"),
    band(32, "US     2400"),
    band(33, "ETSI   2400"),
    band(34, "France 2400"),
    band(35, "Spain  2400"),
    band(36, "Japan  2400"),
    band(37, "US     5000"),
    band(38, "Europe 5000"),
    band(39, "France 5000"),
    band(40, "Spain  5000"),
    band(41, "Japan  5000"),
    band(42, "Reserved"),
    band(43, "Reserved"),
    band(44, "Reserved"),
    band(45, "Reserved"),
    band(46, "Reserved"),
    band(47, "Reserved"),
    band(48, "UMTS B7  2600"),
    band(49, "UMTS B8  900", C::Wcdma, 6),
    band(50, "UMTS B9  1900", C::Wcdma, 7),
    band(51, "UMTS B10"),
    band(52, "UMTS B11"),
    band(53, "UMTS B12"),
    band(54, "UMTS B13"),
    band(55, "UMTS B14"),
    band(56, "BC 16"),
    band(57, "BC 17"),
    band(58, "BC 18"),
    band(59, "BC 19"),
    band(60, "UMTS B19 800", C::Wcdma, 8),
    band(61, "UMTS B11 1500"),
    band(62, "Persistent Value"),
    band(63, "Internal use"),

    // LTEBand: the index is the bit number, the band number is index + 1.
    lte(0, "B1  2100 ", C::FddLeft, 1),
    lte(1, "B2  1900", C::FddLeft, 2),
    lte(2, "B3  1800+", C::FddLeft, 3),
    lte(3, "B4  AWS-1", C::FddLeft, 4),
    lte(4, "B5  850", C::FddLeft, 5),
    lte(5, "B6  850 UMTS only", C::None, 0, true),
    lte(6, "B7  2600", C::FddLeft, 6),
    lte(7, "B8  900", C::FddLeft, 7),
    lte(8, "B9  1800"),
    lte(9, "B10 2100"),
    lte(10, "B11 1500"),
    lte(11, "B12 700 a", C::FddLeft, 8),
    lte(12, "B13 700 c", C::FddLeft, 9),
    lte(13, "B14 700"),
    lte(14, "B15", C::None, 0, true),
    lte(15, "B16", C::None, 0, true),
    lte(16, "B17 700 b", C::FddLeft, 10),
    lte(17, "B18 800 L", C::FddRight, 1),
    lte(18, "B19 800 U", C::FddRight, 2),
    lte(19, "B20 800 DD", C::FddRight, 3),
    lte(20, "B21 1500"),
    lte(21, "B22 3500"),
    lte(22, "B23 2000"),
    lte(23, "B24 1600"),
    lte(24, "B25 1900+", C::FddRight, 4),
    lte(25, "B26 850+", C::FddRight, 5),
    lte(26, "B27 800 SMR", C::FddRight, 6),
    lte(27, "B28 700 APT", C::FddRight, 7),
    lte(28, "B29 700 d", C::FddRight, 8),
    lte(29, "B30 2300 WCS", C::FddRight, 9),
    lte(30, "B31 450"),
    lte(31, "B32 1500", C::FddRight, 10),
    lte(32, "B33 1900"),
    lte(33, "B34 2000", C::TddLeft, 1),
    lte(34, "B35 1900"),
    lte(35, "B36 1900"),
    lte(36, "B37 1900"),
    lte(37, "B38 2600", C::TddLeft, 2),
    lte(38, "B39 1900+", C::TddLeft, 3),
    lte(39, "B40 2300", C::TddLeft, 4),
    lte(40, "B41 2500", C::TddRight, 1),
    lte(41, "B42 3500", C::TddRight, 2),
    lte(42, "B43 3700", C::TddRight, 3),
    lte(43, "B44 700"),
    lte(44, "B45 1500"),
    lte(45, "B46 5000"),
    lte(46, "B47 5900"),
    lte(47, "B48 3600", C::None, 0, true),

    // Network modes: the code is the device's own value, sent as it stands.
    mode(0, "Auto", "00", 8400, 2760, 840),
    mode(1, "GSM", "01", 9240, 2760, 960),
    mode(2, "3G", "02", 8400, 3000, 600, QT_TRANSLATE_NOOP("bands::BandPanel", "这里的3G包括了WCDMA和TD-SCDMA")),
    mode(3, "LTE", "03", 9000, 3000, 1200),
    mode(4, "3G->GSM", "0201", 8400, 3240, 1800),
    mode(5, "LTE->GSM", "0301", 8400, 3480, 1800),
    mode(6, "LTE->3G", "0302", 8400, 3720, 1800),
    mode(7, "EV-DO->1x", "0407", 8400, 4200, 1800),
    mode(8, "3G->4G", "0203", 16200, 2760, 1800),
    mode(9, "1x", "04", 8400, 3960, 720),
    mode(10, "EV-DO", "07", 9120, 3960, 1080),
}};

// In the order of the Column enumerators, because columnPlace() uses the enumerator's value as the
// subscript and does not compare the column member. A new column needs its row at the same
// position here.
const std::array<ColumnPlace, 8> kColumns{{
    {Column::None, 0, 0},
    {Column::Cdma, 5160, 360},
    {Column::Gsm, 6480, 360},
    {Column::Wcdma, 8160, 360},
    {Column::FddLeft, 5160, 1920},
    {Column::FddRight, 6600, 1920},
    {Column::TddLeft, 5160, 4680},
    {Column::TddRight, 6600, 4680},
}};

// The headings of undisplayed entries lie beyond even the widened window (15030 twips).
const std::array<Heading, 9> kHeadings{{
    {"Label6", "CDMA", 5400, 0, true},
    {"Label10", "GSM", 6960, 0, true},
    {"Label12", "WCDMA", 8640, 0, true},
    {"Label14", "WLAN", 16200, 360, false},
    {"Label16", QT_TRANSLATE_NOOP("bands::BandPanel", "Etc-1"), 16200, 720, false},
    {"Label18", "LTE-FDD", 6000, 1560, true},
    {"Label19", "LTE-TDD", 6000, 4320, true},
    {"Label20", QT_TRANSLATE_NOOP("bands::BandPanel", "Etc-2"), 16200, 1080, false},
    {"Label21", QT_TRANSLATE_NOOP("bands::BandPanel", "Net Mode"), 8640, 2400, true},
}};

} // namespace

const std::array<Entry, kEntryCount> &catalogue() { return kCatalogue; }
// The index is not range-checked in any of these accessors; the caller keeps it within its group,
// here 0 to 63.
const Entry &bandEntry(int index) { return kCatalogue[std::size_t(index)]; }
const Entry &lteEntry(int index) { return kCatalogue[std::size_t(kBandCount + index)]; }
// Options follow both groups of boxes, so option 0 is at 64 + 48 + 0 = 112.
const Entry &modeEntry(int index) { return kCatalogue[std::size_t(kBandCount + kLteCount + index)]; }
const ColumnPlace &columnPlace(Column c) { return kColumns[std::size_t(c)]; }
// Rows count from 1, so row 3 of FddLeft is at 1920 + 2 * 240 = 2400 twips. Only an entry with a
// real column and row gives a usable result.
int boxTop(const Entry &e) { return columnPlace(e.column).row1Top + (e.row - 1) * kRowPitch; }
const std::array<Heading, 9> &headings() { return kHeadings; }

Boxes Boxes::atStart() {
    Boxes b;
    // Box's own defaults already give disabled and unticked, so only the LTE visibility is filled
    // in. Visible here is a state of the model and not the same as having a column: LTE entry 8
    // has no column, yet starts visible.
    for (int i = 0; i < kLteCount; ++i) b.lte[std::size_t(i)].visible = !lteEntry(i).startsHidden;
    return b;
}

// ---- masks

namespace {

// Knows upper-case digits only, so callers upper-case the text first. The -1 for other characters
// keeps them distinct from the digit 0, which must still contribute four bits.
int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

// A text of nothing but zeros becomes empty, which is why a zero mask comes out as "" and not "0".
void dropLeadingZeros(QString &text) {
    qsizetype n = 0;
    while (n < text.size() && text.at(n) == QLatin1Char('0')) ++n;
    text.remove(0, n);
}

} // namespace

// Each digit is written as four bits, highest first, and the zeros in front are cut at the end.
// "2c" gives "00101100" and then "101100".
QString HexToBinary(const QString &hex) {
    const QString upper = hex.toUpper();
    QString out;
    out.reserve(upper.size() * 4);
    for (QChar c : upper) {
        const int v = hexValue(c);
        if (v < 0) continue;
        for (int bit = 3; bit >= 0; --bit) out.append(QLatin1Char((v >> bit) & 1 ? '1' : '0'));
    }
    dropLeadingZeros(out);
    return out;
}

QString BinaryToHex(const QString &bits) {
    // The outer % 4 keeps the padding at 0 when the length is already a multiple of four. For
    // "101100" it is (4 - 2) % 4 = 2, giving "00101100" and the result "2C".
    const qsizetype pad = (4 - bits.size() % 4) % 4;
    const QString padded = QString(pad, QLatin1Char('0')) + bits;
    QString out;
    out.reserve(padded.size() / 4);
    for (qsizetype g = 0; g < padded.size(); g += 4) {
        int v = 0;
        bool digits = true;
        for (qsizetype k = g; k < g + 4; ++k) {
            const QChar c = padded.at(k);
            if (c != QLatin1Char('0') && c != QLatin1Char('1')) {
                digits = false;
                break;
            }
            v = v * 2 + (c == QLatin1Char('1'));
        }
        // A group with a foreign character is left out entirely, with no 0 in its place, so the
        // digits before it move down one position.
        if (digits) out.append(QLatin1Char("0123456789ABCDEF"[v]));
    }
    dropLeadingZeros(out);
    return out;
}

// Character i of the result is bit i of the mask. "2C" gives "0011" from the C and "01" from the
// leading 2, together "001101": bits 2, 3 and 5 are set.
QString MaskPositions(const QString &mask, int limit) {
    // The same digits HexToBinary reads, taken from the least significant end, so that a
    // huge mask costs no more than its length: only the lowest `limit` bits are written out.
    const QString upper = mask.toUpper();
    // Stepping over values <= 0 passes both zeros and characters that are not digits. For an empty
    // or all-zero mask it ends at the text's size, the loop below never runs and the result is
    // empty.
    qsizetype first = 0;   // the most significant non-zero digit: the end of the addressed bits
    while (first < upper.size() && hexValue(upper.at(first)) <= 0) ++first;
    QString out;
    out.reserve(limit);
    for (qsizetype i = upper.size() - 1; i >= first && out.size() < limit; --i) {
        const int v = hexValue(upper.at(i));
        // Foreign characters between digits take up no bit positions, just as in HexToBinary.
        if (v < 0) continue;
        // The leading digit contributes only up to its highest set bit.
        int bits = 4;
        // The digit at `first` is at least 1, so it has a highest set bit. A leading 5 (binary
        // 101) adds three characters; a fourth would address a box above the highest set bit.
        if (i == first) bits = v >= 8 ? 4 : v >= 4 ? 3 : v >= 2 ? 2 : 1;
        // The limit is tested per bit as well, because it can fall inside a digit: with a limit of
        // 6, "FF" stops after two bits of the second F.
        for (int bit = 0; bit < bits && out.size() < limit; ++bit)
            out.append(QLatin1Char((v >> bit) & 1 ? '1' : '0'));
    }
    return out;
}

} // namespace bands
