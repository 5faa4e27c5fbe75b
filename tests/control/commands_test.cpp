// How the console's content box shows an answer: unchanged unless a line is too long to lay out.
#include "control/commands.h"
#include "support/testing.h"
#include <gtest/gtest.h>

using namespace control;

// Each case pairs an answer with the text the box should show. Only LF is inserted, after every
// kConsoleLineChars characters of a line, and existing line ends restart the count.
TEST(ConsoleShownText, LongLinesAreBrokenNothingElseChanges) {
    const int n = kConsoleLineChars;
    const QString a(n, u'a'), b(n, u'b');
    // In UTF-16 this character takes two units. With n - 1 letters before it the limit falls
    // between them, so that piece may grow to n + 1 units. A second half without a first one
    // before it gets no such allowance.
    const QChar high(0xD83D), low(0xDE00);   // one character outside the BMP
    const struct {
        const char *name;
        QString answer, shown;
        bool broken;
    } cases[] = {
        {"a document", QStringLiteral("<a>1</a>\r\n<b>2</b>\r\n"), QStringLiteral("<a>1</a>\r\n<b>2</b>\r\n"), false},
        {"empty", QString(), QString(), false},
        {"a line of the full length", a + QStringLiteral("\r\n") + a, a + QStringLiteral("\r\n") + a, false},
        {"CR alone ends a line too", a + QLatin1Char('\r') + b, a + QLatin1Char('\r') + b, false},
        {"paragraph separator ends a line", a + QChar::ParagraphSeparator + b,
         a + QChar::ParagraphSeparator + b, false},
        {"one character too many", a + QLatin1Char('x'), a + QStringLiteral("\nx"), true},
        {"two pieces and a rest", a + b + QStringLiteral("cc"), a + QLatin1Char('\n') + b + QStringLiteral("\ncc"), true},
        {"the break counts from the line's start", QStringLiteral("x\n") + a + QLatin1Char('y'),
         QStringLiteral("x\n") + a + QStringLiteral("\ny"), true},
        {"never inside a surrogate pair", a.left(n - 1) + high + low + QLatin1Char('z'),
         a.left(n - 1) + high + low + QStringLiteral("\nz"), true},
        {"lone second halves are broken like any character", a + QString(3, low),
         a + QLatin1Char('\n') + QString(3, low), true},
    };
    for (const auto &c : cases) {
        const ConsoleText got = ConsoleShownText(c.answer);
        EXPECT_EQ(got.text, c.shown) << c.name;
        // The flag must be true exactly when a break was inserted, so that a note about broken
        // lines matches the text.
        EXPECT_EQ(got.broken, c.broken) << c.name;
    }
}

// An empty element, other text and an empty answer all give no value, so an unknown state is not
// mistaken for "off".
TEST(DataSwitch, MarkersOrNothing) {
    const auto doc = [](const char *value) {
        return QStringLiteral("<response><dataswitch>%1</dataswitch></response>").arg(QLatin1String(value));
    };
    EXPECT_EQ(DataSwitchState(doc("1")), std::optional<bool>(true));
    EXPECT_EQ(DataSwitchState(doc("0")), std::optional<bool>(false));
    EXPECT_EQ(DataSwitchState(doc("")), std::nullopt);
    EXPECT_EQ(DataSwitchState(QStringLiteral("N/A")), std::nullopt);
    EXPECT_EQ(DataSwitchState(QString()), std::nullopt);
}
