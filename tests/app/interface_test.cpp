// The window as owners who do not read Chinese, use the keyboard or an assistive tool meet it:
// its texts in English, Tab through every control in reading order, a name on every control
// that takes the focus, and a second start that brings the running window forward.
#include "language/language.h"
#include "app/raise.h"
#include "support/fixtures.h"
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

namespace {

const QString kBuiltTranslations = QStringLiteral(BRELIN_BUILT_TRANSLATIONS_DIR);

// Chinese characters and the CJK punctuation and full-width forms that go with them.
bool hasChinese(const QString &text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3000 && u <= 0x303F) || (u >= 0xFF00 && u <= 0xFFEF))
            return true;
    }
    return false;
}

// Every text a control shows or gives an assistive tool, by the control's name.
QList<std::pair<QString, QString>> textsOf(const QWidget &window) {
    QList<std::pair<QString, QString>> texts;
    QList<QWidget *> widgets = window.findChildren<QWidget *>();
    widgets.prepend(const_cast<QWidget *>(&window));
    for (QWidget *w : widgets) {
        const QString name = w->objectName();
        if (auto *label = qobject_cast<QLabel *>(w)) texts.append({name, label->text()});
        if (auto *button = qobject_cast<QAbstractButton *>(w)) texts.append({name, button->text()});
        if (auto *group = qobject_cast<QGroupBox *>(w)) texts.append({name, group->title()});
        texts.append({name, w->toolTip()});
        if (w->isWindow()) texts.append({name, w->windowTitle()});
        if (QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w)) {
            texts.append({name, a->text(QAccessible::Name)});
            texts.append({name, a->text(QAccessible::Description)});
        }
    }
    return texts;
}

struct English {
    English() { EXPECT_TRUE(language::install(QStringLiteral("en"), {kBuiltTranslations})); }
    ~English() {
        for (QTranslator *t : QCoreApplication::instance()->findChildren<QTranslator *>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }
};

class Interface : public testing_support::SimTest {};

// In English no control holds a Chinese character, before and after a refresh (the operator's
// name is the device's text and stays as the device gives it).
TEST_F(Interface, EnglishWindowHoldsNoChinese) {
    const English english;
    TestWindow w = makeWindow(*sim);
    for (const auto &[name, text] : textsOf(*w))
        EXPECT_FALSE(hasChinese(text)) << name.toStdString() << ": " << text.toStdString();
    click(*w, QStringLiteral("cmdRefresh"));
    click(*w, QStringLiteral("cmdLoginState"));
    EXPECT_EQ(shown(*w, QStringLiteral("lbl")), QStringLiteral("Logged in!"));
    for (const auto &[name, text] : textsOf(*w)) {
        const bool deviceText = name == QLatin1String("lblOpeatorName");
        EXPECT_TRUE(deviceText || !hasChinese(text)) << name.toStdString() << ": " << text.toStdString();
    }
    EXPECT_EQ(shown(*w, QStringLiteral("cmdRefresh")), QStringLiteral("Refresh"));
    EXPECT_EQ(shown(*w, QStringLiteral("Label21")), QStringLiteral("Net Mode"));
}

// Without a translation (a Chinese desktop, C or POSIX) every caption is the design's.
TEST_F(Interface, SourceLanguageShowsTheDesignsCaptions) {
    TestWindow w = makeWindow(*sim);
    const std::pair<const char *, const char *> captions[] = {
        {"cmdShowSignal", "显示信号"}, {"cmdRefresh", "刷新"}, {"cmdShowState", "显示设备状态"},
        {"cmdLogin", "登录"}, {"cmdShowHardwareBand", "显示设备频段"}, {"cmdLockBand", "锁频"},
        {"cmdUnlock", "解除"}, {"cmdReboot", "Restart"}, {"cmdShutdown", "Shutdown"},
        {"cmdPOST", "POST"}, {"cmdGET", "GET"}, {"cmdLoginState", "Login State"},
        {"cmdLogOut", "注销"}, {"cmdShowInfo", "显示设备信息"}, {"cmdSearch", "搜索所有网络"},
        {"cmdAutoRegister", "选择首选网络"}, {"cmdAll", "全不选"}, {"Check1", "自动刷新"},
        {"chkDataSwitch", "启用"}, {"Label33", "蜂窝数据："}, {"Label4", "Password"},
        {"Label22", "Title:"}, {"Label29", "Content:"}, {"Command5", ">"}, {"cmdClear", "Clear"},
        {"Label21", "Net Mode"}, {"Label8", "NetMode-List"}, {"lblOpeatorName", "Unknown"},
    };
    for (const auto &[name, caption] : captions)
        EXPECT_EQ(shown(*w, QLatin1String(name)), QString::fromUtf8(caption)) << name;
    EXPECT_EQ(child<QLineEdit>(*w, QStringLiteral("txtPassword"))->toolTip(), QString::fromUtf8("Brelin管理员登录密码"));
    EXPECT_TRUE(w->caption().startsWith(QStringLiteral("Brelin monitor ") + Form1::versionText() +
                                        QString::fromUtf8("【")));
    EXPECT_FALSE(w->windowIcon().isNull());
}

// The names of the controls Tab visits from the password box until it comes back.
QStringList tabWalk(QWidget &, QWidget *start) {
    QStringList names;
    start->setFocus();
    for (int i = 0; i < 400; ++i) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus) break;
        names << focus->objectName();
        QTest::keyClick(focus, Qt::Key_Tab);
        if (QApplication::focusWidget() == start) break;
    }
    return names;
}

// Tab visits every control in reading order and comes back; the collapsed console's controls
// are out of the chain until ">" opens it; every control that takes the focus has a name.
TEST_F(Interface, TabWalksEveryControlInReadingOrder) {
    TestWindow w = makeWindow(*sim);
    w->show();
    QApplication::setActiveWindow(w.form.get());
    click(*w, QStringLiteral("cmdRefresh"));   // the bands and the data switch become usable
    auto *password = child<QLineEdit>(*w, QStringLiteral("txtPassword"));

    const QStringList narrow = tabWalk(*w, password);
    for (const char *console : {"txtURL", "txtPOST", "cmdGET", "cmdPOST", "cmdShowInfo", "Label8"})
        EXPECT_FALSE(narrow.contains(QLatin1String(console))) << console;

    click(*w, QStringLiteral("Command5"));
    const QStringList walk = tabWalk(*w, password);
    for (QPushButton *b : actionButtons(*w))
        EXPECT_TRUE(walk.contains(b->objectName())) << b->objectName().toStdString();
    for (const char *box : {"Check1", "chkCsv", "chkDataSwitch", "chkLTE(0)", "chkBand(7)"})
        EXPECT_TRUE(walk.contains(QLatin1String(box))) << box;
    // A group of options is one stop (the arrow keys move within it), as everywhere in Qt.
    for (const char *group : {"Option1(", "Option2(", "Option3("})
        EXPECT_EQ(walk.filter(QLatin1String(group)).size(), 1) << group;
    // Reading order: the top, the band area, the login row, the address, the action rows, the console.
    const QStringList expected = {"txtPassword", "cmdLogin", "cmdLogOut", "cmdLoginState", "Option2(1)",
                                  "txtHL(0)", "txtHL(1)", "txtHL(2)", "txtHL(3)", "cmdRefresh", "cmdShowHardwareBand",
                                  "cmdLockBand", "cmdUnlock", "cmdSearch", "cmdAutoRegister", "cmdReboot",
                                  "cmdShutdown", "Command5", "txtURL", "txtPOST", "cmdGET", "cmdPOST",
                                  "cmdClear", "Label8", "cmdShowSignal", "cmdShowInfo", "cmdShowState",
                                  "Check1", "chkCsv", "cmdHistory", "chkDataSwitch", "lblDLRate"};
    qsizetype at = -1;
    for (const QString &name : expected) {
        const qsizetype next = walk.indexOf(name);
        EXPECT_GT(next, at) << name.toStdString();
        at = next;
    }
    EXPECT_LT(walk.indexOf(QStringLiteral("lblDLRate")), walk.indexOf(QStringLiteral("chkBand(7)")));
    EXPECT_LT(walk.indexOf(walk.filter(QStringLiteral("Option1(")).value(0)), walk.indexOf(QStringLiteral("cmdAll")));

    for (const QString &name : walk) {
        QWidget *control = child(*w, name);
        const QString accessibleName = QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name);
        EXPECT_FALSE(accessibleName.trimmed().isEmpty()) << name.toStdString();
    }
    const auto nameOf = [&](const char *control) {
        return QAccessible::queryAccessibleInterface(child(*w, QLatin1String(control)))->text(QAccessible::Name);
    };
    EXPECT_EQ(nameOf("txtHL(0)"), QString::fromUtf8("设备地址，第 1 段"));
    EXPECT_EQ(nameOf("txtHL(3)"), QString::fromUtf8("设备地址，第 4 段"));
    EXPECT_FALSE(nameOf("txtPassword").isEmpty());

    // The content box passes Tab on instead of taking it as text.
    auto *content = child<QPlainTextEdit>(*w, QStringLiteral("txtPOST"));
    content->setPlainText(QStringLiteral("<x/>"));
    content->setFocus();
    QTest::keyClick(content, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("cmdGET"));
    EXPECT_EQ(content->toPlainText(), QStringLiteral("<x/>"));

    // Space on a focused action button presses it.
    auto *state = child<QPushButton>(*w, QStringLiteral("cmdLoginState"));
    state->setFocus();
    QTest::keyClick(state, Qt::Key_Space);
    EXPECT_FALSE(shown(*w, QStringLiteral("lbl")).isEmpty());

    click(*w, QStringLiteral("Command5"));   // narrow again: out of the chain again
    const QStringList narrowAgain = tabWalk(*w, password);
    EXPECT_FALSE(narrowAgain.contains(QStringLiteral("txtURL")));
    EXPECT_FALSE(narrowAgain.contains(QStringLiteral("Label8")));
    EXPECT_TRUE(narrowAgain.contains(QStringLiteral("lblDLRate")));
}

// A second start rings the running window's socket beside the lock, saying what it wanted.
TEST(SecondStart, AsksTheRunningWindowToComeForward) {
    QTemporaryDir folder;
    EXPECT_FALSE(instance::askRunning(folder.path(), instance::Request::Raise));   // no one listens
    instance::RaiseListener listener;
    ASSERT_TRUE(listener.listen(folder.path()));
    QSignalSpy asked(&listener, &instance::RaiseListener::asked);
    EXPECT_TRUE(instance::askRunning(folder.path(), instance::Request::Raise));
    EXPECT_TRUE(instance::askRunning(folder.path(), instance::Request::RaiseForDemo));
    ASSERT_TRUE(asked.wait(2000) || asked.size() > 0);
    while (asked.size() < 2 && asked.wait(2000)) {}
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0][0].value<instance::Request>(), instance::Request::Raise);
    EXPECT_EQ(asked[1][0].value<instance::Request>(), instance::Request::RaiseForDemo);

    // The running window comes forward; the demo's start is told that it runs already.
    auto sim = startSim();
    TestWindow w = makeWindow(*sim);
    w->showMinimized();
    w->comeForward(true);
    EXPECT_FALSE(w->isMinimized());
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(w.prompter->notices.size(), 1);
    w->comeForward(false);
    EXPECT_EQ(w.prompter->notices.size(), 1);
}

} // namespace
