// The window as built: its controls, their fixed places, start-up, setFalse/SetTrue, the
// password box and its store, and that it renders (CJK text included).
#include "support/fixtures.h"
#include "widgets/bar.h"
#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A window built straight from start-up (not pointed anywhere); it is never driven.
struct Fresh {
    CountingPasswordStore store;
    QueuedPrompter prompter;
    std::unique_ptr<Form1> form;
    explicit Fresh(std::optional<QString> stored = std::nullopt, QString notice = QString()) {
        store.value = std::move(stored);
        Form1Options o;
        o.passwordStore = &store;
        o.prompter = &prompter;
        o.supportNotice = std::move(notice);
        form = std::make_unique<Form1>(o);
        form->onClose = [] {};
    }
};

QString captionOf(const QWidget *w) {
    if (auto *l = qobject_cast<const QLabel *>(w)) return l->text();
    if (auto *b = qobject_cast<const QAbstractButton *>(w)) return b->text();
    if (auto *g = qobject_cast<const QGroupBox *>(w)) return g->title();
    if (auto *e = qobject_cast<const QLineEdit *>(w)) return e->text();
    if (auto *t = qobject_cast<const QPlainTextEdit *>(w)) return t->toPlainText();
    return QStringLiteral("<no caption>");
}

int rounded(int twips) { return qRound(twips / 15.0); }

} // namespace

TEST(Window, EveryControlHasItsNameCaptionAndTooltip) {
    Fresh f;
    Form1 &w = *f.form;
    struct Row { QWidget *widget; const char *name, *caption, *tooltip; };
    const QString autoHost = tagOf(w.addressArea().Option2[2]);
    const QByteArray autoTip = (QStringLiteral("使用") + autoHost +
                                QStringLiteral("作为登录入口，比较方便，但是处于二级路由下将无法登录！"))
                                   .toUtf8();
    const std::vector<Row> rows = {
        {w.consoleArea().cmdShowSignal, "cmdShowSignal", "显示信号", nullptr},
        {w.refreshArea().cmdRefresh, "cmdRefresh", "刷新", nullptr},
        {w.consoleArea().cmdShowState, "cmdShowState", "显示设备状态", nullptr},
        {w.loginArea().cmdLogin, "cmdLogin", "登录", nullptr},
        {w.bandArea().cmdShowHardwareBand, "cmdShowHardwareBand", "显示设备频段", nullptr},
        {w.bandArea().cmdLockBand, "cmdLockBand", "锁频", nullptr},
        {w.bandArea().cmdUnlock, "cmdUnlock", "解除", nullptr},
        {w.deviceControlArea().cmdReboot, "cmdReboot", "Restart", nullptr},
        {w.deviceControlArea().cmdShutdown, "cmdShutdown", "Shutdown", nullptr},
        {w.consoleArea().cmdPOST, "cmdPOST", "POST", nullptr},
        {w.consoleArea().cmdGET, "cmdGET", "GET", nullptr},
        {w.loginArea().cmdLoginState, "cmdLoginState", "Login State", nullptr},
        {w.loginArea().cmdLogOut, "cmdLogOut", "注销", nullptr},
        {w.consoleArea().cmdShowInfo, "cmdShowInfo", "显示设备信息", nullptr},
        {w.deviceControlArea().cmdSearch, "cmdSearch", "搜索所有网络", nullptr},
        {w.deviceControlArea().cmdAutoRegister, "cmdAutoRegister", "选择首选网络", nullptr},
        {Form1Probe::lbl(w), "lbl", "", nullptr},
        {w.loginArea().Label4, "Label4", "Password", nullptr},
        {w.loginArea().txtPassword, "txtPassword", "", "Brelin管理员登录密码"},
        {w.addressArea().Frame1, "Frame1", "Brelin Login URL", nullptr},
        {w.addressArea().txtHL[0], "txtHL(0)", "192", nullptr},
        {w.addressArea().txtHL[1], "txtHL(1)", "168", nullptr},
        {w.addressArea().txtHL[2], "txtHL(2)", "8", nullptr},
        {w.addressArea().txtHL[3], "txtHL(3)", "1", nullptr},
        {w.addressArea().Option2[1], "Option2(1)", "    .    .    .", nullptr},
        {w.addressArea().Option2[2], "Option2(2)", "Auto URL", autoTip.constData()},
        {w.loginArea().Frame2, "Frame2", "LoginMode", nullptr},
        {w.loginArea().Option3[0], "Option3(0)", "Old", "某些少数设备，例如MX310，需要使用旧方法登录"},
        {w.loginArea().Option3[1], "Option3(1)", "New", "推荐大部分设备使用该方法登录"},
        {w.loginArea().Option3[2], "Option3(2)", "Web", "适用于各种老版UI设备登录"},
        {w.refreshArea().Check1, "Check1", "自动刷新", nullptr},
        {w.deviceControlArea().chkDataSwitch, "chkDataSwitch", "启用", nullptr},
        {w.deviceControlArea().Label33, "Label33", "蜂窝数据：", nullptr},
        {w.consoleArea().txtURL, "txtURL", "", nullptr},
        {w.consoleArea().txtPOST, "txtPOST", "", nullptr},
        {w.consoleArea().cmdClear, "cmdClear", "Clear", nullptr},
        {w.consoleArea().Command5, "Command5", ">", nullptr},
        {w.consoleArea().Label22, "Label22", "Title:", nullptr},
        {w.consoleArea().Label29, "Label29", "Content:", nullptr},
        {w.bandArea().Label8, "Label8", "NetMode-List", nullptr},
        {w.bandArea().Label21, "Label21", "Net Mode", nullptr},
        {w.signalArea().Label1, "Label1", "RSRP", nullptr},
        {w.signalArea().Label23, "Label23", "RSRQ", nullptr},
        {w.signalArea().Label3, "Label3", "SINR", nullptr},
        {w.signalArea().Label15, "Label15", "RSSI", nullptr},
        {w.signalArea().Label27, "Label27", "PUSCH/PUCCH TxPower", nullptr},
        {w.signalArea().Label30, "Label30", "PDSCH MCS", nullptr},
        {w.signalArea().Label31, "Label31", "PUSCH MCS", nullptr},
        {w.cellArea().Label5, "Label5", "PLMN", nullptr},
        {w.cellArea().Label7, "Label7", "Band", nullptr},
        {w.cellArea().lARFCN, "lARFCN", "EARFCN", nullptr},
        {w.cellArea().Label25, "Label25", "DL Freq", nullptr},
        {w.cellArea().Label2, "Label2", "UL Freq", nullptr},
        {w.cellArea().lPCI, "lPCI", "PCI", nullptr},
        {w.cellArea().Label11, "Label11", "ECellID", nullptr},
        {w.cellArea().Label9, "Label9", "TAC", nullptr},
        {w.cellArea().Label13, "Label13", "Band Width", nullptr},
        {w.cellArea().Label17, "Label17", "Neighbor PCI", nullptr},
        {w.cellArea().Label34, "Label34", "RRC State", nullptr},
        {w.cellArea().Label32, "Label32", "TDD Config", nullptr},
        {w.trafficArea().lblType, "lblType", "N/A", nullptr},
        {w.trafficArea().lblOpeatorName, "lblOpeatorName", "Unknown", nullptr},
        {w.trafficArea().Label24, "Label24", "NetType", nullptr},
        {w.trafficArea().Label28, "Label28", "Primary DNS", nullptr},
        {w.trafficArea().Label26, "Label26", "Secondary DNS", nullptr},
        {w.trafficArea().Label37, "Label37", "Cur Time", nullptr},
        {w.trafficArea().Label35, "Label35", "Total Time", nullptr},
        {w.trafficArea().lblCDL, "lblCDL", "Cur DL", nullptr},
        {w.trafficArea().lblCUL, "lblCUL", "Cur UL", nullptr},
        {w.trafficArea().lblTDL, "lblTDL", "Total DL", nullptr},
        {w.trafficArea().lblTUL, "lblTUL", "Total UL", nullptr},
        {w.trafficArea().lblDL, "lblDL", "UL Rate", nullptr},
        {w.trafficArea().lblUL, "lblUL", "DL Rate", nullptr},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NE(r.widget, nullptr);
        EXPECT_EQ(r.widget->objectName(), QLatin1String(r.name));
        EXPECT_EQ(r.widget->parentWidget() == &w || r.widget->window() == &w, true);
        EXPECT_EQ(captionOf(r.widget), QString::fromUtf8(r.caption));
        EXPECT_EQ(r.widget->toolTip(), r.tooltip ? QString::fromUtf8(r.tooltip) : QString());
    }

    // Value labels start at "0".
    for (QLabel *value : {w.cellArea().lblPLMN, w.cellArea().lblBand, w.cellArea().lblARFCN, w.cellArea().lblDLFreq, w.cellArea().lblULFreq, w.cellArea().lblPCI,
                          w.cellArea().lblCI, w.cellArea().lblTAC, w.cellArea().lblBW, w.cellArea().lblNei, w.cellArea().lblRRC, w.cellArea().lblTDD,
                          w.trafficArea().lblNetWorkType, w.trafficArea().lblDNS1, w.trafficArea().lblDNS2, w.trafficArea().lblCurrentTime,
                          w.trafficArea().lblTotalTime, w.trafficArea().lblCurrentDL, w.trafficArea().lblCurrentUL, w.trafficArea().lblTotalDL,
                          w.trafficArea().lblTotalUL, w.trafficArea().lblDLRate, w.trafficArea().lblULRate}) {
        SCOPED_TRACE(value->objectName().toStdString());
        EXPECT_TRUE(value->objectName().startsWith(QLatin1String("lbl")));
        EXPECT_EQ(value->text(), QStringLiteral("0"));
    }

    // Network-mode options: caption, code, tooltip.
    const struct { const char *caption, *code; } modes[] = {
        {"Auto", "00"},  {"GSM", "01"},      {"3G", "02"},      {"LTE", "03"},
        {"3G->GSM", "0201"}, {"LTE->GSM", "0301"}, {"LTE->3G", "0302"}, {"EV-DO->1x", "0407"},
        {"3G->4G", "0203"},  {"1x", "04"},         {"EV-DO", "07"}};
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(w.bandArea().Option1[i]->objectName(), QStringLiteral("Option1(%1)").arg(i));
        EXPECT_EQ(w.bandArea().Option1[i]->text(), QLatin1String(modes[i].caption));
        EXPECT_EQ(tagOf(w.bandArea().Option1[i]), QLatin1String(modes[i].code));
        EXPECT_EQ(w.bandArea().Option1[i]->toolTip(),
                  i == 2 ? QStringLiteral("这里的3G包括了WCDMA和TD-SCDMA") : QString());
    }

    // The Auto URL entry's tag is a host name (its tooltip, checked above, names it).
    EXPECT_FALSE(autoHost.isEmpty());
    EXPECT_FALSE(autoHost.contains(QLatin1Char('/')));

    // Tags and the masked password box.
    EXPECT_EQ(tagOf(w.consoleArea().txtPOST), RequestProlog);
    EXPECT_EQ(RequestProlog.size(), 47);
    EXPECT_EQ(tagOf(w.trafficArea().lblDLRate), QStringLiteral("0"));
    EXPECT_EQ(w.loginArea().txtPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Form1Probe::lbl(w)->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(w.bandArea().Option1[0]->palette().color(QPalette::WindowText), QColor(64, 64, 64));
    EXPECT_TRUE(w.bandArea().Option1[0]->font().bold());
    EXPECT_DOUBLE_EQ(w.bandArea().Option1[0]->font().pointSizeF(), 10.5);
    EXPECT_DOUBLE_EQ(w.bandArea().Label21->font().pointSizeF(), 14.25);
    for (QPushButton *b : w.actionButtons()) EXPECT_EQ(b->cursor().shape(), Qt::PointingHandCursor);
}

TEST(Window, FixedPlacesInPixels) {
    Fresh f;
    Form1 &w = *f.form;
    EXPECT_EQ(w.size(), QSize(680, 441));
    EXPECT_EQ(w.minimumSize(), w.maximumSize());   // fixed

    struct Place { QWidget *widget; int left, top, width, height; };   // twips; -1: any
    std::vector<Place> places = {
        {w.signalArea().barRSSI, 720, 600, 975, 255},     {w.signalArea().barRSRP, 1800, 600, 975, 255},
        {w.signalArea().barRSRQ, 2880, 600, 975, 255},    {w.signalArea().barSINR, 3960, 600, 975, 255},
        {w.signalArea().barPUSCH, 2400, 1320, 1215, 255}, {w.signalArea().barPUCCH, 3720, 1320, 1215, 255},
        {w.signalArea().barDLMCS, 1200, 1680, 615, 255},  {w.signalArea().barDLMCS2, 1845, 1680, 615, 255},
        {w.signalArea().barULMCS, 3720, 1680, 1215, 255}, {w.trafficArea().barBattery, 3960, 60, 735, 255},
        {w.signalArea().Shape1[1], 60, 180, 75, 135},     {w.signalArea().Shape1[2], 180, 135, 75, 180},
        {w.signalArea().Shape1[3], 300, 90, 75, 225},     {w.signalArea().Shape1[4], 420, 45, 75, 270},
        {w.bandArea().Label21, 8640, 2400, -1, -1},
        {w.consoleArea().Label22, 10320, 120, -1, -1},     {w.consoleArea().txtURL, 10320, 480, 4575, -1},
        {w.consoleArea().Label29, 10320, 840, -1, -1},     {w.consoleArea().txtPOST, 10320, 1200, 4575, 3855},
        {w.consoleArea().cmdGET, 10335, 5160, -1, -1},     {w.consoleArea().cmdPOST, 10920, 5160, -1, -1},
        {w.consoleArea().cmdClear, 11655, 5160, -1, -1},   {w.bandArea().Label8, 13080, 5160, -1, -1},
        {w.consoleArea().cmdShowSignal, 10320, 5520, -1, -1}, {w.consoleArea().cmdShowInfo, 11520, 5520, -1, -1},
        {w.consoleArea().cmdShowState, 13200, 5520, -1, -1},  {w.consoleArea().Command5, 9960, 5760, 255, 255},
    };
    const int option1[][2] = {{8400, 2760}, {9240, 2760}, {8400, 3000}, {9000, 3000},
                              {8400, 3240}, {8400, 3480}, {8400, 3720}, {8400, 4200},
                              {-1, -1},     {8400, 3960}, {9120, 3960}};
    for (int i = 0; i < 11; ++i)
        if (option1[i][0] >= 0) places.push_back({w.bandArea().Option1[i], option1[i][0], option1[i][1], -1, 300});
    for (const Place &p : places) {
        SCOPED_TRACE(p.widget->objectName().toStdString());
        const QRect g = p.widget->geometry();
        EXPECT_EQ(g.x(), rounded(p.left));
        EXPECT_EQ(g.y(), rounded(p.top));
        if (p.width >= 0) {
            EXPECT_EQ(g.width(), rounded(p.width));
        }
        if (p.height >= 0) {
            EXPECT_EQ(g.height(), rounded(p.height));
        }
    }

    // The options side by side do not run into each other nor out of the window.
    for (auto [a, b] : {std::pair{0, 1}, {2, 3}, {9, 10}})
        EXPECT_LE(w.bandArea().Option1[a]->geometry().right(), w.bandArea().Option1[b]->x());
    for (int i = 0; i < 11; ++i) {
        if (i != 8) {
            EXPECT_LE(w.bandArea().Option1[i]->geometry().right(), 680);
        }
    }
    // Option 8 has no place: beyond even the widened window (15030 twips).
    EXPECT_GE(w.bandArea().Option1[8]->x(), rounded(15030));

    // The console pane lies beyond the narrow client area.
    for (QWidget *c : {static_cast<QWidget *>(w.consoleArea().txtURL), static_cast<QWidget *>(w.consoleArea().txtPOST),
                       static_cast<QWidget *>(w.consoleArea().cmdGET), static_cast<QWidget *>(w.consoleArea().cmdShowInfo)})
        EXPECT_GE(c->x(), 680);
}

TEST(Window, NothingElseOverlapsInTheNarrowWindow) {
    Fresh f;
    Form1 &w = *f.form;
    // Direct children inside the client area; the band area (left of the console, right of
    // 5160 twips, above 5700 twips) holds only the band controls (their own layout is tested
    // with the bands).
    QList<QWidget *> inside;
    for (QWidget *c : w.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (QRect(0, 0, 680, 441).intersects(c->geometry())) inside << c;
    const QRect bandArea(rounded(5160), 0, 680 - rounded(5160), rounded(5700));
    const bands::BandArea &band = w.bandArea();
    const auto ofBands = [&band](const QWidget *c) {
        for (const char *prefix : {"Option1(", "chkBand(", "chkLTE("})
            if (c->objectName().startsWith(QLatin1String(prefix))) return true;
        for (const QWidget *b : std::initializer_list<const QWidget *>{
                 band.cmdAll, band.Label6, band.Label10, band.Label12, band.Label18, band.Label19,
                 band.Label21})
            if (c == b) return true;
        return false;
    };
    for (QWidget *c : inside) {
        if (!ofBands(c)) {
            EXPECT_FALSE(bandArea.intersects(c->geometry())) << c->objectName().toStdString();
        }
    }
    for (int i = 0; i < inside.size(); ++i)
        for (int j = i + 1; j < inside.size(); ++j) {
            const QRect a = inside[i]->geometry(), b = inside[j]->geometry();
            // The bars' own captions sit inside them; lines are decoration.
            if (qobject_cast<QFrame *>(inside[i]) && inside[i]->objectName().startsWith("Line")) continue;
            if (qobject_cast<QFrame *>(inside[j]) && inside[j]->objectName().startsWith("Line")) continue;
            // The band controls sit on rows 240 twips apart, taller than that, as designed.
            if (ofBands(inside[i]) && ofBands(inside[j])) continue;
            EXPECT_FALSE(a.intersects(b)) << inside[i]->objectName().toStdString() << " overlaps "
                                          << inside[j]->objectName().toStdString();
        }
}

TEST(Window, StartUpState) {
    Fresh f;
    Form1 &w = *f.form;
    EXPECT_EQ(w.deviceBaseUrl(), QStringLiteral("http://192.168.8.1"));
    EXPECT_EQ(w.networkModeCode(), QStringLiteral("00"));
    EXPECT_TRUE(Form1Probe::passwordSaveEnabled(w));
    EXPECT_FALSE(Form1Probe::bandsLoaded(w));
    EXPECT_FALSE(Form1Probe::caretToEndOnFocus(w));

    const QString version = QStringLiteral("%1.%2.%3")
                                .arg(BRELIN_VERSION_MAJOR).arg(BRELIN_VERSION_MINOR)
                                .arg(BRELIN_VERSION_PATCH);
    EXPECT_EQ(Form1::versionText(), version);
    const QString head = QStringLiteral("Brelin monitor ") + version;
    EXPECT_TRUE(w.caption().startsWith(head)) << w.caption().toStdString();
    ASSERT_GT(w.caption().size(), head.size());   // a support notice follows ...
    EXPECT_NE(w.caption().at(head.size()), QLatin1Char(' '));   // ... with no blank before it
    EXPECT_EQ(w.windowTitle(), w.caption());
    EXPECT_EQ(w.captionPrefix(), w.caption());

    for (QWidget *c : {static_cast<QWidget *>(w.consoleArea().cmdPOST), static_cast<QWidget *>(w.consoleArea().cmdGET),
                       static_cast<QWidget *>(w.consoleArea().cmdClear)})
        EXPECT_FALSE(c->isHidden()) << c->objectName().toStdString();
    for (QPushButton *b : w.actionButtons())
        EXPECT_EQ(b->isEnabled(), b != w.bandArea().cmdLockBand) << b->objectName().toStdString();

    EXPECT_TRUE(w.addressArea().Option2[1]->isChecked());
    EXPECT_TRUE(w.loginArea().Option3[1]->isChecked());
    for (QRadioButton *o : w.bandArea().Option1) {
        EXPECT_FALSE(o->isEnabled());
        EXPECT_FALSE(o->isChecked());
    }
    EXPECT_FALSE(w.deviceControlArea().chkDataSwitch->isEnabled());
    EXPECT_FALSE(w.refreshArea().Check1->isChecked());
    EXPECT_TRUE(w.trafficArea().barBattery->isHidden());
    EXPECT_TRUE(w.trafficArea().picCharge->isHidden());
    ASSERT_FALSE(w.trafficArea().picCharge->pixmap().isNull());
    EXPECT_EQ(w.trafficArea().picCharge->pixmap().size(), QSize(10, 19));
    EXPECT_FALSE(w.refreshArea().Timer1->isActive());
    EXPECT_EQ(w.refreshArea().Timer1->interval(), 100);
    EXPECT_EQ(Form1Probe::webBrowser(w), nullptr);   // made by the first web login
}

TEST(Window, CaptionCarriesTheGivenNotice) {
    Fresh f(std::nullopt, QStringLiteral("【演示：模拟设备】"));
    EXPECT_EQ(f.form->caption(),
              QStringLiteral("Brelin monitor ") + Form1::versionText() + QStringLiteral("【演示：模拟设备】"));
}

TEST(Window, SetFalseAndSetTrue) {
    for (bool bandsLoaded : {false, true}) {
        SCOPED_TRACE(bandsLoaded);
        Fresh f;
        Form1 &w = *f.form;
        w.deviceControlArea().chkDataSwitch->setEnabled(true);
        for (QRadioButton *o : w.bandArea().Option1) o->setEnabled(true);
        QList<QWidget *> untouched = {w.consoleArea().cmdClear, w.consoleArea().Command5, w.refreshArea().Check1, w.deviceControlArea().chkDataSwitch,
                                      w.loginArea().txtPassword, w.consoleArea().txtURL, w.consoleArea().txtPOST};
        for (QLineEdit *box : w.addressArea().txtHL) untouched << box;
        for (QRadioButton *o : w.bandArea().Option1) untouched << o;
        untouched << w.addressArea().Option2[1] << w.addressArea().Option2[2] << w.loginArea().Option3[0] << w.loginArea().Option3[1] << w.loginArea().Option3[2];

        // Pending events are processed once, after the buttons have changed.
        bool ranDuringSetFalse = false;
        QTimer::singleShot(0, &w, [&] { ranDuringSetFalse = !w.refreshArea().cmdRefresh->isEnabled(); });
        w.setFalse();
        EXPECT_TRUE(ranDuringSetFalse);
        for (QPushButton *b : w.actionButtons()) EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        for (QWidget *c : untouched) EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();

        Form1Probe::setBandsLoaded(w, bandsLoaded);
        std::optional<bool> lockDuringEvents, refreshDuringEvents;
        QTimer::singleShot(0, &w, [&] {
            lockDuringEvents = w.bandArea().cmdLockBand->isEnabled();
            refreshDuringEvents = w.refreshArea().cmdRefresh->isEnabled();
        });
        w.SetTrue();
        EXPECT_EQ(refreshDuringEvents, std::optional<bool>(true));
        EXPECT_EQ(lockDuringEvents, std::optional<bool>(false));   // cmdLockBand comes last
        for (QPushButton *b : w.actionButtons())
            EXPECT_EQ(b->isEnabled(), b != w.bandArea().cmdLockBand || bandsLoaded) << b->objectName().toStdString();
    }
}

TEST(Window, PasswordFromTheStoreIsNotWrittenBack) {
    {
        Fresh f(QStringLiteral(" 管理员 pw "));
        EXPECT_EQ(f.form->loginArea().txtPassword->text(), QStringLiteral(" 管理员 pw "));   // unchanged
        EXPECT_EQ(f.store.loads, 1);
        EXPECT_EQ(f.store.saves, 0);
    }
    {
        Fresh f;   // nothing stored: the box stays empty, not an error
        EXPECT_EQ(f.form->loginArea().txtPassword->text(), QString());
        EXPECT_EQ(f.store.saves, 0);
        EXPECT_TRUE(f.prompter.notices.isEmpty());
    }
}

TEST(Window, TypedPasswordIsSavedTrimmedOnEveryKeystroke) {
    auto sim = startSim();
    TestWindow w = makeWindow(*sim, QString());
    QTest::keyClicks(w->loginArea().txtPassword, QStringLiteral(" ab "));
    EXPECT_EQ(w->loginArea().txtPassword->text(), QStringLiteral(" ab "));   // the box keeps the blanks
    EXPECT_EQ(w.store->value, std::optional<QString>(QStringLiteral("ab")));
    EXPECT_EQ(w.store->saves, 4);
    EXPECT_TRUE(sim->requests().isEmpty());
    // Only blanks (U+0020) go: a tab or an ideographic space is part of the password.
    w->loginArea().txtPassword->setText(QStringLiteral(" \tpw\u3000 "));
    EXPECT_EQ(w.store->value, std::optional<QString>(QStringLiteral("\tpw\u3000")));
}

namespace {
// A store whose last write takes a while, as the keyring's can: flushing it processes events.
class SlowFlushStore : public CountingPasswordStore {
public:
    void flush(int) override { QTest::qWait(350); }
};
} // namespace

TEST(Window, ClosingStopsAutoRefreshBeforeWaitingForTheStore) {
    auto sim = startSim();
    SlowFlushStore store;
    QueuedPrompter prompter;
    Form1Options o;
    o.passwordStore = &store;
    o.prompter = &prompter;
    Form1 w(o);
    w.onClose = [] {};
    w.setDeviceBaseUrl(sim->baseUrl());
    w.loginArea().txtPassword->setText(QStringLiteral("admin"));
    w.refreshArea().Check1->setChecked(true);   // a refresh, then the timer
    ASSERT_TRUE(w.refreshArea().Timer1->isActive());
    sim->clearLog();
    w.close();
    EXPECT_FALSE(w.refreshArea().Timer1->isActive());
    EXPECT_TRUE(sim->requests().isEmpty());   // no tick ran inside the close
}

TEST(Window, RendersWithChineseGlyphs) {
    Fresh f;
    Form1 &w = *f.form;
    const QImage whole = w.grab().toImage();
    ASSERT_EQ(whole.size(), QSize(680, 441));

    Form1Probe::lbl(w)->setText(QStringLiteral("操作已成功！"));
    EXPECT_TRUE(QFontMetrics(Form1Probe::lbl(w)->font()).inFont(QChar(0x64CD)));   // 操
    const QImage label = Form1Probe::lbl(w)->grab().toImage();
    int inked = 0;
    for (int y = 0; y < label.height(); ++y)
        for (int x = 0; x < label.width(); ++x) {
            const QColor c = label.pixelColor(x, y);
            if (c.red() < 100 && c.green() < 100 && c.blue() > 150) ++inked;   // blue text
        }
    EXPECT_GT(inked, 60);

    // A Chinese button caption renders as well.
    const QImage button = w.bandArea().cmdShowHardwareBand->grab().toImage();
    int dark = 0;
    for (int y = 0; y < button.height(); ++y)
        for (int x = 0; x < button.width(); ++x)
            if (qGray(button.pixel(x, y)) < 90) ++dark;
    EXPECT_GT(dark, 60);
}
