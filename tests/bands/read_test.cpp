// What the band list and the bands in force do to the catalogue, without a window.
#include "bands/read.h"
#include "bands/boxes_support.h"
#include <QRandomGenerator>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

using namespace bands;
using namespace bands_test;

namespace {

// Turns a flag array into the ascending list of its set positions, so a failed comparison prints
// which indices differ. N is deduced, which lets one helper serve the mode, NetworkBand and LTE
// arrays although their sizes differ.
template <std::size_t N> std::vector<int> indices(const std::array<bool, N> &a) {
    std::vector<int> out;
    for (std::size_t i = 0; i < N; ++i)
        if (a[i]) out.push_back(int(i));
    return out;
}

// Wraps the given entries in a complete list answer. The access part is empty by default, and the
// LTE list follows the band list directly, so a band scan that ran past its closing tag would meet
// LTE values.
QString list(const QString &bands, const QString &lte, const QString &access = QString()) {
    return QStringLiteral("<response><AccessList>") + access + QStringLiteral("</AccessList><BandList>")
         + bands + QStringLiteral("</BandList><LTEBandList>") + lte
         + QStringLiteral("</LTEBandList></response>");
}

// Builds one entry per value in the order given. That order matters, because the LTE read takes
// its mask from the first value alone.
QString lteEntries(std::initializer_list<const char *> values) {
    QString out;
    for (const char *v : values)
        out += QStringLiteral("<LTEBand><Name>x</Name><Value>") + QLatin1String(v)
             + QStringLiteral("</Value></LTEBand>");
    return out;
}

// Fills all three placeholders in one arg() call, so a percent sign inside an argument is not
// taken for a later placeholder.
QString mode(const char *m, const char *band, const char *lte) {
    return QStringLiteral("<response><NetworkMode>%1</NetworkMode><NetworkBand>%2</NetworkBand>"
                          "<LTEBand>%3</LTEBand></response>")
        .arg(QLatin1String(m), QLatin1String(band), QLatin1String(lte));
}

} // namespace

TEST(Modes, EveryPartOfTheCodeMustBeListed) {
    // An option is offered when each two-digit part of its code occurs in the text. With 00 to 03
    // listed, the two orders of 02 and 03 both pass, as options 6 and 8.
    const auto modes = ModesSupported(
        QStringLiteral("<Access>00</Access><Access>01</Access><Access>02</Access><Access>03</Access>"));
    // Auto, GSM, 3G, LTE, 3G->GSM, LTE->GSM, LTE->3G and the undisplayed 3G->4G.
    EXPECT_EQ(indices(modes), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 8}));
    EXPECT_EQ(indices(ModesSupported(QStringLiteral("N/A"))), std::vector<int>{});
    // "0407" is searched as one string, so it provides 04 and 07 without any tags. None of the
    // parts 00 to 03 occurs in it, so options 0 to 6 and 8 drop out.
    EXPECT_EQ(indices(ModesSupported(QStringLiteral("0407"))), (std::vector<int>{7, 9, 10}));
    // Plain substring search in the raw text: "0203" holds "02", "20" and "03".
    EXPECT_EQ(indices(ModesSupported(QStringLiteral("0203"))), (std::vector<int>{2, 3, 6, 8}));

    // This lookup compares the whole code, unlike the search above: "0302" and "0203" have the
    // same parts but are options 6 and 8.
    EXPECT_EQ(OptionForMode(QStringLiteral("0302")), 6);
    EXPECT_EQ(OptionForMode(QStringLiteral("0203")), 8);
    EXPECT_EQ(OptionForMode(QStringLiteral("00")), 0);
    // An unknown code gives -1, not a default option. The text is neither padded nor trimmed: "3"
    // does not become "03", and a trailing blank is enough to miss.
    for (const char *none : {"99", "N/A", "", "3", "0302 "}) EXPECT_EQ(OptionForMode(QLatin1String(none)), -1);
}

TEST(SupportedList, BandsAreTheUnionOfTheListedMasks) {
    // The expected numbers are bit positions counted from 0. In 2000000400380, 380 gives bits 7, 8
    // and 9, the 4 gives bit 22 and the leading 2 gives bit 49. The short value 100000000840000 is
    // read with one more digit, as 1000000008400000, which moves bits 18, 23 and 56 to 22, 27 and
    // 60. In the 17-digit value the top digit is bit 64, one past the last box, so bits 0 and 60
    // remain.
    const struct {
        const char *what;
        QString bands;
        std::vector<int> bits;
    } cases[] = {
        {"all-bands entry ignored",
         QStringLiteral("<Band><Value>3fffffff</Value></Band><Band><Value>2000000400380</Value></Band>"),
         {7, 8, 9, 22, 49}},
        {"one digit short, rewritten", QStringLiteral("<Value>100000000840000</Value>"), {22, 27, 60}},
        {"union, repeats", QStringLiteral("<Value>80</Value><Value>400000</Value><Value>80</Value>"), {7, 22}},
        {"lower case, blanks, 0x", QStringLiteral("<Value> 0x2000000000000 </Value><Value>3FFFFFFF</Value>"),
         {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
          16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 49}},   // only the lower-case entry is all-bands
        {"bits beyond the catalogue ignored", QStringLiteral("<Value>11000000000000001</Value>"), {0, 60}},
        {"the scan ends at an unterminated value", QStringLiteral("<Value>80</Value><Value>400000"), {7}},
        {"the scan ends at an empty value", QStringLiteral("<Value>80</Value><Value></Value><Value>400000</Value>"), {7}},
        {"no values", QStringLiteral("<Band><Name>none</Name></Band>"), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The LTE entry is the same in each case and would add bits 0, 2, 6 and 19 if the band
        // scan reached it. The unterminated case depends on this: its open value must not be
        // closed by the tag of the LTE value that follows.
        const SupportedList r = ReadSupportedList(list(c.bands, lteEntries({"800C5"})));
        EXPECT_EQ(indices(r.bands), c.bits);
    }
    // Without a band list at all.
    EXPECT_EQ(indices(ReadSupportedList(QStringLiteral("<response></response>")).bands), std::vector<int>{});
    // A null string is read like an answer without any lists and gives no flags.
    EXPECT_EQ(indices(ReadSupportedList(QString()).lte), std::vector<int>{});
}

TEST(SupportedList, FirstLteValueOrTheAllLteValue) {
    // 800C5 is bit 19 plus C5, which is bits 7, 6, 2 and 0. The later FFFF would add bits such as
    // 1 and 3, so their absence shows that the values are not merged. The all-LTE value counts
    // only in first place and only in lower case; then the list is reported as unavailable and no
    // flag is set.
    const struct {
        const char *what;
        QString lte;
        bool unavailable;
        std::vector<int> lteBits;
    } cases[] = {
        {"first value only", lteEntries({"800C5", "4", "FFFF"}), false, {0, 2, 6, 7, 19}},
        {"all-LTE value first", lteEntries({"7ffffffffffffff", "800C5"}), true, {}},
        {"all-LTE value second", lteEntries({"800C5", "7ffffffffffffff"}), false, {0, 2, 6, 7, 19}},
        {"all-LTE value in upper case is a mask", lteEntries({"7FFFFFFFFFFFFFF"}), false, {}},
        {"no LTE list", QString(), false, {}},
        {"empty first value", lteEntries({""}), false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const SupportedList r = ReadSupportedList(list(QString(), c.lte));
        EXPECT_EQ(r.lteListUnavailable, c.unavailable);
        // This row is checked by count, not against its empty lteBits: fifteen digits starting
        // with 7 set bits 0 to 58, which covers all 48 boxes.
        if (QByteArray(c.what) == "all-LTE value in upper case is a mask") {
            EXPECT_EQ(indices(r.lte).size(), std::size_t(48));   // 59 bits, 48 boxes
        } else {
            EXPECT_EQ(indices(r.lte), c.lteBits);
        }
    }
}

// The read of a normal device: the list, then the bands in force.
TEST(ApplyRead, NormalDevice) {
    // The calls must come in this order: the list decides which boxes are enabled, and the bands
    // in force are then ticked among those boxes.
    Boxes b = Boxes::atStart();
    const SupportedList l = ReadSupportedList(
        list(QStringLiteral("<Value>3fffffff</Value><Value>2000000400380</Value>"), lteEntries({"800C5", "4"})));
    ApplySupportedList(b, l);
    EXPECT_EQ(where(b.band, Enabled), (std::vector<int>{7, 8, 9, 22, 49}));
    EXPECT_EQ(where(b.band, Visible).size(), std::size_t(64));   // hidden only after the bands in force
    EXPECT_EQ(where(b.lte, Enabled), (std::vector<int>{0, 2, 6, 7, 19}));
    EXPECT_EQ(where(b.lte, Visible), (std::vector<int>{0, 2, 6, 7, 19}));
    EXPECT_EQ(where(b.band, Ticked), std::vector<int>{});

    // In force: NetworkBand 3FFFFFFF (bits 0..29: bit 49 stays unticked), LTE bands 3, 20 and
    // 28; band 28 is not in the list: enabled, but hidden and unticked.
    ApplyInForce(b, ReadInForce(mode("03", "3FFFFFFF", "8080004")), false);
    // 3FFFFFFF sets bits 0 to 29, but a NetworkBand box is ticked only if the list enabled it.
    // That leaves 7, 8, 9 and 22.
    EXPECT_EQ(where(b.band, Ticked), (std::vector<int>{7, 8, 9, 22}));
    EXPECT_EQ(where(b.band, Visible), (std::vector<int>{7, 8, 9, 22, 49}));
    EXPECT_EQ(where(b.lte, Ticked), (std::vector<int>{2, 19}));
    // Index 27 is band 28. A band in force gets its LTE box enabled even if the list lacks it,
    // while visibility still follows the list.
    EXPECT_EQ(where(b.lte, Enabled), (std::vector<int>{0, 2, 6, 7, 19, 27}));
    EXPECT_EQ(where(b.lte, Visible), (std::vector<int>{0, 2, 6, 7, 19}));

    // A later read of a NetworkBand "0" unticks; one without the elements ticks nothing.
    ApplyInForce(b, ReadInForce(mode("03", "380", "N/A")), false);
    EXPECT_EQ(where(b.band, Ticked), (std::vector<int>{7, 8, 9, 22}));   // 22 is above the highest bit: kept
    // 300 has bits 8 and 9. Bit 7 lies below the highest set bit, so its box is unticked, while 22
    // lies above it and keeps its tick.
    ApplyInForce(b, ReadInForce(mode("03", "300", "")), false);
    EXPECT_EQ(where(b.band, Ticked), (std::vector<int>{8, 9, 22}));
    // LTE ticks have no such carry-over: an empty LTEBand leaves none, although 2 and 19 were
    // ticked by the first read.
    EXPECT_EQ(where(b.lte, Ticked), std::vector<int>{});
    ApplyInForce(b, ReadInForce(QStringLiteral("<response></response>")), false);
    EXPECT_EQ(where(b.band, Ticked), (std::vector<int>{8, 9, 22}));
    // Bits beyond the catalogue are ignored.
    ApplyInForce(b, ReadInForce(mode("00", "FFFFFFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF")), false);
    // The value has 20 digits, or 80 bits. The surplus is dropped without spoiling the rest, so
    // box 49 is now ticked as well.
    EXPECT_EQ(where(b.band, Ticked), (std::vector<int>{7, 8, 9, 22, 49}));
    EXPECT_EQ(where(b.lte, Ticked), (std::vector<int>{0, 2, 6, 7, 19}));
    EXPECT_EQ(where(b.lte, Enabled).size(), std::size_t(48));   // enabled, and hidden unless listed
    EXPECT_EQ(where(b.lte, Visible), (std::vector<int>{0, 2, 6, 7, 19}));
}

TEST(ApplyRead, AllLteValueShowsTheBandsInForce) {
    Boxes b = Boxes::atStart();
    const SupportedList l = ReadSupportedList(
        list(QStringLiteral("<Value>400380</Value>"), lteEntries({"7ffffffffffffff"})));
    // The flag is the only sign that the empty LTE result means "not told" and not "no bands". The
    // caller has to pass it on to ApplyInForce as the last argument.
    ASSERT_TRUE(l.lteListUnavailable);
    ApplySupportedList(b, l);
    // Until the bands in force are read the LTE boxes stay visible and disabled.
    EXPECT_EQ(where(b.lte, Visible).size(), std::size_t(48));
    EXPECT_EQ(where(b.lte, Enabled), std::vector<int>{});
    // With the flag set, the mask in force decides all three properties at once. 80044 is bit 19
    // plus 44, which is bits 6 and 2.
    ApplyInForce(b, ReadInForce(mode("00", "3FFFFFFF", "80044")), true);
    for (Prop p : {Enabled, Visible, Ticked}) EXPECT_EQ(where(b.lte, p), (std::vector<int>{2, 6, 19}));
    // Hidden at start, but in force: shown (chkLTE(47) is band 48).
    ApplyInForce(b, ReadInForce(mode("00", "3FFFFFFF", "800000000004")), true);
    // Each read replaces the one before: 6 and 19 are no longer in the mask and lose all three
    // properties, and bit 47 gains them.
    for (Prop p : {Enabled, Visible, Ticked}) EXPECT_EQ(where(b.lte, p), (std::vector<int>{2, 47}));
    ApplyInForce(b, ReadInForce(mode("00", "3FFFFFFF", "N/A")), true);
    for (Prop p : {Enabled, Visible, Ticked}) EXPECT_EQ(where(b.lte, p), std::vector<int>{});
}

TEST(ApplyRead, ErrorDocumentHidesEverything) {
    Boxes b = Boxes::atStart();
    ApplySupportedList(b, ReadSupportedList(QStringLiteral("N/A")));
    // Both steps are needed here, since unlisted NetworkBand boxes are hidden only when the bands
    // in force are applied.
    ApplyInForce(b, ReadInForce(QStringLiteral("N/A")), false);
    EXPECT_EQ(where(b.band, Visible), std::vector<int>{});
    EXPECT_EQ(where(b.lte, Visible), std::vector<int>{});
    EXPECT_EQ(indices(ReadSupportedList(QStringLiteral("N/A")).modes), std::vector<int>{});
}

TEST(SelectAll, BothDirectionsLeaveDisabledBoxesAlone) {
    Boxes b = Boxes::atStart();
    // The three values are enabled, visible and ticked. The boxes set here cover the combinations
    // in which being enabled and being visible could be confused.
    b.band[3] = {true, true, false};
    b.band[4] = {false, true, true};   // disabled and ticked
    b.band[5] = {true, true, true};
    b.lte[2] = {true, true, false};
    b.lte[9] = {false, false, true};   // disabled and ticked
    b.lte[27] = {true, false, false};  // enabled and hidden
    SelectNoLte(b);
    EXPECT_EQ(where(b.band, Ticked), (std::vector<int>{4, 5}));   // NetworkBand boxes keep their state
    EXPECT_EQ(where(b.lte, Ticked), (std::vector<int>{9}));
    SelectAll(b);
    EXPECT_EQ(where(b.band, Ticked), (std::vector<int>{3, 4, 5}));
    // Enabled is what decides, not visible: the hidden box 27 is ticked too, while the disabled
    // box 9 merely keeps the tick it had.
    EXPECT_EQ(where(b.lte, Ticked), (std::vector<int>{2, 9, 27}));
}

// The read takes any answer: garbled real lists and adversarial ones end, with bounded
// results, and without reading more than the catalogue has.
TEST(SupportedList, AnyAnswerEnds) {
    const QString real = list(QStringLiteral("<Band><Name>GSM900</Name><Value>2000000400380</Value></Band>"
                                             "<Band><Name>All</Name><Value>3fffffff</Value></Band>"),
                              lteEntries({"800C5", "4"}),
                              QStringLiteral("<Access>00</Access><Access>03</Access>"));
    // Fragments that break the structure when they land in the middle of a tag or list: lone
    // brackets, closing tags without a start, and both specially treated values. The empty piece
    // makes an edit a pure deletion.
    const QStringList pieces{QStringLiteral("<Value>"), QStringLiteral("</Value>"), QStringLiteral("<"),
                             QStringLiteral("</LTEBand>"), QStringLiteral("7ffffffffffffff"),
                             QStringLiteral("<BandList>"), QStringLiteral("</BandList>"),
                             QStringLiteral("100000000840000"), QStringLiteral("f"), QString()};
    // The fixed seed repeats the same 3000 texts in each run, so a failure can be reproduced.
    QRandomGenerator rng(5);
    for (int n = 0; n < 3000; ++n) {
        QString t = real;
        // Counting down from 0 to 5 gives one to six edits per text, so none goes in unchanged by
        // design. The position may equal the length, which appends, and QString::remove stops at
        // the end of the text when fewer characters are left than asked for.
        for (int k = int(rng.bounded(6)); k >= 0; --k) {
            const int at = int(rng.bounded(int(t.size()) + 1));
            const int cut = int(rng.bounded(4));
            t.remove(at, cut);
            t.insert(at, pieces.at(int(rng.bounded(int(pieces.size())))));
        }
        const SupportedList r = ReadSupportedList(t);
        Boxes b = Boxes::atStart();
        ApplySupportedList(b, r);
        // The same damaged text also serves as the answer about the bands in force, so that reader
        // meets missing and misplaced elements too.
        ApplyInForce(b, ReadInForce(t), r.lteListUnavailable);
        // Whatever was read, no box may end up visible but disabled after both steps.
        for (const Box &x : b.band) EXPECT_TRUE(x.enabled || !x.visible);
        for (const Box &x : b.lte) EXPECT_TRUE(x.enabled || !x.visible);
    }
    // Many distinct values, and one huge value: each read once, the answer read in one pass.
    QString many = QStringLiteral("<BandList>");
    // The numbers are written in hexadecimal and run from 0 to 30D3F. Together they set each bit
    // from 0 to 17, the highest through 20000.
    for (int i = 0; i < 200000; ++i) many += QStringLiteral("<Value>%1</Value>").arg(i, 0, 16);
    many += QStringLiteral("</BandList><LTEBandList><LTEBand><Value>") + QString(1 << 20, QLatin1Char('F'))
          + QStringLiteral("</Value></LTEBand></LTEBandList>");
    const SupportedList r = ReadSupportedList(many);
    EXPECT_EQ(indices(r.bands).size(), std::size_t(18));   // the values below 0x40000 set bits 0..17
    // The million digits stand for over four million bits, of which only the 48 with a box may
    // have an effect.
    EXPECT_EQ(indices(r.lte).size(), std::size_t(48));
}
