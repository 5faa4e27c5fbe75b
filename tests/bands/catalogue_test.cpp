// The band catalogue as data, and the conversions between masks and boxes.
#include "bands/catalogue.h"
#include "support/testing.h"
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <vector>

using namespace bands;

namespace {

std::string s(const QString &t) { return t.toStdString(); }

// Works on its own copy, so the caller's text stays as it was. It turns binary text, which starts
// with the highest bit, into position order, where character 0 stands for bit 0: "100" becomes
// "001".
QString reversed(QString t) {
    std::reverse(t.begin(), t.end());
    return t;
}

} // namespace

TEST(Catalogue, EveryEntryInIndexOrder) {
    // The index of an entry matters beyond this table: the mask conversions use it as a bit
    // position, so box 22 becomes bit 22 (400000). An entry inserted or moved in the middle would
    // shift the meaning of the masks, and the loops below would catch it.
    const auto &all = catalogue();
    // An assertion rather than an expectation: with a wrong total the loops below would look
    // entries up in a table they don't fit.
    ASSERT_EQ(all.size(), std::size_t(64 + 48 + 11));
    for (int i = 0; i < kBandCount; ++i) {
        EXPECT_EQ(bandEntry(i).kind, Kind::Band);
        EXPECT_EQ(bandEntry(i).index, i);
    }
    for (int i = 0; i < kLteCount; ++i) {
        EXPECT_EQ(lteEntry(i).kind, Kind::Lte);
        EXPECT_EQ(lteEntry(i).index, i);
    }
    for (int i = 0; i < kOptionCount; ++i) {
        EXPECT_EQ(modeEntry(i).kind, Kind::Mode);
        EXPECT_EQ(modeEntry(i).index, i);
    }
}

// The runs of blanks inside the captions and the blank at the end of "B1  2100 " are part of the
// data. The comparison is exact, so trimming or collapsing them anywhere in the table fails here.
TEST(Catalogue, CaptionsKeepTheirBlanks) {
    const struct {
        Kind kind;
        int index;
        const char *caption;
    } cases[] = {
        {Kind::Band, 0, "BC 0, A"},         {Kind::Band, 7, "DCS   1800"},
        {Kind::Band, 8, "E-GSM 900"},       {Kind::Band, 16, "GSM   450"},
        {Kind::Band, 20, "GSM-R 900"},      {Kind::Band, 22, "UMTS B1  2100"},
        {Kind::Band, 26, "UMTS B5  850"},   {Kind::Band, 32, "US     2400"},
        {Kind::Band, 35, "Spain  2400"},    {Kind::Band, 38, "Europe 5000"},
        {Kind::Band, 47, "Reserved"},       {Kind::Band, 60, "UMTS B19 800"},
        {Kind::Band, 61, "UMTS B11 1500"},  {Kind::Band, 62, "Persistent Value"},
        {Kind::Band, 63, "Internal use"},   {Kind::Lte, 0, "B1  2100 "},
        {Kind::Lte, 2, "B3  1800+"},        {Kind::Lte, 5, "B6  850 UMTS only"},
        {Kind::Lte, 19, "B20 800 DD"},      {Kind::Lte, 29, "B30 2300 WCS"},
        {Kind::Lte, 47, "B48 3600"},        {Kind::Mode, 7, "EV-DO->1x"},
    };
    for (const auto &c : cases) {
        // An index is unique only within its kind (0 is both "BC 0, A" and "B1  2100 "), so the
        // kind has to choose the lookup.
        const Entry &e = c.kind == Kind::Band ? bandEntry(c.index)
                       : c.kind == Kind::Lte  ? lteEntry(c.index)
                                              : modeEntry(c.index);
        EXPECT_EQ(s(QString::fromUtf8(e.caption)), c.caption) << c.index;
    }
    // LTE captions name their band: index + 1.
    for (int i = 0; i < kLteCount; ++i)
        EXPECT_TRUE(QString::fromUtf8(lteEntry(i).caption).startsWith(QStringLiteral("B%1").arg(i + 1)));
    EXPECT_EQ(s(QString::fromLatin1(modeEntry(7).code)), "0407");   // the 1x part first
}

// Checks the layout in two steps: the entries are grouped by column and compared with the table,
// then the columns' origins are checked together with the vertical position computed from them.
TEST(Catalogue, DisplayedEntriesByColumnAndRow) {
    // Per column, the boxes of rows 1, 2, ... in order.
    const std::map<Column, std::vector<int>> columns{
        {Column::Cdma, {0, 1, 2, 10, 14}},
        {Column::Gsm, {7, 8, 9, 19, 21}},
        {Column::Wcdma, {22, 23, 25, 26, 27, 49, 50, 60}},
        {Column::FddLeft, {0, 1, 2, 3, 4, 6, 7, 11, 12, 16}},
        {Column::FddRight, {17, 18, 19, 24, 25, 26, 27, 28, 29, 31}},
        {Column::TddLeft, {33, 37, 38, 39}},
        {Column::TddRight, {40, 41, 42}},
    };
    std::map<Column, std::vector<int>> found;
    std::map<Column, int> rows;
    for (const Entry &e : catalogue()) {
        // Band entries without a column are in the catalogue but not in the layout. Index 24 is
        // one: it is missing from the lists above, though it can still be ticked and still counts
        // in a mask.
        if (e.kind == Kind::Mode || e.column == Column::None) continue;
        // Relies on the order of the Column enumerators: FddLeft and those after it hold LTE
        // entries, those before it NetworkBand entries. A new column has to be added on the right
        // side of that border.
        const bool lteColumn = e.column >= Column::FddLeft;
        EXPECT_EQ(e.kind == Kind::Lte, lteColumn) << e.index;
        found[e.column].push_back(e.index);
        // The counter for a column starts at 0 when it is first used, so its first entry must say
        // row 1, the next row 2 and so on. A gap, a repeated row or entries out of order in the
        // catalogue would fail.
        EXPECT_EQ(e.row, ++rows[e.column]) << e.index;
    }
    // Comparing whole maps also catches a column that nobody expected and an entry that has
    // slipped into the wrong one, not just missing boxes.
    EXPECT_EQ(found, columns);

    const struct {
        Column column;
        int left, row1Top;
    } places[] = {{Column::Cdma, 5160, 360},     {Column::Gsm, 6480, 360},
                  {Column::Wcdma, 8160, 360},    {Column::FddLeft, 5160, 1920},
                  {Column::FddRight, 6600, 1920}, {Column::TddLeft, 5160, 4680},
                  {Column::TddRight, 6600, 4680}};
    for (const auto &p : places) {
        EXPECT_EQ(columnPlace(p.column).left, p.left);
        EXPECT_EQ(columnPlace(p.column).row1Top, p.row1Top);
    }
    // Rows count from 1 and are 240 apart, so the top is row1Top + (row - 1) * 240. For row 8 of
    // the WCDMA column that gives 360 + 1680 = 2040.
    EXPECT_EQ(boxTop(bandEntry(60)), 360 + 7 * 240);   // WCDMA, row 8
    EXPECT_EQ(boxTop(lteEntry(42)), 4680 + 2 * 240);   // LTE-TDD right, row 3
}

// Before anything is read from a device no box is enabled or ticked. Code that builds on atStart()
// has to enable boxes itself.
TEST(Catalogue, StartState) {
    const Boxes b = Boxes::atStart();
    for (int i = 0; i < kBandCount; ++i) {
        EXPECT_FALSE(b.band[i].enabled);
        EXPECT_FALSE(b.band[i].ticked);
        // Holds for all 64 boxes, including those that have no column. The visible flag therefore
        // does not tell whether a box has a place in the layout.
        EXPECT_TRUE(b.band[i].visible);
    }
    for (int i = 0; i < kLteCount; ++i) {
        EXPECT_FALSE(b.lte[i].enabled);
        EXPECT_FALSE(b.lte[i].ticked);
        // The four hidden ones are indices, not band numbers: 5, 14, 15 and 47 are B6, B15, B16
        // and B48.
        EXPECT_EQ(b.lte[i].visible, i != 5 && i != 14 && i != 15 && i != 47) << i;
        // The catalogue's startsHidden and the box's visible flag must stay opposites, or the data
        // and the start state would disagree about the same box.
        EXPECT_EQ(lteEntry(i).startsHidden, !b.lte[i].visible);
    }
}

// The conversions, with the cases that pin them down.
TEST(Masks, Conversions) {
    enum Op { HexBin, BinHex, BandMask, LteMask, Positions64, Positions48 };
    const struct {
        Op op;
        const char *in;   // BandMask / LteMask: the ticked indices, blank-separated
        QString out;
    } cases[] = {
        {HexBin, "3fffffff", QString(30, QLatin1Char('1'))},
        {HexBin, "0x1F", "11111"},   // "x" skipped, leading zeros removed
        {HexBin, "00", ""},
        {HexBin, "", ""},
        {HexBin, "xyz -", ""},
        {HexBin, "A", "1010"},
        {HexBin, "-0 8", "1000"},
        {HexBin, "800c5", "10000000000011000101"},
        {BinHex, "1", "1"},
        {BinHex, "10000", "10"},
        {BinHex, "", ""},
        {BinHex, "0000", ""},
        {BinHex, "1x01", ""},   // its only group holds a non-digit
        {BinHex, "000011111010", "FA"},
        {BinHex, "1111x0001", "11"},   // "0001", "111x" (skipped), "0001"
        {BandMask, "22", "400000"},
        {BandMask, "", ""},   // no box ticked: empty, not "0"
        {BandMask, "all", "FFFFFFFFFFFFFFFF"},
        {BandMask, "7 8 9 22 49", "2000000400380"},
        {LteMask, "0 2", "5"},
        {LteMask, "2 6 19", "80044"},
        {LteMask, "all", "FFFFFFFFFFFF"},
        {LteMask, "", ""},
        {Positions64, "7fffffffffffffff", QString(63, QLatin1Char('1'))},   // 63 positions
        {Positions48, "7fffffffffffffff", QString(48, QLatin1Char('1'))},
        {Positions48, "80044", "00100010000000000001"},
        {Positions64, "0x1F", "11111"},
        {Positions64, "000", ""},
        {Positions64, "N/A", "0101"},   // the caller tells "N/A" apart: "A" is a digit
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        const QString in = QString::fromUtf8(c.in);
        QString got;
        switch (c.op) {
        case HexBin: got = HexToBinary(in); break;
        case BinHex: got = BinaryToHex(in); break;
        case BandMask:
        case LteMask: {
            Boxes b;
            const bool all = in == QLatin1String("all");
            // Sets the flag in both arrays either way, so the result does not depend on what a
            // default Boxes holds. "all" ticks just the array under test.
            for (Box &x : b.band) x.ticked = all && c.op == BandMask;
            for (Box &x : b.lte) x.ticked = all && c.op == LteMask;
            // Skipping empty parts makes the input "" tick nothing; otherwise its one empty part
            // would convert to 0 and tick box 0. For "7 8 9 22 49" bits 7 to 9 give 380, bit 22
            // gives 400000 and bit 49 gives 2000000000000.
            if (!all)
                for (const QString &i : in.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    (c.op == BandMask ? b.band[i.toInt()] : b.lte[i.toInt()]).ticked = true;
            got = c.op == BandMask ? MaskFromBoxes(b.band) : MaskFromBoxes(b.lte);
            break;
        }
        // The result is in position order, lowest bit first, and ends at the highest set bit:
        // "80044" has ones at positions 2, 6 and 19 and is 20 characters long. The limit cuts off
        // high bits, never low ones.
        case Positions64: got = MaskPositions(in, 64); break;
        case Positions48: got = MaskPositions(in, 48); break;
        }
        EXPECT_EQ(s(got), s(c.out));
    }
}

// MaskPositions reads what HexToBinary reads, reversed, only without writing out the bits
// above the limit; and a mask goes through the boxes and back unchanged.
TEST(Masks, PositionsAgreeWithTheTextConversions) {
    // A fixed seed gives the same masks on every run, so a failure can be repeated.
    QRandomGenerator rng(20261221);
    // Mixes hex digits of both cases with characters the conversions must skip, among them two
    // outside ASCII.
    const QString alphabet = QStringLiteral("0123456789abcdefABCDEFxX -<>/Vz\u00e9\u00df");
    for (int n = 0; n < 3000; ++n) {
        QString mask;
        // The upper bound is exclusive: lengths run from 0 to 39. Empty masks are covered, and so
        // are masks of far more than 64 bits.
        const int length = int(rng.bounded(40));
        for (int k = 0; k < length; ++k) mask += alphabet.at(int(rng.bounded(int(alphabet.size()))));
        for (int limit : {48, 64}) {
            // The reversal has to come before the cut. Cutting the binary text first would keep
            // its highest bits, while MaskPositions keeps the lowest ones.
            ASSERT_EQ(s(MaskPositions(mask, limit)), s(reversed(HexToBinary(mask)).left(limit)))
                << s(mask);
        }
        // Boxes from mask, then mask from boxes: the same number (below 64 bits).
        const QString bits = MaskPositions(mask, 64);
        Boxes b;
        // The index stays inside the 64 boxes because the check above has just shown that at most
        // 64 positions come back.
        for (int j = 0; j < bits.size(); ++j) b.band[j].ticked = bits.at(j) == QLatin1Char('1');
        // Above 64 bits the boxes have lost the high part, so the way back cannot match. The
        // comparison is with the normalised mask, not with the input: "0x1f" comes back as "1F".
        if (HexToBinary(mask).size() <= 64) {
            EXPECT_EQ(s(MaskFromBoxes(b.band)), s(BinaryToHex(HexToBinary(mask)))) << s(mask);
        }
    }
}
