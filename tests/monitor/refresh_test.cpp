// The full refresh, the periodic tick and the display modes, end to end against the
// simulated device.
#include "api/http.h"
#include "api/paths.h"
#include "auth/session.h"
#include "history/events.h"
#include "history/recorder.h"
#include <QAccessible>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>
#include "support/fixtures.h"
#include "widgets/bar.h"
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

std::string s(const QString &t) { return t.toStdString(); }

int count(const QStringList &paths, const QString &path) {
    return int(paths.count(QStringLiteral("GET ") + path));
}

// A bar of the signal icon shows filled: its inside, as drawn, is black.
bool black(QFrame *shape) {
    const QImage drawn = shape->grab().toImage();
    return drawn.pixelColor(drawn.width() / 2, drawn.height() / 2) == QColor(Qt::black);
}

struct Thresholds {
    short r4, r3, r2, r1;
    bool operator==(const Thresholds &o) const {
        return r4 == o.r4 && r3 == o.r3 && r2 == o.r2 && r1 == o.r1;
    }
};
Thresholds thresholdsOf(const Bar *b) { return {b->R4(), b->R3(), b->R2(), b->R1()}; }

// The window on a still simulator, the bands taken as read.
class Monitor : public StillWindowTest {
protected:
    // Logged in, data box read: a refresh then makes only the monitoring requests.
    void settle() {
        click(*w, "cmdRefresh");
        sim->clearLog();
    }
    // Ticks "自动刷新" with a click.
    void tickAutoRefresh() { click(*w, "Check1"); }
    QTimer *timer() const { return child<QTimer>(*w, "Timer1"); }
};

} // namespace

// ---- the full refresh

// The login state first and last; between them the five reads, which go out together (all of
// them reach the device before the window shows any answer) and are shown in their order.
TEST_F(Monitor, LoggedInRefreshRequestsInOrder) {
    settle();
    sim->setDeviceName(QStringLiteral("BRL-NEW"));
    for (const QString &path : {api::kInformationPath, api::kPlmnPath, api::kTrafficPath, api::kStatusPath,
                                api::kSignalPath}) {
        sim::Fault slow;
        slow.delayMs = 150;
        sim->setFault(path, slow);
    }
    const QStringList reads{QStringLiteral("GET /api/device/information"),
                            QStringLiteral("GET /api/net/current-plmn"),
                            QStringLiteral("GET /api/monitoring/traffic-statistics"),
                            QStringLiteral("GET /api/monitoring/status"),
                            QStringLiteral("GET /api/device/signal")};
    bool allSentBeforeAnyShown = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const QStringList log = sim->paths();
        const bool all = std::all_of(reads.begin(), reads.end(), [&](const QString &r) { return log.contains(r); });
        if (all && !w->windowTitle().endsWith(QStringLiteral("BRL-NEW"))) allSentBeforeAnyShown = true;
    });
    watch.start(10);
    click(*w, "cmdRefresh");
    watch.stop();
    EXPECT_TRUE(allSentBeforeAnyShown);
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral("BRL-NEW")));
    const QStringList log = sim->paths();
    ASSERT_EQ(log.size(), 7) << s(log.join(u'\n'));
    EXPECT_EQ(log.first(), QStringLiteral("GET /api/user/state-login"));
    EXPECT_EQ(log.last(), QStringLiteral("GET /api/user/state-login"));
    QStringList between = log.mid(1, 5), expected = reads;
    between.sort();
    expected.sort();
    EXPECT_EQ(between, expected);
    EXPECT_TRUE(Form1Probe::lbl(*w)->text().isEmpty());
    for (QPushButton *b : actionButtons(*w)) {
        if (b != child<QPushButton>(*w, "cmdLockBand")) {
            EXPECT_TRUE(b->isEnabled()) << s(b->objectName());
        }
    }
}

TEST_F(Monitor, FirstRefreshLogsInReadsTheDataBoxOnceWithoutPostingIt) {
    sim->setDataSwitch(false);
    child<QCheckBox>(*w, "chkDataSwitch")->setChecked(true);   // so that the device's state is a change
    int handlerRuns = 0;   // the mobile-data handler must not run for a state read from the device
    for (auto signal : {&QCheckBox::toggled, &QCheckBox::clicked})
        QObject::connect(child<QCheckBox>(*w, "chkDataSwitch"), signal, [&handlerRuns] { ++handlerRuns; });
    click(*w, "cmdRefresh");
    EXPECT_EQ(handlerRuns, 0);
    const QStringList first = sim->paths();
    EXPECT_TRUE(first.contains(QStringLiteral("POST /api/user/login")));
    EXPECT_EQ(count(first, api::kMobileDataPath), 1);
    EXPECT_TRUE(child<QCheckBox>(*w, "chkDataSwitch")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(*w, "chkDataSwitch")->isChecked());
    EXPECT_EQ(w->windowTitle(), w->captionPrefix() + Form1::kCaptionSeparator + QStringLiteral("BRL-X600"));
    EXPECT_TRUE(Form1Probe::lbl(*w)->text().isEmpty());

    sim->clearLog();
    click(*w, "cmdRefresh");
    EXPECT_EQ(count(sim->paths(), api::kMobileDataPath), 0);
    for (const auto &r : sim->requests()) EXPECT_NE(r.method, QByteArray("POST")) << s(r.path);
}

TEST_F(Monitor, DataAnswerWithoutMarkerLeavesTheBoxDisabledAndAsksAgain) {
    sim::Fault f;
    f.customBody = "<response><dataswitch></dataswitch></response>";
    sim->setFault(api::kMobileDataPath, f);
    settle();
    EXPECT_FALSE(child<QCheckBox>(*w, "chkDataSwitch")->isEnabled());
    click(*w, "cmdRefresh");
    EXPECT_EQ(count(sim->paths(), api::kMobileDataPath), 1);
    EXPECT_FALSE(child<QCheckBox>(*w, "chkDataSwitch")->isEnabled());
}

TEST_F(Monitor, ReadoutsPerProfile) {
    const struct {
        sim::Profile profile;
        const char *name, *type, *netType, *oper, *cellId, *area, *pci, *band, *arfcn, *rsrp,
            *rssi, *rsrpTitle, *cellIdTitle;
        short currentType;
        int iconLevel;
    } cases[] = {
        {sim::Profile::Lte, "LTE", "4G", "4G", "中国联通", "107187/196", "21550", "337", "B3", "1650",
         "-95", "-64.5", "RSRP", "ECellID", 4, 2},
        {sim::Profile::Umts, "3G", "3G", "HSPA+", "中国联通", "39/2973", "40965", "123", "B1", "10700",
         "-85", "-71", "RSCP", "CellID", 3, 2},
        {sim::Profile::Gsm, "2G", "2G", "EDGE", "中国移动", "12345", "9533", "N/A", "N/A", "60",
         "N/A", "-75", "RSRP", "CellID", 2, 3},
        {sim::Profile::NoService, "no service", "N/A", "No Service", "N/A", "0", "N/A", "N/A",
         "N/A", "N/A", "N/A", "N/A", "RSRP", "ECellID", 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        sim->setProfile(c.profile);
        TestWindow win = makeWindow(*sim);
        Form1Probe::setBandsLoaded(*win, true);
        click(*win, "cmdRefresh");
        EXPECT_EQ(s(shown(*win, "lblType")), c.type);
        EXPECT_EQ(Form1Probe::readouts(*win).currentType(), c.currentType);
        EXPECT_EQ(Form1Probe::readouts(*win).lastType(), c.currentType);
        EXPECT_EQ(s(shown(*win, "lblNetWorkType")), c.netType);
        EXPECT_EQ(s(shown(*win, "lblOpeatorName")), c.oper);
        EXPECT_EQ(s(shown(*win, "lblCI")), c.cellId);   // no service: SetNA leaves lblCI
        EXPECT_EQ(s(shown(*win, "lblTAC")), c.area);
        EXPECT_EQ(s(shown(*win, "lblPCI")), c.pci);
        EXPECT_EQ(s(shown(*win, "lblBand")), c.band);
        EXPECT_EQ(s(shown(*win, "lblARFCN")), c.arfcn);
        EXPECT_EQ(s(shown(*win, "barRSRP")), c.rsrp);
        EXPECT_EQ(s(shown(*win, "barRSSI")), c.rssi);
        EXPECT_EQ(s(shown(*win, "Label1")), c.rsrpTitle);
        EXPECT_EQ(s(shown(*win, "Label11")), c.cellIdTitle);
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(black(child<QFrame>(*win, indexed("Shape1", i))), i <= c.iconLevel) << "Shape1(" << i << ")";
        // Traffic and status are the same whatever the radio.
        EXPECT_EQ(s(shown(*win, "lblTotalTime")), "1d 1:2:5");
        EXPECT_EQ(s(shown(*win, "lblCurrentTime")), "1:2:5");
        EXPECT_FALSE(child<Bar>(*win, "barBattery")->isHidden());
        EXPECT_EQ(s(shown(*win, "barBattery")), "80");
        EXPECT_TRUE(child<QLabel>(*win, "picCharge")->isHidden());
        EXPECT_TRUE(Form1Probe::lbl(*win)->text().isEmpty());
    }
}

TEST_F(Monitor, CarrierFrequenciesOf3GAnd2GCells) {
    const struct {
        sim::Profile profile;
        const char *down, *up;
    } cases[] = {
        {sim::Profile::Umts, "2140.0MHz", "1950.0MHz"},   // UARFCN 10700 / 9750, band I
        {sim::Profile::Gsm, "947.0MHz", "902.0MHz"},      // ARFCN 60, GSM 900
    };
    for (const auto &c : cases) {
        sim->setProfile(c.profile);
        TestWindow win = makeWindow(*sim);
        Form1Probe::setBandsLoaded(*win, true);
        click(*win, "cmdRefresh");
        EXPECT_EQ(s(shown(*win, "lblDLFreq")), c.down);
        EXPECT_EQ(s(shown(*win, "lblULFreq")), c.up);
    }
}

TEST_F(Monitor, LteDetailsRateUnitAndOperatorPlacement) {
    setTag(child<QLabel>(*w, "lblDLRate"), QStringLiteral("1"));
    settle();
    EXPECT_EQ(s(shown(*w, "lblDLFreq")), "1850.0MHz");
    EXPECT_EQ(s(shown(*w, "lblULFreq")), "1755.0MHz");
    EXPECT_EQ(s(shown(*w, "lblBW")), "20 MHz");
    EXPECT_EQ(s(shown(*w, "lblNei")), "120,87,301");
    EXPECT_EQ(s(shown(*w, "lblRRC")), "Connected");
    EXPECT_EQ(s(shown(*w, "lblTDD")), "N/A");
    EXPECT_EQ(s(shown(*w, "lblDNS1")), "10.53.0.1");
    EXPECT_EQ(s(shown(*w, "barDLMCS")), "27");
    EXPECT_EQ(s(shown(*w, "lblDLRate")), "12Mbps");
    EXPECT_EQ(s(shown(*w, "lblULRate")), "1Mbps");
    // lblType follows the operator name, which is sized to its text.
    const QLabel *name = child<QLabel>(*w, "lblOpeatorName");
    EXPECT_EQ(name->width(), name->sizeHint().width());
    EXPECT_EQ(child<QLabel>(*w, "lblType")->x(), px(twips(name->x() + name->width()) + 5));

    // Model texts in the device name, 4G+ and a charging battery.
    sim->setDeviceName(QStringLiteral("MXC308"));
    sim->setElement(api::kSignalPath, "rssi", "-113dBm");
    sim->setElement(api::kSignalPath, "dlbandwidth", "200KHz");
    sim->setElement(api::kSignalPath, "rsrp", "&gt;=-44dBm");
    sim->setElement(api::kStatusPath, "CurrentNetworkTypeEx", "1011");
    sim->setElement(api::kStatusPath, "usbup", "1");
    click(*w, "cmdRefresh");
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral("MXC308")));
    EXPECT_EQ(s(shown(*w, "barRSSI")), "N/A");
    EXPECT_EQ(s(shown(*w, "barRSRP")), "-44");
    EXPECT_EQ(s(shown(*w, "lblNetWorkType")), "4G+");
    EXPECT_FALSE(child<QLabel>(*w, "picCharge")->isHidden());
}

TEST_F(Monitor, TechnologyChangesRetitleAndKeepWhatTheModeLeaves) {
    settle();
    EXPECT_EQ(thresholdsOf(child<Bar>(*w, "barRSSI")), (Thresholds{-75, -85, -95, -105}));
    EXPECT_EQ(thresholdsOf(child<Bar>(*w, "barRSRP")), (Thresholds{-85, -95, -105, -115}));
    EXPECT_EQ(thresholdsOf(child<Bar>(*w, "barRSRQ")), (Thresholds{-6, -10, -15, -20}));

    sim->setProfile(sim::Profile::Umts);
    click(*w, "cmdRefresh");
    EXPECT_EQ(Form1Probe::readouts(*w).lastType(), 3);
    EXPECT_EQ(s(shown(*w, "Label1") + u'|' + shown(*w, "Label23") + u'|' + shown(*w, "lPCI") + u'|' +
                shown(*w, "Label9") + u'|' + shown(*w, "Label11")),
              "RSCP|EC/IO|SC|LAC|CellID");
    EXPECT_EQ(thresholdsOf(child<Bar>(*w, "barRSSI")), (Thresholds{-70, -80, -90, -100}));
    EXPECT_EQ(thresholdsOf(child<Bar>(*w, "barRSRP")), (Thresholds{-60, -80, -100, -120}));
    EXPECT_EQ(thresholdsOf(child<Bar>(*w, "barRSRQ")), (Thresholds{-5, -10, -15, -20}));
    EXPECT_EQ(s(shown(*w, "lblBW")), "N/A");   // cleared by the change, no 3G bandwidth

    sim->setProfile(sim::Profile::Gsm);
    click(*w, "cmdRefresh");
    EXPECT_EQ(Form1Probe::readouts(*w).lastType(), 2);
    EXPECT_EQ(s(shown(*w, "Label1") + u'|' + shown(*w, "Label23") + u'|' + shown(*w, "lPCI") + u'|' +
                shown(*w, "Label9") + u'|' + shown(*w, "Label11")),
              "RSCP|EC/IO|SC|LAC|CellID");
    EXPECT_EQ(thresholdsOf(child<Bar>(*w, "barRSRP")), (Thresholds{-60, -80, -100, -120}));
    EXPECT_EQ(thresholdsOf(child<Bar>(*w, "barRSRQ")), (Thresholds{-5, -10, -15, -20}));
    EXPECT_EQ(s(shown(*w, "barRSRP")), "N/A");   // 3G's RSCP is gone
    EXPECT_EQ(s(shown(*w, "lblPCI")), "N/A");

    sim->setProfile(sim::Profile::NoService);
    click(*w, "cmdRefresh");
    EXPECT_EQ(Form1Probe::readouts(*w).currentType(), 0);
    EXPECT_EQ(Form1Probe::readouts(*w).lastType(), 0);
    EXPECT_EQ(s(shown(*w, "lblType")), "2G");   // no Rat: the technology text stays
    EXPECT_EQ(s(shown(*w, "Label9")), "LAC");
    EXPECT_EQ(thresholdsOf(child<Bar>(*w, "barRSSI")), (Thresholds{-70, -80, -90, -100}));
    EXPECT_EQ(s(shown(*w, "lblCI")), "12345");  // SetNA leaves the cell id
    EXPECT_EQ(s(shown(*w, "barPUSCH")), "N/A");
    EXPECT_EQ(child<Bar>(*w, "barPUSCH")->Rank(), 6);
}

TEST_F(Monitor, DisplayModesDirectly) {
    child<QLabel>(*w, "lblCI")->setText(QStringLiteral("107187/196"));
    child<Bar>(*w, "barBattery")->setVal(QStringLiteral("55"));
    Form1Probe::readouts(*w).ToType(3);
    const QString titles3 = shown(*w, "Label1") + shown(*w, "Label23") + shown(*w, "lPCI");
    Form1Probe::readouts(*w).ToType(0);   // clears, leaves titles and thresholds
    EXPECT_EQ(shown(*w, "Label1") + shown(*w, "Label23") + shown(*w, "lPCI"), titles3);
    EXPECT_EQ(thresholdsOf(child<Bar>(*w, "barRSRP")), (Thresholds{-60, -80, -100, -120}));
    EXPECT_EQ(s(shown(*w, "lblCI")), "107187/196");
    EXPECT_EQ(s(shown(*w, "barBattery")), "55");
    for (const char *bar : {"barRSSI", "barRSRP", "barRSRQ", "barSINR", "barPUSCH", "barPUCCH", "barDLMCS",
                            "barDLMCS2", "barULMCS"})
        EXPECT_EQ(s(shown(*w, bar)), "N/A") << bar;
    for (const char *label : {"lblARFCN", "lblPCI", "lblTAC", "lblPLMN", "lblBand", "lblNei", "lblTDD", "lblBW",
                              "lblULFreq", "lblDLFreq"})
        EXPECT_EQ(s(shown(*w, label)), "N/A") << label;
    // Twice the same code gives the same window; the grey bars stay grey.
    Form1Probe::readouts(*w).ToType(4);
    Form1Probe::readouts(*w).ToType(4);
    EXPECT_EQ(s(shown(*w, "Label1") + shown(*w, "Label11")), "RSRPECellID");
    EXPECT_EQ(thresholdsOf(child<Bar>(*w, "barRSRQ")), (Thresholds{-6, -10, -15, -20}));
    EXPECT_EQ(child<Bar>(*w, "barRSRP")->Rank(), 6);
    EXPECT_EQ(child<Bar>(*w, "barRSRP")->fillColor(), QColor(240, 240, 240));
}

TEST_F(Monitor, EmptyTrafficAnswerSkipsStatusAndSignal) {
    settle();
    child<QLabel>(*w, "lblPCI")->setText(QStringLiteral("kept"));
    child<QLabel>(*w, "lblTotalUL")->setText(QStringLiteral("kept"));
    child<QLabel>(*w, "lblDNS1")->setText(QStringLiteral("kept"));
    sim::Fault drop;
    drop.drop = true;
    sim->setFault(api::kTrafficPath, drop);
    click(*w, "cmdRefresh");
    const QStringList paths = sim->paths();
    EXPECT_EQ(count(paths, api::kTrafficPath), 1);
    // Sent with the other reads, the status and signal answers are not shown.
    EXPECT_LE(count(paths, api::kStatusPath), 1);
    EXPECT_LE(count(paths, api::kSignalPath), 1);
    EXPECT_EQ(s(shown(*w, "lblDNS1")), "kept");
    EXPECT_EQ(s(shown(*w, "lblPCI")), "kept");
    EXPECT_EQ(s(shown(*w, "lblTotalUL")), "kept");
    EXPECT_TRUE(Form1Probe::lbl(*w)->text().isEmpty());   // still logged in
    EXPECT_TRUE(child<QPushButton>(*w, "cmdRefresh")->isEnabled());
}

// A read without an answer shows what its step shows for the empty answer; the reads sent
// with it are shown all the same.
TEST_F(Monitor, AnUnansweredReadShowsItsStepsFailureAndTheOthersStillShow) {
    const struct {
        const QString &path;
        const char *control, *shows;
    } cases[] = {
        {api::kInformationPath, nullptr, nullptr},   // the caption ends in "N/A"
        {api::kPlmnPath, "lblOpeatorName", "N/A"},
        {api::kStatusPath, "lblDNS1", "N/A"},
        {api::kSignalPath, "barRSRP", "N/A"},
    };
    settle();
    for (const auto &c : cases) {
        SCOPED_TRACE(s(c.path));
        sim->clearFaults();
        sim::Fault drop;
        drop.drop = true;
        sim->setFault(c.path, drop);
        click(*w, "cmdRefresh");
        if (c.control) {
            EXPECT_EQ(s(shown(*w, c.control)), c.shows);
        } else {
            EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral("N/A"))) << s(w->windowTitle());
        }
        if (c.path != api::kSignalPath) {
            EXPECT_EQ(s(shown(*w, "barRSRP")), "-95");
        }
        if (c.path != api::kPlmnPath) {
            EXPECT_EQ(s(shown(*w, "lblOpeatorName")), "中国联通");
        }
        EXPECT_EQ(s(shown(*w, "lblTotalTime")), "1d 1:2:5");
        EXPECT_TRUE(Form1Probe::lbl(*w)->text().isEmpty());   // still logged in
        EXPECT_TRUE(child<QPushButton>(*w, "cmdRefresh")->isEnabled());
    }
}

// A device that leaves a request unanswered (here: never answers it) ends the refresh at that
// request, as the login's failure for a device that does not answer: nothing after it is asked.
TEST_F(Monitor, ARefreshEndsAtTheFirstRequestTheDeviceLeavesUnanswered) {
    const QString noDevice = QStringLiteral("登录失败！登录入口选择错误或当前网络中没有Brelin设备！");
    // An unanswered state check tries no login: the device did not answer; a login that
    // gets no answer is the login's failure.
    const struct {
        const char *silentOn;
        QStringList asked;
        QString message;
    } cases[] = {
        {"/api/user/state-login", {QStringLiteral("GET /api/user/state-login")}, kNoAnswerMessage},
        {"/html/home.html", {QStringLiteral("GET /api/user/state-login"), QStringLiteral("GET /html/home.html")},
         noDevice},
        {"/api/webserver/SesTokInfo",
         {QStringLiteral("GET /api/user/state-login"), QStringLiteral("GET /html/home.html"),
          QStringLiteral("GET /api/webserver/SesTokInfo")},
         noDevice},
        {"/api/user/login",
         {QStringLiteral("GET /api/user/state-login"), QStringLiteral("GET /html/home.html"),
          QStringLiteral("GET /api/webserver/SesTokInfo"), QStringLiteral("POST /api/user/login")},
         noDevice},
    };
    const testing_support::ShortBound bound(300);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.silentOn);
        testing_support::forgetCookies(base);   // logged out: the refresh logs in
        sim->clearFaults();
        sim::Fault never;
        never.never = true;
        sim->setFault(QLatin1String(c.silentOn), never);
        sim->clearLog();
        Form1Probe::lbl(*w)->clear();
        click(*w, "cmdRefresh");
        EXPECT_EQ(s(sim->paths().join(u'\n')), s(c.asked.join(u'\n')));
        EXPECT_EQ(s(Form1Probe::lbl(*w)->text()), s(c.message));
        for (QPushButton *b : actionButtons(*w)) {
            if (b->objectName() != QLatin1String("cmdLockBand")) {
                EXPECT_TRUE(b->isEnabled()) << s(b->objectName());
            }
        }
    }
}

// A device that stops answering after the login check: its reads end together, after one
// time-out, and the login state is not asked once more.
TEST_F(Monitor, ADeviceSilentAfterTheLoginCheckCostsOneTimeOut) {
    settle();
    const testing_support::ShortBound bound(300);
    sim::Fault never;
    never.never = true;
    for (const QString &path : {api::kInformationPath, api::kPlmnPath, api::kTrafficPath, api::kStatusPath,
                                api::kSignalPath})
        sim->setFault(path, never);
    const QString pci = shown(*w, "lblPCI");
    click(*w, "cmdRefresh");
    EXPECT_EQ(count(sim->paths(), api::kStatePath), 1);
    // No login failed: the label says that the device did not answer, not the login message.
    EXPECT_EQ(s(Form1Probe::lbl(*w)->text()), s(kNoAnswerMessage));
    EXPECT_EQ(shown(*w, "lblPCI"), pci);
    EXPECT_TRUE(child<QPushButton>(*w, "cmdRefresh")->isEnabled());
}

TEST_F(Monitor, LoginFailuresAndALoginLostMidway) {
    // The login fails: nothing is read, the buttons come back.
    sim->setAdminPassword(QStringLiteral("other"));
    click(*w, "cmdRefresh");
    EXPECT_EQ(count(sim->paths(), api::kInformationPath), 0);
    EXPECT_EQ(s(shown(*w, "lblOpeatorName")), "Unknown");
    EXPECT_TRUE(child<QPushButton>(*w, "cmdRefresh")->isEnabled());

    // Logged in at the start, logged out before the end: all steps run, then the message.
    sim->setAdminPassword(QStringLiteral("admin"));
    sim::Fault slow;
    slow.delayMs = 200;
    sim->setFault(api::kStatusPath, slow);
    QTimer watch;   // the session ends while the device works on the status request
    QObject::connect(&watch, &QTimer::timeout, [this, &watch] {
        if (count(sim->paths(), api::kStatusPath) == 0) return;
        sim->expireSessions();
        watch.stop();
    });
    watch.start(5);
    click(*w, "cmdRefresh");
    EXPECT_EQ(count(sim->paths(), api::kSignalPath), 1);
    EXPECT_EQ(s(Form1Probe::lbl(*w)->text()), "由于没有自动登录成功，可能仅显示了部分信息！");
    EXPECT_TRUE(child<QPushButton>(*w, "cmdRefresh")->isEnabled());
}

TEST_F(Monitor, DeviceTextIsShownAsPlainTextAndCutToWhatALabelShows) {
    settle();
    const QByteArray nested = QByteArray("<i>").repeated(100000) + "deep" + QByteArray("</i>").repeated(100000);
    sim->setElement(api::kPlmnPath, "FullName", QByteArray(6 * 1024 * 1024, 'A'));
    sim->setElement(api::kSignalPath, "plmn", "<h1 style='font-size:200px'>46001</h1>");
    sim->setElement(api::kSignalPath, "pci", nested);
    sim->setElement(api::kStatusPath, "PrimaryDns", "<img src='http://127.0.0.2/x.png'>");
    click(*w, "cmdRefresh");
    const QLabel *plmn = child<QLabel>(*w, "lblPLMN");
    EXPECT_EQ(plmn->text(), QStringLiteral("<h1 style='font-size:200px'>46001</h1>"));
    EXPECT_LT(plmn->sizeHint().height(), 40);   // one line of plain text, no heading
    EXPECT_TRUE(shown(*w, "lblPCI").startsWith(QStringLiteral("<i><i>")));
    EXPECT_LE(shown(*w, "lblPCI").size(), kMaxShownChars + 1);
    const QString name = shown(*w, "lblOpeatorName");
    EXPECT_LE(name.size(), kMaxShownChars + 1);
    EXPECT_TRUE(name.startsWith(QStringLiteral("AAAA")));
    EXPECT_LT(child<QLabel>(*w, "lblOpeatorName")->width(), 4000);
    EXPECT_TRUE(shown(*w, "lblDNS1").startsWith(QStringLiteral("<img")));
    for (const QLabel *label : w->findChildren<QLabel *>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
}

// ---- automatic refresh

TEST_F(Monitor, AutoRefreshBoxStartsAndStopsTheTimer) {
    // A third state (which no click gives) neither starts nor stops anything.
    QCheckBox *box = child<QCheckBox>(*w, "Check1");
    box->setTristate(true);
    box->setCheckState(Qt::PartiallyChecked);
    EXPECT_TRUE(sim->paths().isEmpty());
    EXPECT_FALSE(timer()->isActive());

    tickAutoRefresh();
    EXPECT_EQ(count(sim->paths(), api::kSignalPath), 1);   // one full refresh
    EXPECT_TRUE(timer()->isActive());
    EXPECT_EQ(timer()->interval(), 100);

    click(box);
    EXPECT_FALSE(timer()->isActive());
}

TEST_F(Monitor, TickReadsTechnologyTrafficAndRadioOnly) {
    settle();
    child<QLabel>(*w, "lblDLFreq")->setText(QStringLiteral("kept"));
    child<QLabel>(*w, "lblNei")->setText(QStringLiteral("kept"));
    child<QLabel>(*w, "lblDNS1")->setText(QStringLiteral("kept"));
    child<QLabel>(*w, "lblCI")->setText(QStringLiteral("kept"));
    child<QLabel>(*w, "lblTotalUL")->setText(QString());
    sim->removeElement(api::kSignalPath, "cell_id");
    sim->setElement(api::kSignalPath, "rsrq", "Unknown");
    const QString caption = w->windowTitle();
    tick(*w);
    QStringList expected{QStringLiteral("GET /api/net/current-plmn"),
                         QStringLiteral("GET /api/monitoring/traffic-statistics"),
                         QStringLiteral("GET /api/device/signal")};
    QStringList paths = sim->paths();   // sent together: in any order
    paths.sort();
    expected.sort();
    EXPECT_EQ(s(paths.join(u'\n')), s(expected.join(u'\n')));
    EXPECT_EQ(s(shown(*w, "lblDLFreq")), "kept");
    EXPECT_EQ(s(shown(*w, "lblNei")), "kept");
    EXPECT_EQ(s(shown(*w, "lblDNS1")), "kept");
    EXPECT_EQ(s(shown(*w, "lblCI")), "kept");          // no cell id in this answer
    EXPECT_EQ(s(shown(*w, "barRSRQ")), "N/A");          // "Unknown"
    EXPECT_EQ(s(shown(*w, "barRSSI")), "-64.5");        // not derived again: the last value stays
    EXPECT_FALSE(shown(*w, "lblTotalUL").isEmpty());
    EXPECT_EQ(w->windowTitle(), caption);
    EXPECT_FALSE(Form1Probe::tickRunning(*w));
}

TEST_F(Monitor, TickFollowsATechnologyChange) {
    settle();
    sim->setProfile(sim::Profile::Umts);
    tick(*w);
    EXPECT_EQ(Form1Probe::readouts(*w).currentType(), 3);
    EXPECT_EQ(Form1Probe::readouts(*w).lastType(), 3);
    EXPECT_EQ(s(shown(*w, "Label1")), "RSCP");
    EXPECT_EQ(s(shown(*w, "lblTAC")), "40965");
    EXPECT_EQ(s(shown(*w, "lblARFCN")), "N/A");   // cleared by ToType, not read by a 3G tick
    // No service: the tick has no status step, so CurrentType stays and nothing is cleared.
    sim->setProfile(sim::Profile::NoService);
    tick(*w);
    EXPECT_EQ(Form1Probe::readouts(*w).currentType(), 3);
}

TEST_F(Monitor, ExpiredSessionIsRenewedByTheTick) {
    tickAutoRefresh();
    timer()->stop();   // ticks are driven by hand from here
    sim->expireSessions();
    sim->clearLog();
    tick(*w);
    EXPECT_TRUE(sim->paths().contains(QStringLiteral("POST /api/user/login")));
    EXPECT_TRUE(child<QCheckBox>(*w, "Check1")->isChecked());
    EXPECT_EQ(s(shown(*w, "barRSRP")), "N/A");   // this tick goes on with the error answer
    tick(*w);
    EXPECT_EQ(s(shown(*w, "barRSRP")), "-95");
    EXPECT_EQ(s(shown(*w, "lblCI")), "107187/196");
}

TEST_F(Monitor, WrongPasswordSwitchesAutoRefreshOff) {
    tickAutoRefresh();
    ASSERT_TRUE(timer()->isActive());
    const QString pci = shown(*w, "lblPCI");
    child<QLineEdit>(*w, "txtPassword")->setText(QStringLiteral("wrong"));
    sim->expireSessions();
    tick(*w);
    EXPECT_FALSE(timer()->isActive());
    EXPECT_FALSE(child<QCheckBox>(*w, "Check1")->isChecked());
    EXPECT_EQ(shown(*w, "lblPCI"), pci);
    EXPECT_FALSE(Form1Probe::tickRunning(*w));
}

TEST_F(Monitor, TicksNeverOverlapAndSkipWhileTheRefreshWaits) {
    tickAutoRefresh();
    ASSERT_TRUE(timer()->isActive());
    // The real timer keeps firing while a request is slow; none of those ticks may start.
    sim::Fault slow;
    slow.delayMs = 450;
    sim->setFault(api::kSignalPath, slow);
    sim->clearLog();
    tick(*w);
    EXPECT_EQ(count(sim->paths(), api::kPlmnPath), 1);

    sim->clearLog();
    click(*w, "cmdRefresh");   // the buttons are disabled while it waits
    // Up to the refresh's last request (SetTrue may let a tick in after it).
    QStringList during = sim->paths();
    during = during.mid(0, during.lastIndexOf(QStringLiteral("GET /api/user/state-login")));
    EXPECT_EQ(count(during, api::kSignalPath), 1);
    EXPECT_EQ(count(during, api::kPlmnPath), 1);
    EXPECT_TRUE(timer()->isActive());
}

// ---- one busy rule: an operation inside another never unlocks the buttons

namespace {
// Runs `probe` every 20 ms while it lives (inside the waits of whatever runs meanwhile).
struct Probe {
    explicit Probe(std::function<void()> f) : probe(std::move(f)) {
        QObject::connect(&timer, &QTimer::timeout, [this] { probe(); });
        timer.start(20);
    }
    QTimer timer;
    std::function<void()> probe;
};
} // namespace

TEST_F(Monitor, TheRefreshsOwnLoginKeepsTheButtonsLockedAndTheTicksOut) {
    settle();
    tickAutoRefresh();                     // auto refresh on, the timer running
    ASSERT_TRUE(timer()->isActive());
    sim->expireSessions();                 // the next refresh logs in
    sim::Fault slow;
    slow.delayMs = 300;
    sim->setFault(api::kSignalPath, slow);   // after the login, the refresh waits here
    sim->clearLog();
    int unlockedDuringSignal = 0;
    bool sawSignalWait = false;
    Probe watch([&] {
        // While the refresh waits for the signal answer, after its own login.
        const QStringList log = sim->paths();
        const qsizetype signal = log.lastIndexOf(QStringLiteral("GET ") + api::kSignalPath);
        if (signal < 0 || !log.contains(QStringLiteral("POST /api/user/login"))) return;
        if (log.indexOf(QStringLiteral("GET /api/user/state-login"), signal) >= 0) return;
        sawSignalWait = true;
        for (QPushButton *b : actionButtons(*w)) unlockedDuringSignal += b->isEnabled();
    });
    QTest::mouseClick(child<QPushButton>(*w, "cmdRefresh"), Qt::LeftButton);
    EXPECT_TRUE(sawSignalWait);
    EXPECT_EQ(unlockedDuringSignal, 0);    // the login's end did not unlock the refresh
    const QStringList log = sim->paths();
    const int end = int(log.lastIndexOf(QStringLiteral("GET /api/user/state-login")));
    EXPECT_EQ(count(log.mid(0, end), api::kPlmnPath), 1);   // no tick ran inside it
    EXPECT_TRUE(child<QPushButton>(*w, "cmdRefresh")->isEnabled());       // the refresh's own end did
}

TEST_F(Monitor, TickingAutoRefreshDuringARefreshStartsTheTimerAfterIt) {
    settle();
    sim::Fault slow;
    slow.delayMs = 300;
    sim->setFault(api::kSignalPath, slow);
    sim->clearLog();
    bool ticked = false, timerDuring = false, lockedAfterTick = true;
    Probe watch([&] {
        if (!ticked && sim->paths().contains(QStringLiteral("GET ") + api::kTrafficPath)) {
            ticked = true;   // the user ticks the box while the refresh waits
            QTest::mouseClick(child<QCheckBox>(*w, "Check1"), Qt::LeftButton);
        } else if (ticked) {
            timerDuring |= timer()->isActive();
            lockedAfterTick &= !child<QPushButton>(*w, "cmdRefresh")->isEnabled();
        }
    });
    click(*w, "cmdRefresh");
    watch.timer.stop();
    ASSERT_TRUE(ticked);
    EXPECT_TRUE(child<QCheckBox>(*w, "Check1")->isChecked());
    EXPECT_FALSE(timerDuring);             // no second refresh, no tick inside this one
    EXPECT_TRUE(lockedAfterTick);          // nothing unlocked the refresh early
    EXPECT_EQ(count(sim->paths(), api::kInformationPath), 1);
    EXPECT_EQ(count(sim->paths(), api::kSignalPath), 1);
    // Once it has ended, ticking the box does what it does: a full refresh, then the timer.
    QTRY_VERIFY_WITH_TIMEOUT(timer()->isActive(), 5000);
    EXPECT_EQ(count(sim->paths(), api::kInformationPath), 2);
    EXPECT_TRUE(child<QPushButton>(*w, "cmdRefresh")->isEnabled());
}

TEST_F(Monitor, AutoRefreshBoxRunsForEveryWayOfTickingIt) {
    settle();
    QCheckBox *box = child<QCheckBox>(*w, "Check1");
    // The keyboard.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_TRUE(timer()->isActive());
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_FALSE(timer()->isActive());
    // An assistive tool's toggle action.
    QAccessibleInterface *a11y = QAccessible::queryAccessibleInterface(box);
    ASSERT_TRUE(a11y && a11y->actionInterface());
    sim->clearLog();
    a11y->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(count(sim->paths(), api::kSignalPath), 1);   // the full refresh ran
    EXPECT_TRUE(timer()->isActive());
}

TEST_F(Monitor, DeviceThatStopsAnsweringKeepsTheWindowAlive) {
    tickAutoRefresh();
    api::setDefaultTimeout(400);
    sim::Fault never;
    never.never = true;
    sim->setFault(api::kSignalPath, never);
    bool fired = false;
    QTimer::singleShot(50, [&fired] { fired = true; });
    tick(*w);
    EXPECT_TRUE(fired);                  // events ran during the wait
    EXPECT_TRUE(timer()->isActive());  // an empty signal answer is not a logout
    EXPECT_TRUE(child<QCheckBox>(*w, "Check1")->isChecked());
    EXPECT_EQ(s(shown(*w, "barRSRP")), "N/A");

    sim->setFault(api::kTrafficPath, never);
    tick(*w);                   // empty traffic answer: the tick ends there
    EXPECT_TRUE(timer()->isActive());
    EXPECT_FALSE(Form1Probe::tickRunning(*w));
}

// Saves a picture of the window after a refresh in each technology when BRELIN_SCREENS_DIR
// names a folder (a look at the layout, not a check); for LTE also with the console open, with
// the focus on each label pressed like a button, and on a dark palette.
TEST_F(Monitor, Screenshots) {
    const QString dir = qEnvironmentVariable("BRELIN_SCREENS_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "BRELIN_SCREENS_DIR not set";
    QDir().mkpath(dir);
    const struct {
        sim::Profile profile;
        const char *file;
    } shots[] = {{sim::Profile::Lte, "lte.png"}, {sim::Profile::Umts, "umts.png"},
                 {sim::Profile::Gsm, "gsm.png"}, {sim::Profile::NoService, "none.png"}};
    for (const auto &shot : shots) {
        sim->setProfile(shot.profile);
        TestWindow win = makeWindow(*sim);
        Form1Probe::setBandsLoaded(*win, true);
        win->show();
        click(*win, "cmdRefresh");
        EXPECT_TRUE(win->grab().save(dir + u'/' + QLatin1String(shot.file)));
        if (shot.profile == sim::Profile::Lte) {   // and with the console open
            click(*win, "Command5");
            click(*win, "Label8");
            EXPECT_TRUE(win->grab().save(dir + QStringLiteral("/lte-console.png")));
            // The two pressable labels as the keyboard reaches them (their focus frames), and
            // the window on a dark palette.
            for (const char *label : {"lblDLRate", "Label8"}) {
                child<QWidget>(*win, QLatin1String(label))->setFocus(Qt::TabFocusReason);
                EXPECT_TRUE(win->grab().save(dir + QStringLiteral("/focus-%1.png").arg(QLatin1String(label))));
            }
            const QPalette light = QApplication::palette();
            QPalette dark(QColor(53, 53, 53), QColor(42, 42, 42));
            dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
            dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
            dark.setColor(QPalette::Text, QColor(230, 230, 230));
            dark.setColor(QPalette::Base, QColor(30, 30, 30));
            dark.setColor(QPalette::Link, QColor(120, 170, 255));
            QApplication::setPalette(dark);
            QCoreApplication::processEvents();
            EXPECT_TRUE(win->grab().save(dir + QStringLiteral("/lte-dark.png")));
            QApplication::setPalette(light);
            QCoreApplication::processEvents();
        }
    }
}

// ---- the typed reading handed on

// Each refresh and each tick hands on one sample with what it read, typed; a device that does
// not answer gives one too, marked unanswered.
TEST_F(Monitor, RefreshAndTickHandOnTheirReading) {
    settle();
    QList<monitor::Sample> samples;
    QObject::connect(&Form1Probe::monitor(*w), &monitor::MonitorPanel::sampled,
                     [&](const monitor::Sample &sample) { samples << sample; });
    click(*w, "cmdRefresh");
    ASSERT_EQ(samples.size(), 1);
    const monitor::Sample &refresh = samples[0];
    EXPECT_EQ(refresh.source, monitor::Sample::Source::Refresh);
    EXPECT_TRUE(refresh.answered);
    EXPECT_FALSE(refresh.loginLost);
    EXPECT_EQ(s(refresh.device), s(sim->baseUrl()));
    ASSERT_TRUE(refresh.signal && refresh.traffic && refresh.status && refresh.op);
    EXPECT_EQ(refresh.signal->technology, 4);
    EXPECT_EQ(refresh.signal->rsrp, -95.0);
    EXPECT_EQ(refresh.signal->rssi, -64.5);   // derived from RSRP, RSRQ and the bandwidth
    EXPECT_EQ(refresh.signal->pci, 337);
    EXPECT_EQ(refresh.signal->band, 3);
    EXPECT_EQ(refresh.signal->channel, 1650);
    EXPECT_EQ(refresh.signal->channelKind, monitor::ChannelKind::Earfcn);
    EXPECT_EQ(refresh.status->batteryPercent, 80.0);
    EXPECT_EQ(refresh.traffic->totalConnectTime, 90125);
    EXPECT_EQ(refresh.op->technology, 4);

    tick(*w);
    ASSERT_EQ(samples.size(), 2);
    EXPECT_EQ(samples[1].source, monitor::Sample::Source::Tick);
    ASSERT_TRUE(samples[1].signal);
    EXPECT_FALSE(samples[1].status);   // a tick does not read the status
    EXPECT_EQ(samples[1].signal->rsrp, -95.0);

    const testing_support::ShortBound bound(300);
    sim::Fault never;
    never.never = true;
    for (const QString &path : {api::kPlmnPath, api::kTrafficPath, api::kSignalPath}) sim->setFault(path, never);
    tick(*w);
    ASSERT_EQ(samples.size(), 3);
    EXPECT_FALSE(samples[2].answered);
    EXPECT_FALSE(samples[2].signal);
}

// A refresh whose login the device refuses (a wrong or no password) hands on an answered
// sample that lost its login: the history tells of the login, not of a silent device. A login
// check that got no answer hands on an unanswered one.
TEST_F(Monitor, RefusedLoginIsAnAnswerUnansweredLoginIsNot) {
    const struct {
        const char *name;
        QString password;
        QString unansweredPath;   // a request of the login check that never gets an answer
        bool answered;
    } cases[] = {
        {"wrong password", QStringLiteral("wrong"), {}, true},
        {"no password", QString(), {}, true},
        {"state unanswered", QStringLiteral("admin"), api::kStatePath, false},
        {"login unanswered", QStringLiteral("admin"), login::kLoginPath, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::forgetCookies(sim->baseUrl());
        sim->expireSessions();
        sim->clearFaults();
        TestWindow win = makeWindow(*sim, c.password);
        Form1Probe::setBandsLoaded(*win, true);
        child<QLineEdit>(*win, "txtPassword")->setText(c.password);
        std::optional<testing_support::ShortBound> bound;
        if (!c.unansweredPath.isEmpty()) {
            bound.emplace(300);
            sim::Fault never;
            never.never = true;
            sim->setFault(c.unansweredPath, never);
        }
        QList<monitor::Sample> samples;
        QObject::connect(&Form1Probe::monitor(*win), &monitor::MonitorPanel::sampled,
                         [&](const monitor::Sample &sample) { samples << sample; });
        click(*win, "cmdRefresh");
        ASSERT_EQ(samples.size(), 1);
        EXPECT_EQ(samples[0].answered, c.answered);
        EXPECT_EQ(samples[0].loginLost, c.answered);

        std::vector<history::EventKind> kinds;
        for (const history::Event &e : history::nextEvents({}, history::readingOf(samples[0])).events)
            kinds.push_back(e.kind);
        const std::vector<history::EventKind> expected{c.answered ? history::EventKind::LoginLost
                                                                  : history::EventKind::DeviceSilent};
        EXPECT_EQ(kinds, expected);
    }
}
