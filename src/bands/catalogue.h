#pragma once
// The band catalogue: one check box per bit of the NetworkBand mask (chkBand), one per LTE band
// (chkLTE), one option per network mode (Option1), as one fixed table; the run-time state of
// the boxes; and the conversions between masks and boxes. No widgets: only the displayed
// entries get a control on screen, but every entry lives in the model (Boxes) and takes part
// in every rule alike.
#include <QString>
#include <array>

namespace bands {

constexpr int kBandCount = 64;     // chkBand(0)..(63): bit i of NetworkBand
constexpr int kLteCount = 48;      // chkLTE(0)..(47): bit i of LTEBand, LTE band i + 1
constexpr int kOptionCount = 11;   // Option1(0)..(10)

enum class Kind { Band, Lte, Mode };

// Where a box is shown. The left and right columns of the LTE groups are separate columns.
enum class Column { None, Cdma, Gsm, Wcdma, FddLeft, FddRight, TddLeft, TddRight };

struct Entry {
    Kind kind;
    int index;                  // the bit number (boxes) or the option number
    const char *caption;        // UTF-8, exactly as shown, inner and trailing blanks included
    Column column = Column::None;   // boxes: None for an entry that is never displayed
    int row = 0;                // boxes: row in the column, from 1
    const char *code = nullptr; // options: the network-mode code (the option's tag)
    int left = 0, top = 0;      // options: position in twips
    int room = 0;               // options: width up to the next option or the window's edge
    const char *tooltip = nullptr;
    bool startsHidden = false;  // boxes hidden when the window opens
};

constexpr int kEntryCount = kBandCount + kLteCount + kOptionCount;
// Every entry: the 64 NetworkBand boxes, then the 48 LTE boxes, then the 11 options, each
// in index order.
const std::array<Entry, kEntryCount> &catalogue();
const Entry &bandEntry(int index);
const Entry &lteEntry(int index);
const Entry &modeEntry(int index);

// A column of displayed boxes and its heading (twips).
struct ColumnPlace {
    Column column;
    int left, row1Top;
};
const ColumnPlace &columnPlace(Column c);
constexpr int kRowPitch = 240;      // twips from one row to the next
constexpr int kBoxHeight = 255;
int boxTop(const Entry &e);         // top of a displayed box, twips

// A heading of the band area. Those of undisplayed entries lie outside the window.
struct Heading {
    const char *name, *caption;
    int left, top;
    bool displayed;
};
const std::array<Heading, 9> &headings();

// ---- the run-time state of the boxes

struct Box {
    bool enabled = false;
    bool visible = true;
    bool ticked = false;
};

struct Boxes {
    std::array<Box, kBandCount> band;
    std::array<Box, kLteCount> lte;
    // When the window opens: all disabled and unticked, chkLTE(5), (14), (15), (47) hidden.
    static Boxes atStart();
};

// ---- masks

// The binary digits of the hexadecimal number `hex` spells (after upper-casing), most
// significant first, without leading zeros; characters that are not hex digits are skipped.
QString HexToBinary(const QString &hex);
// Upper-case hexadecimal of a text of binary digits, most significant first, padded in front
// to whole groups of four; a group holding anything but "0"/"1" adds nothing. No leading zeros.
QString BinaryToHex(const QString &bits);

// Mask from boxes: "1" per ticked box in index order, reversed, as hexadecimal ("" for none).
template <std::size_t N> QString MaskFromBoxes(const std::array<Box, N> &boxes) {
    QString bits(static_cast<qsizetype>(N), QLatin1Char('0'));
    for (std::size_t i = 0; i < N; ++i)
        if (boxes[i].ticked) bits[qsizetype(N - 1 - i)] = QLatin1Char('1');
    return BinaryToHex(bits);
}

// Boxes from mask: the reversed HexToBinary of the upper-cased mask, character j - 1 for the
// box of index j - 1, cut to `limit` characters. Only as long as the highest set bit needs:
// boxes above it are not addressed.
QString MaskPositions(const QString &mask, int limit);

} // namespace bands
