// The search listing and the choice of the entry, on answers as the device sends them and on
// broken ones.
#include "api/text.h"
#include "control/search.h"
#include "support/testing.h"
#include <gtest/gtest.h>

using namespace control;

namespace {

// Builds answers of the device as text and checks what the search makes of them. The same kind of
// answer goes to the listing, which turns it into lines for the user, and to the choice, which
// turns a typed index into the Numeric and Rat of one entry. Those two values are what the manual
// registration body at the end carries. Each table pairs an input with its exact result, so a
// change to the wording or the blanks of the listing shows up here.
QString entry(const char *index, const char *name, const char *numeric, const char *rat,
              const char *state) {
    // The placeholders are numbered by argument, not by place: State stands second in the text but
    // is %5, so the order of the arguments must stay. One arg call with all five fills them in a
    // single pass, so a value holding a percent sign and a digit is not filled in again.
    return QStringLiteral("<Network>\r\n<Index>%1</Index>\r\n<State>%5</State>\r\n<FullName>%2</FullName>"
                          "\r\n<Numeric>%3</Numeric>\r\n<Rat>%4</Rat>\r\n</Network>\r\n")
        .arg(QLatin1String(index), QLatin1String(name), QLatin1String(numeric), QLatin1String(rat),
             QLatin1String(state));
}

// An empty argument gives a Networks element without entries, which must list as nothing.
QString answer(const QString &entries) {
    return QStringLiteral("<Networks>\r\n") + entries + QStringLiteral("</Networks>");
}

const QString kNetA = entry("0", "Net A", "00101", "7", "1");
const QString kNetB = entry("1", "Net B", "00102", "2", "3");

} // namespace

// Each distinct entry gives one line ending in CR LF. Rat 7, 2 and 0 read 4G, 3G and 2G; State 1
// and 3 give the two bracketed words. Rat 5 with State 2 adds nothing after the blank that follows
// the name. Entries are equal only if all elements are: index 0 with Rat 7 and index 0 with Rat 2
// give two lines.
TEST(SearchListing, Cases) {
    const struct {
        const char *name;
        QString answer, listing;
    } cases[] = {
        {"two entries", answer(kNetA + kNetB),
         QStringLiteral("0：Net A 4G（可用）\r\n1：Net B 3G（禁用）\r\n")},
        {"2G, available", answer(entry("4", "C", "1", "0", "1")), QStringLiteral("4：C 2G（可用）\r\n")},
        {"unknown technology and state: index, name and blank only",
         answer(entry("2", "Net C", "00103", "5", "2")), QStringLiteral("2：Net C \r\n")},
        {"identical entries are listed once, wherever they stand", answer(kNetA + kNetB + kNetA + kNetA),
         QStringLiteral("0：Net A 4G（可用）\r\n1：Net B 3G（禁用）\r\n")},
        {"entries that differ in any element are both listed",
         answer(kNetA + entry("0", "Net A", "00101", "2", "1")),
         QStringLiteral("0：Net A 4G（可用）\r\n0：Net A 3G（可用）\r\n")},
        {"missing elements read N/A", answer(QStringLiteral("<Network><Numeric>1</Numeric></Network>")),
         QStringLiteral("N/A：N/A \r\n")},
        {"an empty element is skipped", answer(QStringLiteral("<Network></Network>") + kNetB),
         QStringLiteral("1：Net B 3G（禁用）\r\n")},
        {"an element never closed ends the listing",
         answer(kNetA + QStringLiteral("<Network><Index>5</Index><FullName>X</FullName>")),
         QStringLiteral("0：Net A 4G（可用）\r\n")},
        {"no networks", answer(QString()), QString()},
        {"error answer", kNA, QString()},
        {"no answer", QString(), QString()},
    };
    for (const auto &c : cases) EXPECT_EQ(NetworkListing(c.answer), c.listing) << c.name;
}

// Many entries, many copies, many unclosed openings: the listing ends and lists each entry once.
TEST(SearchListing, EndsOnLargeAnswers) {
    QString many;
    // The number's bytes live until the end of this statement, long enough for entry to copy them.
    for (int i = 0; i < 20000; ++i)
        many += entry(QByteArray::number(i).constData(), "N", "1", "7", "1");
    // Each copy stands 20000 entries after its original, so comparing neighbours alone would list
    // 40000 lines.
    const QString listing = NetworkListing(answer(many + many));
    EXPECT_EQ(listing.count(QStringLiteral("\r\n")), 20000);
    EXPECT_TRUE(listing.startsWith(QStringLiteral("0：N 4G（可用）\r\n1：N")));

    // No opening here has a close. Looking through the rest of the text again for each of the
    // 500000 would take quadratic time.
    EXPECT_EQ(NetworkListing(QStringLiteral("<Network>").repeated(500000)), QString());
    EXPECT_EQ(NetworkListing(QStringLiteral("<Network></Network>").repeated(300000)), QString());
}

TEST(SearchChoice, TypedIndexSelectsThatEntry) {
    // Index 10 stands before 1, so a match on the beginning of the index would return 46000
    // instead of 46001 for a typed 1.
    const QString tenFirst = answer(entry("10", "Ten", "46000", "7", "1") + entry("1", "One", "46001", "2", "1"));
    const struct {
        const char *name;
        QString answer, typed;
        std::optional<ChosenNetwork> chosen;
    } cases[] = {
        {"the Part's example", answer(kNetA + kNetB), QStringLiteral("1"),
         ChosenNetwork{QStringLiteral("00102"), QStringLiteral("2")}},
        {"1 is not taken for 10", tenFirst, QStringLiteral("1"),
         ChosenNetwork{QStringLiteral("46001"), QStringLiteral("2")}},
        {"10", tenFirst, QStringLiteral("10"), ChosenNetwork{QStringLiteral("46000"), QStringLiteral("7")}},
        {"blanks around the number are ignored", tenFirst, QStringLiteral("  1 "),
         ChosenNetwork{QStringLiteral("46001"), QStringLiteral("2")}},
        {"a prefix of an index matches nothing", answer(entry("10", "Ten", "46000", "7", "1")),
         QStringLiteral("1"), std::nullopt},
        {"no such index", answer(kNetA + kNetB), QStringLiteral("9"), std::nullopt},
        {"empty", answer(kNetA + kNetB), QString(), std::nullopt},
        {"only blanks", answer(kNetA + kNetB), QStringLiteral("   "), std::nullopt},
        {"blanks inside stay", answer(kNetA + kNetB), QStringLiteral("1 0"), std::nullopt},
        {"no networks in the answer", kNA, QStringLiteral("1"), std::nullopt},
        {"the first of identical entries", answer(kNetB + kNetB), QStringLiteral("1"),
         ChosenNetwork{QStringLiteral("00102"), QStringLiteral("2")}},
        // Numeric and Rat are read after the Index and inside the entry: a missing one is N/A,
        // never the next entry's.
        {"missing Numeric and Rat",
         answer(QStringLiteral("<Network><Index>1</Index><FullName>X</FullName></Network>") + kNetA),
         QStringLiteral("1"), ChosenNetwork{kNA, kNA}},
        {"an entry never closed", answer(kNetA) + QStringLiteral("<Network><Index>1</Index><Numeric>5</Numeric>"),
         QStringLiteral("1"), std::nullopt},
    };
    for (const auto &c : cases) {
        const std::optional<ChosenNetwork> got = ChooseNetwork(c.answer, c.typed);
        // An assertion, not an expectation: it leaves the test on a mismatch, so c.chosen is read
        // below only when it holds a value.
        ASSERT_EQ(got.has_value(), c.chosen.has_value()) << c.name;
        if (got) {
            EXPECT_EQ(got->numeric, c.chosen->numeric) << c.name;
            EXPECT_EQ(got->rat, c.chosen->rat) << c.name;
        }
    }
}

TEST(SearchBodies, ManualAndAutomatic) {
    // The first value fills Plmn and the second Rat. The number stays text throughout, which keeps
    // the leading zeros of 00102.
    EXPECT_EQ(ManualRegisterBody({QStringLiteral("00102"), QStringLiteral("2")}),
              RequestProlog + QStringLiteral("<Mode>1</Mode><Plmn>00102</Plmn><Rat>2</Rat></request>"));
    EXPECT_EQ(AutoRegisterBody(), RequestProlog + QStringLiteral("<Mode>0</Mode><Plmn/><Rat>0</Rat></request>"));
}
