// The raw console, the information views, the window width and the rate unit, end to end
// against the simulated device through the real controls.
#include "api/http.h"
#include "api/text.h"
#include "control/commands.h"
#include "support/fixtures.h"
#include "support/testing.h"
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::bodyOf;
using testing_support::countOf;

namespace {

// The content box keeps lines, not line-end characters: CR LF and a lone CR read back as LF.
QString asShown(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

class Console : public StillWindowTest {
protected:
    void logIn() {
        click(*w, "cmdLogin");
        ASSERT_TRUE(loggedIn(*sim));
        sim->clearLog();
    }
    QLineEdit *url() const { return child<QLineEdit>(*w, "txtURL"); }
    QPlainTextEdit *content() const { return child<QPlainTextEdit>(*w, "txtPOST"); }
    QLabel *lbl() const { return Form1Probe::lbl(*w); }
    QString base() const { return sim->baseUrl(); }

};

} // namespace

// ---- raw GET

TEST_F(Console, GetRemovesBlanksWritesTheUrlBackAndShowsTheAnswerAsIs) {
    logIn();
    const QString clean = base() + QStringLiteral("/api/device/signal");
    url()->setText(base() + QStringLiteral(" /api/device/ signal "));
    content()->setPlainText(QStringLiteral("old"));
    click(*w, "cmdGET");
    EXPECT_EQ(url()->text(), clean);
    EXPECT_EQ(sim->paths(), QStringList{QStringLiteral("GET /api/device/signal")});   // no login check
    const QString shown = content()->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("<rsrp>-95dBm</rsrp>\n<rssi>"))) << shown.toStdString();
    EXPECT_EQ(shown, asShown(ApiGet(clean)));
}

TEST_F(Console, EnterInTheUrlBoxRunsTheGet) {
    logIn();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        sim->clearLog();
        content()->clear();
        url()->setText(base() + QStringLiteral("/api/monitoring/status"));
        QTest::keyClick(url(), key);
        EXPECT_EQ(sim->paths(), QStringList{QStringLiteral("GET /api/monitoring/status")});
        EXPECT_TRUE(content()->toPlainText().contains(QStringLiteral("<SignalIcon>4</SignalIcon>")));
    }
    // Other keys type as usual.
    url()->clear();
    QTest::keyClicks(url(), QStringLiteral("ht"));
    EXPECT_EQ(url()->text(), QStringLiteral("ht"));
}

TEST_F(Console, GetDoesNothingUnlessTheTextBeginsWithHttp) {
    const QString path = QStringLiteral("/api/device/signal");
    const QString typed[] = {path, QStringLiteral("HTTP") + base().mid(4) + path,
                             QStringLiteral(" ") + base() + path, QString(), QStringLiteral("htt")};
    for (const QString &t : typed) {
        sim->clearLog();
        url()->setText(t);
        content()->setPlainText(QStringLiteral("kept"));
        lbl()->setText(QStringLiteral("before"));
        click(*w, "cmdGET");
        QTest::keyClick(url(), Qt::Key_Return);
        EXPECT_TRUE(sim->paths().isEmpty()) << t.toStdString();
        EXPECT_EQ(url()->text(), t);   // blanks not removed either
        EXPECT_EQ(content()->toPlainText(), QStringLiteral("kept"));
        EXPECT_EQ(lbl()->text(), QStringLiteral("before"));
    }
    EXPECT_TRUE(blockedRequests().isEmpty());
}

// An answer beyond the client's cap: the box shows what was read, marked as cut, and the label
// says why it ends there (nothing is read of an answer whose length is announced as too large).
TEST_F(Console, AnAnswerBeyondTheCapShowsWhatWasReadMarkedAsCut) {
    const struct {
        sim::Hostile kind;
        bool readSome;
    } cases[] = {{sim::Hostile::HugeChunked, true}, {sim::Hostile::Huge, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.kind));
        sim::Fault huge;
        huge.hostile = c.kind;
        sim->setFault(QStringLiteral("/api/test/huge"), huge);
        url()->setText(base() + QStringLiteral("/api/test/huge"));
        content()->setPlainText(QStringLiteral("old"));
        lbl()->setText(QString());
        click(*w, "cmdGET");
        const QString shown = content()->toPlainText();
        EXPECT_TRUE(shown.endsWith(QStringLiteral("……（应答超过8 MiB，以下已截断）"))) << shown.right(80).toStdString();
        EXPECT_EQ(shown.size() > 1024 * 1024, c.readSome) << shown.size();
        EXPECT_LE(shown.size(), api::kMaxAnswerBytes + 64 * 1024);   // long lines are broken up
        EXPECT_EQ(lbl()->text(), QStringLiteral("应答超过8 MiB，只显示已读取的部分"));
        EXPECT_TRUE(child<QPushButton>(*w, "cmdGET")->isEnabled());
    }
}

// Device answers are text: an HTML page shows its tags, binary and broken UTF-8 show as
// characters, a single line of 8 MiB is shown whole, broken into pieces.
TEST_F(Console, EveryAnswerShowsAsPlainText) {
    sim::Fault page;
    page.http500 = true;
    sim->setFault(QStringLiteral("/api/test/page"), page);
    url()->setText(base() + QStringLiteral("/api/test/page"));
    click(*w, "cmdGET");
    EXPECT_TRUE(content()->toPlainText().contains(QStringLiteral("<h1>500 Internal Server Error</h1>")));

    QByteArray binary;
    for (int i = 0; i < 4096; ++i) binary += char(i % 256);
    binary += "\xff\xfe\xc3\x28\xe2\x82\xef\xb7\x90\xed\xa0\x80";   // invalid, noncharacter, lone surrogate
    sim::Fault raw;
    raw.customBody = binary;
    sim->setFault(QStringLiteral("/api/test/binary"), raw);
    url()->setText(base() + QStringLiteral("/api/test/binary"));
    click(*w, "cmdGET");
    EXPECT_GT(content()->toPlainText().size(), 3000);

    w->show();
    click(*w, "Command5");
    lbl()->clear();
    const QByteArray line(int(api::kMaxAnswerBytes), 'x');
    sim::Fault huge;
    huge.customBody = line;
    sim->setFault(QStringLiteral("/api/test/huge"), huge);
    url()->setText(base() + QStringLiteral("/api/test/huge"));
    click(*w, "cmdGET");
    content()->grab();   // laid out and painted
    QString shown = content()->toPlainText();
    EXPECT_EQ(shown.count(u'\n'), line.size() / control::kConsoleLineChars - 1);
    EXPECT_EQ(shown.remove(u'\n'), QString::fromLatin1(line));
    EXPECT_EQ(lbl()->text(), control::kLinesBrokenNote);
    w->hide();
}

// ---- raw POST

TEST_F(Console, PostAddsPrologAndClosingTagAndKeepsTheContent) {
    logIn();
    const struct {
        QString content, body, result;
    } cases[] = {
        {QStringLiteral("<dataswitch>0</dataswitch>"),
         RequestProlog + QStringLiteral("<dataswitch>0</dataswitch></request>"), QStringLiteral("操作已成功！")},
        {QString(), RequestProlog + QStringLiteral("</request>"), QStringLiteral("操作失败！提交的参数错误！")},
    };
    for (const auto &c : cases) {
        sim->clearLog();
        url()->setText(QStringLiteral(" ") + base() + QStringLiteral("/api/dialup/ mobile-dataswitch"));
        content()->setPlainText(c.content);
        click(*w, "cmdPOST");
        EXPECT_EQ(url()->text(), base() + QStringLiteral("/api/dialup/mobile-dataswitch"));
        EXPECT_EQ(countOf(sim->requests(), "POST", QStringLiteral("/api/dialup/mobile-dataswitch")), 1);
        EXPECT_EQ(bodyOf(sim->requests(), QStringLiteral("/api/dialup/mobile-dataswitch")), c.body);
        EXPECT_EQ(lbl()->text(), c.result);
        EXPECT_EQ(content()->toPlainText(), c.content);
    }
    EXPECT_FALSE(sim->dataSwitch());

    // No "http" test: a URL that cannot be sent ends with the failure message.
    sim->clearLog();
    url()->setText(QStringLiteral("/api/dialup/mobile-dataswitch"));
    click(*w, "cmdPOST");
    EXPECT_EQ(lbl()->text(), api::kPostFailedMessage);
    EXPECT_TRUE(sim->paths().isEmpty());
}

TEST_F(Console, PostAnswerInTheLabelIsPlainText) {
    sim::Fault page;
    page.customBody = "<error><code>999</code><b>bold</b></error>";
    sim->setFault(QStringLiteral("/api/test/post"), page);
    url()->setText(base() + QStringLiteral("/api/test/post"));
    click(*w, "cmdPOST");
    EXPECT_EQ(lbl()->text(), QStringLiteral("<error><code>999</code><b>bold</b></error>"));
    EXPECT_EQ(lbl()->textFormat(), Qt::PlainText);
}

// ---- Clear, double-click

TEST_F(Console, ClearEmptiesTheContentAndADoubleClickTheUrl) {
    url()->setText(QStringLiteral("http://127.0.0.1:1/x"));
    content()->setPlainText(QStringLiteral("text"));
    click(*w, "cmdClear");
    EXPECT_TRUE(content()->toPlainText().isEmpty());
    EXPECT_EQ(url()->text(), QStringLiteral("http://127.0.0.1:1/x"));
    QTest::mouseDClick(url(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
    EXPECT_TRUE(url()->text().isEmpty());
    EXPECT_TRUE(sim->paths().isEmpty());
}

// ---- information views

TEST_F(Console, InformationViews) {
    logIn();
    struct View {
        QPushButton *button;
        QString path;
        bool flattened;
    };
    const View views[] = {
        {child<QPushButton>(*w, "cmdShowInfo"), QStringLiteral("/api/device/information"), true},
        {child<QPushButton>(*w, "cmdShowState"), QStringLiteral("/api/monitoring/status"), false},
        {child<QPushButton>(*w, "cmdShowSignal"), QStringLiteral("/api/device/signal"), false},
    };
    for (const View &v : views) {
        sim->clearLog();
        content()->clear();
        click(v.button);
        EXPECT_EQ(countOf(sim->requests(), "GET", v.path), 1) << v.path.toStdString();
        const QString answer = ApiGet(base() + v.path);
        EXPECT_EQ(content()->toPlainText(), asShown(v.flattened ? FlattenTags(answer) : answer));
        for (QPushButton *b : actionButtons(*w)) EXPECT_TRUE(b->isEnabled());
    }
    click(*w, "cmdShowInfo");
    const QString info = content()->toPlainText();
    EXPECT_TRUE(info.startsWith(QStringLiteral("DeviceName：BRL-X600\nSerialNumber：")));
    EXPECT_FALSE(info.contains(u'<'));
}

TEST_F(Console, InformationViewLogsInFirstAndKeepsTheTextWhenItCannot) {
    click(*w, "cmdShowSignal");
    EXPECT_EQ(countOf(sim->requests(), "POST", QStringLiteral("/api/user/login")), 1);
    EXPECT_TRUE(content()->toPlainText().contains(QStringLiteral("<rsrp>")));

    click(*w, "cmdLogOut");
    sim->setAdminPassword(QStringLiteral("another"));
    sim->clearLog();
    content()->setPlainText(QStringLiteral("kept"));
    click(*w, "cmdShowState");
    EXPECT_EQ(countOf(sim->requests(), "GET", QStringLiteral("/api/monitoring/status")), 0);
    EXPECT_EQ(content()->toPlainText(), QStringLiteral("kept"));
    EXPECT_EQ(lbl()->text(), QStringLiteral("登录失败！密码错误"));
    EXPECT_TRUE(child<QPushButton>(*w, "cmdShowState")->isEnabled());
}

// ---- window width, rate unit

TEST_F(Console, WidthButtonWidensAndNarrowsOnlyTheWidth) {
    const int height = w->height();
    QPushButton *toggle = child<QPushButton>(*w, "Command5");
    EXPECT_EQ(toggle->text(), QStringLiteral(">"));
    click(toggle);
    EXPECT_EQ(w->width(), qRound(15030 / 15.0));
    EXPECT_EQ(w->minimumWidth(), w->maximumWidth());   // still a fixed size
    EXPECT_EQ(toggle->text(), QStringLiteral("<"));
    click(toggle);
    EXPECT_EQ(w->width(), qRound(10290 / 15.0));
    EXPECT_EQ(toggle->text(), QStringLiteral(">"));
    EXPECT_EQ(w->height(), height);
    // Widened, the pane fits in the window.
    click(toggle);
    for (QWidget *c : {static_cast<QWidget *>(content()), child<QWidget>(*w, "cmdShowState")})
        EXPECT_LE(geometryIn(*w, c).right(), w->width()) << c->objectName().toStdString();
}

TEST_F(Console, ClickOnTheDownloadRateSwitchesTheUnitOfTheNextRefresh) {
    QLabel *rate = child<QLabel>(*w, "lblDLRate");
    logIn();
    click(*w, "cmdRefresh");
    EXPECT_EQ(rate->text(), QStringLiteral("1.5MB/s"));
    click(rate);
    EXPECT_EQ(tagOf(rate), QStringLiteral("1"));
    EXPECT_EQ(rate->text(), QStringLiteral("1.5MB/s"));   // the click changes no readout
    click(*w, "cmdRefresh");
    EXPECT_EQ(rate->text(), QStringLiteral("12Mbps"));
    EXPECT_TRUE(shown(*w, "lblULRate").endsWith(QStringLiteral("ps")));
    click(rate);
    EXPECT_EQ(tagOf(rate), QStringLiteral("0"));
    click(*w, "cmdRefresh");
    EXPECT_EQ(rate->text(), QStringLiteral("1.5MB/s"));
    // Any other number counts as bits; a text that is no number as 0.
    for (const auto &[tag, next] : {std::pair{"2", "0"}, std::pair{"x", "1"}, std::pair{"-1", "0"}}) {
        setTag(rate, QLatin1String(tag));
        click(rate);
        EXPECT_EQ(tagOf(rate), QLatin1String(next)) << tag;
    }
}

// The two labels that are pressed like buttons (the download rate, "NetMode-List"): Space,
// Return and Enter while they have the focus, and an assistive tool's press, do what a click
// does; another key, or Space with a modifier, does nothing. Assistive tools see a button named
// by what it does and described by the text it shows; a click leaves the focus where it was.
TEST_F(Console, PressableLabelsArePressedByTheKeyboardAndAssistiveToolsAsByAClick) {
    logIn();
    w->show();
    QApplication::setActiveWindow(w.form.get());
    click(*w, "Command5");   // the console pane, where NetMode-List is
    QLabel *rate = child<QLabel>(*w, "lblDLRate");
    QLabel *list = child<QLabel>(*w, "Label8");
    const QString listText = asShown(ApiGet(base() + api::kNetModeListPath));
    ASSERT_FALSE(listText.isEmpty());

    enum class Way { Click, Space, Return, Enter, Assistive, ShiftSpace, Letter };
    const struct { Way way; bool presses; const char *what; } ways[] = {
        {Way::Click, true, "click"},          {Way::Space, true, "Space"},
        {Way::Return, true, "Return"},        {Way::Enter, true, "keypad Enter"},
        {Way::Assistive, true, "assistive press"}, {Way::ShiftSpace, false, "Shift+Space"},
        {Way::Letter, false, "the letter a"},
    };
    const auto press = [](QLabel *label, Way way) {
        if (way == Way::Click) return click(label);
        if (way == Way::Assistive) {
            QAccessibleInterface *a11y = QAccessible::queryAccessibleInterface(label);
            ASSERT_TRUE(a11y && a11y->actionInterface());
            a11y->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            QCoreApplication::processEvents();   // the press runs once the tool's call has returned
            QCoreApplication::processEvents();
            return;
        }
        label->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(label->hasFocus()) << label->objectName().toStdString();
        switch (way) {
        case Way::Space: QTest::keyClick(label, Qt::Key_Space); break;
        case Way::Return: QTest::keyClick(label, Qt::Key_Return); break;
        case Way::Enter: QTest::keyClick(label, Qt::Key_Enter, Qt::KeypadModifier); break;
        case Way::ShiftSpace: QTest::keyClick(label, Qt::Key_Space, Qt::ShiftModifier); break;
        default: QTest::keyClick(label, Qt::Key_A); break;
        }
    };
    for (const auto &c : ways) {
        SCOPED_TRACE(c.what);
        setTag(rate, QStringLiteral("0"));
        press(rate, c.way);
        EXPECT_EQ(tagOf(rate), c.presses ? QStringLiteral("1") : QStringLiteral("0"));

        content()->clear();
        press(list, c.way);
        EXPECT_EQ(content()->toPlainText(), c.presses ? listText : QString());
    }
    // Pressed by the keyboard, the rate's next refresh shows bits per second as after a click.
    setTag(rate, QStringLiteral("0"));
    rate->setFocus(Qt::TabFocusReason);
    QTest::keyClick(rate, Qt::Key_Space);
    click(*w, "cmdRefresh");
    EXPECT_EQ(rate->text(), QStringLiteral("12Mbps"));

    for (QLabel *label : {rate, list}) {
        QAccessibleInterface *a11y = QAccessible::queryAccessibleInterface(label);
        ASSERT_TRUE(a11y);
        EXPECT_EQ(a11y->role(), QAccessible::Button);
        EXPECT_EQ(a11y->text(QAccessible::Description), label->text());
        EXPECT_TRUE(a11y->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(rate)->text(QAccessible::Name),
              QString::fromUtf8("切换速率单位（字节/秒或比特/秒）"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(list)->text(QAccessible::Name),
              QString::fromUtf8("在控制台中显示网络模式列表"));

    // A click does not take the focus.
    QWidget *address = url();
    address->setFocus();
    click(rate);
    click(list);
    EXPECT_EQ(QApplication::focusWidget(), address);
    w->hide();
}

// "NetMode-List" shows its document in the content box the same way.
TEST_F(Console, NetModeListShowsInTheContentBoxWithLongLinesBroken) {
    sim::Fault line;
    line.customBody = QByteArray(1 << 20, 'y');
    sim->setFault(QStringLiteral("/api/net/net-mode-list"), line);
    w->show();
    click(*w, "Command5");
    click(child<QLabel>(*w, "Label8"));
    content()->grab();
    QString shown = content()->toPlainText();
    EXPECT_EQ(shown.count(u'\n'), (1 << 20) / control::kConsoleLineChars - 1);
    EXPECT_EQ(shown.remove(u'\n'), QString(1 << 20, u'y'));
    EXPECT_EQ(lbl()->text(), control::kLinesBrokenNote);
    w->hide();
}
