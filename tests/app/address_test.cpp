// The device address (four octet boxes or the device's web host name) and the login method,
// driven with real key and mouse events on a shown window.
#include "support/fixtures.h"
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class Address : public ::testing::Test {
protected:
    void SetUp() override {
        sim = startSim();
        w = makeWindow(*sim);
        w->show();
        QApplication::setActiveWindow(w.form.get());
        // Focus needs an active window: without one QApplication::focusWidget() is null and the
        // key helpers have no target.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.form.get()));
        // Clears the log last, so that TearDown judges only what the test itself caused and not
        // what opening the window may have sent.
        sim->clearLog();
    }
    void TearDown() override { EXPECT_TRUE(sim->requests().isEmpty()) << "the address sends nothing"; }

    QLineEdit *box(int i) const { return child<QLineEdit>(*w, indexed("txtHL", i)); }
    QWidget *focused() const { return QApplication::focusWidget(); }
    // Types into whatever box has the focus, key by key (the focus may move on the way).
    void type(const QString &keys) {
        // focused() is asked again for each character, so after a third digit the next key lands
        // in the following box. toLatin1() limits the keys to Latin-1 characters.
        for (QChar c : keys) QTest::keyClick(focused(), c.toLatin1());
    }
    void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(focused(), key, mods);
    }
    void focusBox(int i) {
        box(i)->setFocus(Qt::OtherFocusReason);
        // Lets work queued by the focus change, such as selecting the text, run before a test
        // looks at the box.
        QCoreApplication::processEvents();
        ASSERT_EQ(focused(), box(i));
    }

    // Declared before the window because members are destroyed in reverse order: the window goes
    // first, while its simulator still exists.
    std::unique_ptr<sim::Device> sim;
    TestWindow w;
};

} // namespace

TEST_F(Address, ThreeDigitsMoveOnWithTheNextBoxSelected) {
    focusBox(0);
    EXPECT_EQ(box(0)->selectedText(), QStringLiteral("192"));   // select all on focus
    // The first key replaces the selected "192", so the box holds "10" afterwards; two digits are
    // not enough to move on.
    type(QStringLiteral("10"));
    EXPECT_EQ(focused(), box(0));
    type(QStringLiteral("7"));
    EXPECT_EQ(box(0)->text(), QStringLiteral("107"));
    EXPECT_EQ(focused(), box(1));
    EXPECT_EQ(box(1)->selectedText(), QStringLiteral("168"));
    EXPECT_EQ(w->deviceBaseUrl(), QStringLiteral("http://107.168.8.1"));

    // A "." right after that moves on again; box 1 keeps its text.
    type(QStringLiteral("."));
    EXPECT_EQ(focused(), box(2));
    EXPECT_EQ(box(1)->text(), QStringLiteral("168"));
    EXPECT_EQ(box(2)->selectedText(), QStringLiteral("8"));

    // "999" is accepted and goes into the address unchanged.
    type(QStringLiteral("999"));
    EXPECT_EQ(focused(), box(3));
    EXPECT_EQ(w->deviceBaseUrl(), QStringLiteral("http://107.168.999.1"));

    // Three digits in the last box: nowhere to move.
    type(QStringLiteral("254"));
    EXPECT_EQ(focused(), box(3));
    EXPECT_EQ(w->deviceBaseUrl(), QStringLiteral("http://107.168.999.254"));
}

TEST_F(Address, DotIsSwallowedInAnEmptyBoxAndInTheLastBox) {
    struct Case { int box; QString text; };
    // Box 3 has no next box, so the dot must be dropped there even with text in it, while box 1
    // refuses it only because it is empty.
    for (const Case &c : {Case{1, QString()}, Case{3, QStringLiteral("1")}, Case{3, QString()}}) {
        SCOPED_TRACE(c.box);
        box(c.box)->setText(c.text);
        focusBox(c.box);
        type(QStringLiteral("."));
        EXPECT_EQ(focused(), box(c.box));
        EXPECT_EQ(box(c.box)->text(), c.text);
    }
}

TEST_F(Address, OnlyDigitsGetIn) {
    box(2)->setText(QString());
    focusBox(2);
    type(QStringLiteral("a Z-,/:x"));
    press(Qt::Key_Return);
    EXPECT_EQ(box(2)->text(), QString());
    // The x is dropped between the digits, leaving "42"; with only two digits the focus stays
    // here.
    type(QStringLiteral("4x2"));
    EXPECT_EQ(box(2)->text(), QStringLiteral("42"));
    EXPECT_EQ(w->deviceBaseUrl(), QStringLiteral("http://192.168.42.1"));
}

TEST_F(Address, BackspaceInAnEmptyBoxGoesBackToTheEndOfThePreviousOne) {
    box(2)->setText(QString());
    focusBox(2);
    press(Qt::Key_Backspace);
    EXPECT_EQ(focused(), box(1));
    EXPECT_FALSE(box(1)->hasSelectedText());
    EXPECT_EQ(box(1)->cursorPosition(), 3);
    EXPECT_EQ(box(2)->text(), QString());
    press(Qt::Key_Backspace);   // now deletes the last digit
    EXPECT_EQ(box(1)->text(), QStringLiteral("16"));
    EXPECT_EQ(focused(), box(1));
    EXPECT_EQ(w->deviceBaseUrl(), QStringLiteral("http://192.16..1"));

    // The flag stays until a rule changes it: the next focus by mouse also lands at the end.
    QTest::mouseClick(box(3), Qt::LeftButton, Qt::NoModifier, QPoint(2, box(3)->height() / 2));
    QCoreApplication::processEvents();
    EXPECT_EQ(focused(), box(3));
    EXPECT_FALSE(box(3)->hasSelectedText());
    EXPECT_EQ(box(3)->cursorPosition(), 1);
}

TEST_F(Address, BackspaceInEmptyFirstBoxDoesNothing) {
    box(0)->setText(QString());
    focusBox(0);
    press(Qt::Key_Backspace);
    EXPECT_EQ(focused(), box(0));
    EXPECT_EQ(box(0)->text(), QString());
    // Nothing changed how a box takes the focus: a click still selects the whole box.
    QTest::mouseClick(box(1), Qt::LeftButton, Qt::NoModifier, QPoint(3, box(1)->height() / 2));
    QCoreApplication::processEvents();
    EXPECT_EQ(box(1)->selectedText(), QStringLiteral("168"));
}

TEST_F(Address, MouseAndTabFocusSelectTheWholeBox) {
    QTest::mouseClick(box(1), Qt::LeftButton, Qt::NoModifier, QPoint(3, box(1)->height() / 2));
    QCoreApplication::processEvents();   // the selection is made after the click placed the caret
    EXPECT_EQ(focused(), box(1));
    EXPECT_EQ(box(1)->selectedText(), QStringLiteral("168"));

    focusBox(2);
    // Removes any selection beforehand, so the one found below must come from the Tab key.
    box(3)->deselect();
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), box(3));
    EXPECT_EQ(box(3)->selectedText(), QStringLiteral("1"));
}

TEST_F(Address, PastingFourOrMoreCharactersEmptiesTheBox) {
    QApplication::clipboard()->setText(QStringLiteral("1234"));
    // Proves that the clipboard holds the text; otherwise an empty box after the paste would say
    // nothing about the rule.
    ASSERT_EQ(QApplication::clipboard()->text(), QStringLiteral("1234"));
    focusBox(0);
    press(Qt::Key_V, Qt::ControlModifier);
    // The paste is refused as a whole: the box does not keep "123", and the selected "192" is gone
    // too.
    EXPECT_EQ(box(0)->text(), QString());
    EXPECT_EQ(w->deviceBaseUrl(), QStringLiteral("http://.168.8.1"));

    QApplication::clipboard()->setText(QStringLiteral("10"));
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box(0)->text(), QStringLiteral("10"));
}

TEST_F(Address, AutoUrlUsesTheHostNameUntilAnOctetChanges) {
    const QString host = tagOf(child<QRadioButton>(*w, "Option2(2)"));
    QTest::mouseClick(child<QRadioButton>(*w, "Option2(2)"), Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
    EXPECT_EQ(w->deviceBaseUrl(), QStringLiteral("http://") + host);

    box(3)->setText(QString());
    focusBox(3);
    type(QStringLiteral("7"));
    EXPECT_EQ(w->deviceBaseUrl(), QStringLiteral("http://192.168.8.7"));
    // The option stays checked although the address now comes from the octets, so the checked
    // button alone does not tell which address is in use.
    EXPECT_TRUE(child<QRadioButton>(*w, "Option2(2)")->isChecked());

    // Goes through the other option because a click on a button that is already checked does not
    // toggle it; choosing the host name option afresh brings the host name back.
    QTest::mouseClick(child<QRadioButton>(*w, "Option2(1)"), Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
    EXPECT_EQ(w->deviceBaseUrl(), QStringLiteral("http://192.168.8.7"));
    QTest::mouseClick(child<QRadioButton>(*w, "Option2(2)"), Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
    EXPECT_EQ(w->deviceBaseUrl(), QStringLiteral("http://") + host);
}

TEST_F(Address, ChoosingALoginMethodChangesNothingElse) {
    const QString before = w->deviceBaseUrl();
    for (int i : {0, 2, 1}) {
        QTest::mouseClick(child<QRadioButton>(*w, indexed("Option3", i)), Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
        EXPECT_TRUE(child<QRadioButton>(*w, indexed("Option3", i))->isChecked());
        EXPECT_EQ(w->deviceBaseUrl(), before);
    }
    QTest::qWait(20);   // anything sent would have reached the simulator's log by now
}

TEST_F(Address, NetworkModeOptionGivesItsCode) {
    // Indexed by the option's number: option 5 gives "0301" and option 10 gives "07".
    const char *codes[] = {"00", "01", "02", "03", "0201", "0301", "0302", "0407", "0203", "04", "07"};
    for (int i : {5, 0, 8, 10, 7, 3}) {
        SCOPED_TRACE(i);
        child<QRadioButton>(*w, indexed("Option1", i))->setChecked(true);   // a selection from code runs the handler too
        EXPECT_EQ(Form1Probe::bands(*w).networkModeCode(), QLatin1String(codes[i]));
    }
    // A disabled button ignores mouse clicks, so it is enabled before the click.
    child<QRadioButton>(*w, "Option1(4)")->setEnabled(true);
    QTest::mouseClick(child<QRadioButton>(*w, "Option1(4)"), Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
    EXPECT_EQ(Form1Probe::bands(*w).networkModeCode(), QStringLiteral("0201"));
}
