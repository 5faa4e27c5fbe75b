// The full refresh, the periodic tick and the display modes, end to end against the
// simulated device.
#include "api/http.h"
#include "monitor/areas.h"
#include <QAccessible>
#include <functional>
#include "support/fixtures.h"
#include "widgets/bar.h"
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

bool black(const QFrame *shape) { return shape->palette().color(QPalette::Window) == QColor(Qt::black); }

struct Thresholds {
    short r4, r3, r2, r1;
    bool operator==(const Thresholds &o) const {
        return r4 == o.r4 && r3 == o.r3 && r2 == o.r2 && r1 == o.r1;
    }
};
Thresholds thresholdsOf(const Bar *b) { return {b->R4(), b->R3(), b->R2(), b->R1()}; }

class Monitor : public ::testing::Test {
protected:
    void SetUp() override {
        sim::Options o;
        o.drift = false;   // the plain profile values
        sim = startSim(o);
        w = makeWindow(*sim);
    }
    void TearDown() override {
        if (w.form) {
            w->refreshArea().Timer1->stop();
        }
        api::setDefaultTimeoutForTesting(0);
    }
    // Logged in, bands read, data box read: a refresh then makes only the monitoring requests.
    void settle() {
        Form1Probe::setBandsLoaded(*w, true);
        w->cmdRefresh_Click();
        sim->clearLog();
    }
    // Ticks "自动刷新" as a click would.
    void tickAutoRefresh() {
        w->refreshArea().Check1->setChecked(true);
    }

    std::unique_ptr<sim::Device> sim;
    TestWindow w;
};

} // namespace

// ---- the full refresh

TEST_F(Monitor, LoggedInRefreshRequestsInOrder) {
    settle();
    w->cmdRefresh_Click();
    const QStringList expected{
        QStringLiteral("GET /api/user/state-login"),
        QStringLiteral("GET /api/device/information"),
        QStringLiteral("GET /api/net/current-plmn"),
        QStringLiteral("GET /api/monitoring/traffic-statistics"),
        QStringLiteral("GET /api/monitoring/status"),
        QStringLiteral("GET /api/device/signal"),
        QStringLiteral("GET /api/user/state-login"),
    };
    EXPECT_EQ(s(sim->paths().join(u'\n')), s(expected.join(u'\n')));
    EXPECT_TRUE(Form1Probe::lbl(*w)->text().isEmpty());
    for (QPushButton *b : w->actionButtons()) {
        if (b != w->bandArea().cmdLockBand) {
            EXPECT_TRUE(b->isEnabled()) << s(b->objectName());
        }
    }
}

TEST_F(Monitor, FirstRefreshLogsInReadsTheDataBoxOnceWithoutPostingIt) {
    sim->setDataSwitch(false);
    w->deviceControlArea().chkDataSwitch->setChecked(true);   // so that the device's state is a change
    int handlerRuns = 0;   // the mobile-data handler must not run for a state read from the device
    for (auto signal : {&QCheckBox::toggled, &QCheckBox::clicked})
        QObject::connect(w->deviceControlArea().chkDataSwitch, signal, [&handlerRuns] { ++handlerRuns; });
    Form1Probe::setBandsLoaded(*w, true);
    w->cmdRefresh_Click();
    EXPECT_EQ(handlerRuns, 0);
    const QStringList first = sim->paths();
    EXPECT_TRUE(first.contains(QStringLiteral("POST /api/user/login")));
    EXPECT_EQ(count(first, monitor::kDataSwitchPath), 1);
    EXPECT_TRUE(w->deviceControlArea().chkDataSwitch->isEnabled());
    EXPECT_FALSE(w->deviceControlArea().chkDataSwitch->isChecked());
    EXPECT_EQ(w->caption(), w->captionPrefix() + QStringLiteral("BRL-X600"));
    EXPECT_TRUE(Form1Probe::lbl(*w)->text().isEmpty());

    sim->clearLog();
    w->cmdRefresh_Click();
    EXPECT_EQ(count(sim->paths(), monitor::kDataSwitchPath), 0);
    for (const auto &r : sim->requests()) EXPECT_NE(r.method, QByteArray("POST")) << s(r.path);
}

TEST_F(Monitor, DataAnswerWithoutMarkerLeavesTheBoxDisabledAndAsksAgain) {
    sim::Fault f;
    f.customBody = "<response><dataswitch></dataswitch></response>";
    sim->setFault(monitor::kDataSwitchPath, f);
    settle();
    EXPECT_FALSE(w->deviceControlArea().chkDataSwitch->isEnabled());
    w->cmdRefresh_Click();
    EXPECT_EQ(count(sim->paths(), monitor::kDataSwitchPath), 1);
    EXPECT_FALSE(w->deviceControlArea().chkDataSwitch->isEnabled());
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
        win->cmdRefresh_Click();
        EXPECT_EQ(s(win->trafficArea().lblType->text()), c.type);
        EXPECT_EQ(win->currentType(), c.currentType);
        EXPECT_EQ(win->lastType(), c.currentType);
        EXPECT_EQ(s(win->trafficArea().lblNetWorkType->text()), c.netType);
        EXPECT_EQ(s(win->trafficArea().lblOpeatorName->text()), c.oper);
        EXPECT_EQ(s(win->cellArea().lblCI->text()), c.cellId);   // no service: SetNA leaves lblCI
        EXPECT_EQ(s(win->cellArea().lblTAC->text()), c.area);
        EXPECT_EQ(s(win->cellArea().lblPCI->text()), c.pci);
        EXPECT_EQ(s(win->cellArea().lblBand->text()), c.band);
        EXPECT_EQ(s(win->cellArea().lblARFCN->text()), c.arfcn);
        EXPECT_EQ(s(win->signalArea().barRSRP->Val()), c.rsrp);
        EXPECT_EQ(s(win->signalArea().barRSSI->Val()), c.rssi);
        EXPECT_EQ(s(win->signalArea().Label1->text()), c.rsrpTitle);
        EXPECT_EQ(s(win->cellArea().Label11->text()), c.cellIdTitle);
        for (int i = 1; i <= 4; ++i) EXPECT_EQ(black(win->signalArea().Shape1[i]), i <= c.iconLevel) << "Shape1(" << i << ")";
        // Traffic and status are the same whatever the radio.
        EXPECT_EQ(s(win->trafficArea().lblTotalTime->text()), "1d 1:2:5");
        EXPECT_EQ(s(win->trafficArea().lblCurrentTime->text()), "1:2:5");
        EXPECT_FALSE(win->trafficArea().barBattery->isHidden());
        EXPECT_EQ(s(win->trafficArea().barBattery->Val()), "80");
        EXPECT_TRUE(win->trafficArea().picCharge->isHidden());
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
        win->cmdRefresh_Click();
        EXPECT_EQ(s(win->cellArea().lblDLFreq->text()), c.down);
        EXPECT_EQ(s(win->cellArea().lblULFreq->text()), c.up);
    }
}

TEST_F(Monitor, LteDetailsRateUnitAndOperatorPlacement) {
    setTag(w->trafficArea().lblDLRate, QStringLiteral("1"));
    settle();
    EXPECT_EQ(s(w->cellArea().lblDLFreq->text()), "1850.0MHz");
    EXPECT_EQ(s(w->cellArea().lblULFreq->text()), "1755.0MHz");
    EXPECT_EQ(s(w->cellArea().lblBW->text()), "20 MHz");
    EXPECT_EQ(s(w->cellArea().lblNei->text()), "120,87,301");
    EXPECT_EQ(s(w->cellArea().lblRRC->text()), "Connected");
    EXPECT_EQ(s(w->cellArea().lblTDD->text()), "N/A");
    EXPECT_EQ(s(w->trafficArea().lblDNS1->text()), "10.53.0.1");
    EXPECT_EQ(s(w->signalArea().barDLMCS->Val()), "27");
    EXPECT_EQ(s(w->trafficArea().lblDLRate->text()), "12Mbps");
    EXPECT_EQ(s(w->trafficArea().lblULRate->text()), "1Mbps");
    // lblType follows the operator name, which is sized to its text.
    EXPECT_EQ(w->trafficArea().lblOpeatorName->width(), w->trafficArea().lblOpeatorName->sizeHint().width());
    EXPECT_EQ(w->trafficArea().lblType->x(), px(twips(w->trafficArea().lblOpeatorName->x() + w->trafficArea().lblOpeatorName->width()) + 5));

    // Model texts in the device name, 4G+ and a charging battery.
    sim->setDeviceName(QStringLiteral("MXC308"));
    sim->setElement(monitor::kSignalPath, "rssi", "-113dBm");
    sim->setElement(monitor::kSignalPath, "dlbandwidth", "200KHz");
    sim->setElement(monitor::kSignalPath, "rsrp", "&gt;=-44dBm");
    sim->setElement(monitor::kStatusPath, "CurrentNetworkTypeEx", "1011");
    sim->setElement(monitor::kStatusPath, "usbup", "1");
    w->cmdRefresh_Click();
    EXPECT_TRUE(w->caption().endsWith(QStringLiteral("MXC308")));
    EXPECT_EQ(s(w->signalArea().barRSSI->Val()), "N/A");
    EXPECT_EQ(s(w->signalArea().barRSRP->Val()), "-44");
    EXPECT_EQ(s(w->trafficArea().lblNetWorkType->text()), "4G+");
    EXPECT_FALSE(w->trafficArea().picCharge->isHidden());
}

TEST_F(Monitor, TechnologyChangesRetitleAndKeepWhatTheModeLeaves) {
    settle();
    EXPECT_EQ(thresholdsOf(w->signalArea().barRSSI), (Thresholds{-75, -85, -95, -105}));
    EXPECT_EQ(thresholdsOf(w->signalArea().barRSRP), (Thresholds{-85, -95, -105, -115}));
    EXPECT_EQ(thresholdsOf(w->signalArea().barRSRQ), (Thresholds{-6, -10, -15, -20}));

    sim->setProfile(sim::Profile::Umts);
    w->cmdRefresh_Click();
    EXPECT_EQ(w->lastType(), 3);
    EXPECT_EQ(s(w->signalArea().Label1->text() + u'|' + w->signalArea().Label23->text() + u'|' + w->cellArea().lPCI->text() + u'|' +
                w->cellArea().Label9->text() + u'|' + w->cellArea().Label11->text()),
              "RSCP|EC/IO|SC|LAC|CellID");
    EXPECT_EQ(thresholdsOf(w->signalArea().barRSSI), (Thresholds{-70, -80, -90, -100}));
    EXPECT_EQ(thresholdsOf(w->signalArea().barRSRP), (Thresholds{-60, -80, -100, -120}));
    EXPECT_EQ(thresholdsOf(w->signalArea().barRSRQ), (Thresholds{-5, -10, -15, -20}));
    EXPECT_EQ(s(w->cellArea().lblBW->text()), "N/A");   // cleared by the change, no 3G bandwidth

    sim->setProfile(sim::Profile::Gsm);
    w->cmdRefresh_Click();
    EXPECT_EQ(w->lastType(), 2);
    EXPECT_EQ(s(w->signalArea().Label1->text() + u'|' + w->signalArea().Label23->text() + u'|' + w->cellArea().lPCI->text() + u'|' +
                w->cellArea().Label9->text() + u'|' + w->cellArea().Label11->text()),
              "RSCP|EC/IO|SC|LAC|CellID");
    EXPECT_EQ(thresholdsOf(w->signalArea().barRSRP), (Thresholds{-60, -80, -100, -120}));
    EXPECT_EQ(thresholdsOf(w->signalArea().barRSRQ), (Thresholds{-5, -10, -15, -20}));
    EXPECT_EQ(s(w->signalArea().barRSRP->Val()), "N/A");   // 3G's RSCP is gone
    EXPECT_EQ(s(w->cellArea().lblPCI->text()), "N/A");

    sim->setProfile(sim::Profile::NoService);
    w->cmdRefresh_Click();
    EXPECT_EQ(w->currentType(), 0);
    EXPECT_EQ(w->lastType(), 0);
    EXPECT_EQ(s(w->trafficArea().lblType->text()), "2G");   // no Rat: the technology text stays
    EXPECT_EQ(s(w->cellArea().Label9->text()), "LAC");
    EXPECT_EQ(thresholdsOf(w->signalArea().barRSSI), (Thresholds{-70, -80, -90, -100}));
    EXPECT_EQ(s(w->cellArea().lblCI->text()), "12345");  // SetNA leaves the cell id
    EXPECT_EQ(s(w->signalArea().barPUSCH->Val()), "N/A");
    EXPECT_EQ(w->signalArea().barPUSCH->Rank(), 6);
}

TEST_F(Monitor, DisplayModesDirectly) {
    w->cellArea().lblCI->setText(QStringLiteral("107187/196"));
    w->trafficArea().barBattery->setVal(QStringLiteral("55"));
    w->ToType(3);
    const QString titles3 = w->signalArea().Label1->text() + w->signalArea().Label23->text() + w->cellArea().lPCI->text();
    w->ToType(0);   // clears, leaves titles and thresholds
    EXPECT_EQ(w->signalArea().Label1->text() + w->signalArea().Label23->text() + w->cellArea().lPCI->text(), titles3);
    EXPECT_EQ(thresholdsOf(w->signalArea().barRSRP), (Thresholds{-60, -80, -100, -120}));
    EXPECT_EQ(s(w->cellArea().lblCI->text()), "107187/196");
    EXPECT_EQ(s(w->trafficArea().barBattery->Val()), "55");
    for (Bar *b : {w->signalArea().barRSSI, w->signalArea().barRSRP, w->signalArea().barRSRQ, w->signalArea().barSINR, w->signalArea().barPUSCH, w->signalArea().barPUCCH,
                   w->signalArea().barDLMCS, w->signalArea().barDLMCS2, w->signalArea().barULMCS})
        EXPECT_EQ(s(b->Val()), "N/A") << s(b->objectName());
    for (QLabel *l : {w->cellArea().lblARFCN, w->cellArea().lblPCI, w->cellArea().lblTAC, w->cellArea().lblPLMN, w->cellArea().lblBand, w->cellArea().lblNei,
                      w->cellArea().lblTDD, w->cellArea().lblBW, w->cellArea().lblULFreq, w->cellArea().lblDLFreq})
        EXPECT_EQ(s(l->text()), "N/A") << s(l->objectName());
    // Twice the same code gives the same window; the grey bars stay grey.
    w->ToType(4);
    w->ToType(4);
    EXPECT_EQ(s(w->signalArea().Label1->text() + w->cellArea().Label11->text()), "RSRPECellID");
    EXPECT_EQ(thresholdsOf(w->signalArea().barRSRQ), (Thresholds{-6, -10, -15, -20}));
    EXPECT_EQ(w->signalArea().barRSRP->Rank(), 6);
    EXPECT_EQ(w->signalArea().barRSRP->fillColor(), QColor(240, 240, 240));
}

TEST_F(Monitor, EmptyTrafficAnswerSkipsStatusAndSignal) {
    settle();
    w->cellArea().lblPCI->setText(QStringLiteral("kept"));
    w->trafficArea().lblTotalUL->setText(QStringLiteral("kept"));
    sim::Fault drop;
    drop.drop = true;
    sim->setFault(monitor::kTrafficPath, drop);
    w->cmdRefresh_Click();
    const QStringList paths = sim->paths();
    EXPECT_EQ(count(paths, monitor::kTrafficPath), 1);
    EXPECT_EQ(count(paths, monitor::kStatusPath), 0);
    EXPECT_EQ(count(paths, monitor::kSignalPath), 0);
    EXPECT_EQ(s(w->cellArea().lblPCI->text()), "kept");
    EXPECT_EQ(s(w->trafficArea().lblTotalUL->text()), "kept");
    EXPECT_TRUE(Form1Probe::lbl(*w)->text().isEmpty());   // still logged in
    EXPECT_TRUE(w->refreshArea().cmdRefresh->isEnabled());
}

TEST_F(Monitor, LoginFailuresAndALoginLostMidway) {
    // The login fails: nothing is read, the buttons come back.
    sim->setAdminPassword(QStringLiteral("other"));
    w->cmdRefresh_Click();
    EXPECT_EQ(count(sim->paths(), monitor::kInformationPath), 0);
    EXPECT_EQ(s(w->trafficArea().lblOpeatorName->text()), "Unknown");
    EXPECT_TRUE(w->refreshArea().cmdRefresh->isEnabled());

    // Logged in at the start, logged out before the end: all steps run, then the message.
    sim->setAdminPassword(QStringLiteral("admin"));
    Form1Probe::setBandsLoaded(*w, true);
    sim::Fault slow;
    slow.delayMs = 200;
    sim->setFault(monitor::kStatusPath, slow);
    QTimer watch;   // the session ends while the device works on the status request
    QObject::connect(&watch, &QTimer::timeout, [this, &watch] {
        if (count(sim->paths(), monitor::kStatusPath) == 0) return;
        sim->expireSessions();
        watch.stop();
    });
    watch.start(5);
    w->cmdRefresh_Click();
    EXPECT_EQ(count(sim->paths(), monitor::kSignalPath), 1);
    EXPECT_EQ(s(Form1Probe::lbl(*w)->text()), "由于没有自动登录成功，可能仅显示了部分信息！");
    EXPECT_TRUE(w->refreshArea().cmdRefresh->isEnabled());
}

TEST_F(Monitor, DeviceTextIsShownAsPlainTextAndCutToWhatALabelShows) {
    settle();
    const QByteArray nested = QByteArray("<i>").repeated(100000) + "deep" + QByteArray("</i>").repeated(100000);
    sim->setElement(monitor::kPlmnPath, "FullName", QByteArray(6 * 1024 * 1024, 'A'));
    sim->setElement(monitor::kSignalPath, "plmn", "<h1 style='font-size:200px'>46001</h1>");
    sim->setElement(monitor::kSignalPath, "pci", nested);
    sim->setElement(monitor::kStatusPath, "PrimaryDns", "<img src='http://127.0.0.2/x.png'>");
    w->cmdRefresh_Click();
    const QLabel *plmn = w->cellArea().lblPLMN;
    EXPECT_EQ(plmn->text(), QStringLiteral("<h1 style='font-size:200px'>46001</h1>"));
    EXPECT_LT(plmn->sizeHint().height(), 40);   // one line of plain text, no heading
    EXPECT_TRUE(w->cellArea().lblPCI->text().startsWith(QStringLiteral("<i><i>")));
    EXPECT_LE(w->cellArea().lblPCI->text().size(), kMaxShownChars + 1);
    const QString name = w->trafficArea().lblOpeatorName->text();
    EXPECT_LE(name.size(), kMaxShownChars + 1);
    EXPECT_TRUE(name.startsWith(QStringLiteral("AAAA")));
    EXPECT_LT(w->trafficArea().lblOpeatorName->width(), 4000);
    EXPECT_TRUE(w->trafficArea().lblDNS1->text().startsWith(QStringLiteral("<img")));
    for (const QLabel *label : w->findChildren<QLabel *>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
}

// ---- automatic refresh

TEST_F(Monitor, AutoRefreshBoxStartsAndStopsTheTimer) {
    Form1Probe::setBandsLoaded(*w, true);
    w->refreshArea().Check1->setTristate(true);
    w->refreshArea().Check1->setCheckState(Qt::PartiallyChecked);
    w->Check1_Click();
    EXPECT_TRUE(sim->paths().isEmpty());
    EXPECT_FALSE(w->refreshArea().Timer1->isActive());

    tickAutoRefresh();
    EXPECT_EQ(count(sim->paths(), monitor::kSignalPath), 1);   // one full refresh
    EXPECT_TRUE(w->refreshArea().Timer1->isActive());
    EXPECT_EQ(w->refreshArea().Timer1->interval(), 100);

    w->refreshArea().Check1->setChecked(false);
    EXPECT_FALSE(w->refreshArea().Timer1->isActive());
}

TEST_F(Monitor, TickReadsTechnologyTrafficAndRadioOnly) {
    settle();
    w->cellArea().lblDLFreq->setText(QStringLiteral("kept"));
    w->cellArea().lblNei->setText(QStringLiteral("kept"));
    w->trafficArea().lblDNS1->setText(QStringLiteral("kept"));
    w->cellArea().lblCI->setText(QStringLiteral("kept"));
    w->trafficArea().lblTotalUL->setText(QString());
    sim->removeElement(monitor::kSignalPath, "cell_id");
    sim->setElement(monitor::kSignalPath, "rsrq", "Unknown");
    const QString caption = w->caption();
    w->Timer1_Timer();
    const QStringList expected{QStringLiteral("GET /api/net/current-plmn"),
                               QStringLiteral("GET /api/monitoring/traffic-statistics"),
                               QStringLiteral("GET /api/device/signal")};
    EXPECT_EQ(s(sim->paths().join(u'\n')), s(expected.join(u'\n')));
    EXPECT_EQ(s(w->cellArea().lblDLFreq->text()), "kept");
    EXPECT_EQ(s(w->cellArea().lblNei->text()), "kept");
    EXPECT_EQ(s(w->trafficArea().lblDNS1->text()), "kept");
    EXPECT_EQ(s(w->cellArea().lblCI->text()), "kept");          // no cell id in this answer
    EXPECT_EQ(s(w->signalArea().barRSRQ->Val()), "N/A");          // "Unknown"
    EXPECT_EQ(s(w->signalArea().barRSSI->Val()), "-64.5");        // not derived again: the last value stays
    EXPECT_FALSE(w->trafficArea().lblTotalUL->text().isEmpty());
    EXPECT_EQ(w->caption(), caption);
    EXPECT_FALSE(Form1Probe::tickRunning(*w));
}

TEST_F(Monitor, TickFollowsATechnologyChange) {
    settle();
    sim->setProfile(sim::Profile::Umts);
    w->Timer1_Timer();
    EXPECT_EQ(w->currentType(), 3);
    EXPECT_EQ(w->lastType(), 3);
    EXPECT_EQ(s(w->signalArea().Label1->text()), "RSCP");
    EXPECT_EQ(s(w->cellArea().lblTAC->text()), "40965");
    EXPECT_EQ(s(w->cellArea().lblARFCN->text()), "N/A");   // cleared by ToType, not read by a 3G tick
    // No service: the tick has no status step, so CurrentType stays and nothing is cleared.
    sim->setProfile(sim::Profile::NoService);
    w->Timer1_Timer();
    EXPECT_EQ(w->currentType(), 3);
}

TEST_F(Monitor, ExpiredSessionIsRenewedByTheTick) {
    Form1Probe::setBandsLoaded(*w, true);
    tickAutoRefresh();
    w->refreshArea().Timer1->stop();   // ticks are driven by hand from here
    sim->expireSessions();
    sim->clearLog();
    w->Timer1_Timer();
    EXPECT_TRUE(sim->paths().contains(QStringLiteral("POST /api/user/login")));
    EXPECT_TRUE(w->refreshArea().Check1->isChecked());
    EXPECT_EQ(s(w->signalArea().barRSRP->Val()), "N/A");   // this tick goes on with the error answer
    w->Timer1_Timer();
    EXPECT_EQ(s(w->signalArea().barRSRP->Val()), "-95");
    EXPECT_EQ(s(w->cellArea().lblCI->text()), "107187/196");
}

TEST_F(Monitor, WrongPasswordSwitchesAutoRefreshOff) {
    Form1Probe::setBandsLoaded(*w, true);
    tickAutoRefresh();
    ASSERT_TRUE(w->refreshArea().Timer1->isActive());
    const QString pci = w->cellArea().lblPCI->text();
    w->loginArea().txtPassword->setText(QStringLiteral("wrong"));
    sim->expireSessions();
    w->Timer1_Timer();
    EXPECT_FALSE(w->refreshArea().Timer1->isActive());
    EXPECT_FALSE(w->refreshArea().Check1->isChecked());
    EXPECT_EQ(w->cellArea().lblPCI->text(), pci);
    EXPECT_FALSE(Form1Probe::tickRunning(*w));
}

TEST_F(Monitor, TicksNeverOverlapAndSkipWhileTheRefreshWaits) {
    Form1Probe::setBandsLoaded(*w, true);
    tickAutoRefresh();
    ASSERT_TRUE(w->refreshArea().Timer1->isActive());
    // The real timer keeps firing while a request is slow; none of those ticks may start.
    sim::Fault slow;
    slow.delayMs = 450;
    sim->setFault(monitor::kSignalPath, slow);
    sim->clearLog();
    w->Timer1_Timer();
    EXPECT_EQ(count(sim->paths(), monitor::kPlmnPath), 1);

    sim->clearLog();
    w->cmdRefresh_Click();   // the buttons are disabled while it waits
    // Up to the refresh's last request (SetTrue may let a tick in after it).
    QStringList during = sim->paths();
    during = during.mid(0, during.lastIndexOf(QStringLiteral("GET /api/user/state-login")));
    EXPECT_EQ(count(during, monitor::kSignalPath), 1);
    EXPECT_EQ(count(during, monitor::kPlmnPath), 1);
    EXPECT_TRUE(w->refreshArea().Timer1->isActive());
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
    ASSERT_TRUE(w->refreshArea().Timer1->isActive());
    sim->expireSessions();                 // the next refresh logs in
    sim::Fault slow;
    slow.delayMs = 300;
    sim->setFault(monitor::kSignalPath, slow);   // after the login, the refresh waits here
    sim->clearLog();
    int unlockedDuringSignal = 0;
    bool sawSignalWait = false;
    Probe watch([&] {
        // While the refresh waits for the signal answer, after its own login.
        const QStringList log = sim->paths();
        const qsizetype signal = log.lastIndexOf(QStringLiteral("GET ") + monitor::kSignalPath);
        if (signal < 0 || !log.contains(QStringLiteral("POST /api/user/login"))) return;
        if (log.indexOf(QStringLiteral("GET /api/user/state-login"), signal) >= 0) return;
        sawSignalWait = true;
        for (QPushButton *b : w->actionButtons()) unlockedDuringSignal += b->isEnabled();
    });
    QTest::mouseClick(w->refreshArea().cmdRefresh, Qt::LeftButton);
    EXPECT_TRUE(sawSignalWait);
    EXPECT_EQ(unlockedDuringSignal, 0);    // the login's end did not unlock the refresh
    const QStringList log = sim->paths();
    const int end = int(log.lastIndexOf(QStringLiteral("GET /api/user/state-login")));
    EXPECT_EQ(count(log.mid(0, end), monitor::kPlmnPath), 1);   // no tick ran inside it
    EXPECT_TRUE(w->refreshArea().cmdRefresh->isEnabled());       // the refresh's own end did
}

TEST_F(Monitor, TickingAutoRefreshDuringARefreshStartsTheTimerAfterIt) {
    settle();
    sim::Fault slow;
    slow.delayMs = 300;
    sim->setFault(monitor::kSignalPath, slow);
    sim->clearLog();
    bool ticked = false, timerDuring = false, lockedAfterTick = true;
    Probe watch([&] {
        if (!ticked && sim->paths().contains(QStringLiteral("GET ") + monitor::kTrafficPath)) {
            ticked = true;   // the user ticks the box while the refresh waits
            QTest::mouseClick(w->refreshArea().Check1, Qt::LeftButton);
        } else if (ticked) {
            timerDuring |= w->refreshArea().Timer1->isActive();
            lockedAfterTick &= !w->refreshArea().cmdRefresh->isEnabled();
        }
    });
    w->cmdRefresh_Click();
    watch.timer.stop();
    ASSERT_TRUE(ticked);
    EXPECT_TRUE(w->refreshArea().Check1->isChecked());
    EXPECT_FALSE(timerDuring);             // no second refresh, no tick inside this one
    EXPECT_TRUE(lockedAfterTick);          // nothing unlocked the refresh early
    EXPECT_EQ(count(sim->paths(), monitor::kInformationPath), 1);
    EXPECT_EQ(count(sim->paths(), monitor::kSignalPath), 1);
    EXPECT_TRUE(w->refreshArea().Timer1->isActive());   // started when the refresh ended
}

TEST_F(Monitor, AutoRefreshBoxRunsForEveryWayOfTickingIt) {
    settle();
    QCheckBox *box = w->refreshArea().Check1;
    // The keyboard.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_TRUE(w->refreshArea().Timer1->isActive());
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_FALSE(w->refreshArea().Timer1->isActive());
    // An assistive tool's toggle action.
    QAccessibleInterface *a11y = QAccessible::queryAccessibleInterface(box);
    ASSERT_TRUE(a11y && a11y->actionInterface());
    sim->clearLog();
    a11y->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(count(sim->paths(), monitor::kSignalPath), 1);   // the full refresh ran
    EXPECT_TRUE(w->refreshArea().Timer1->isActive());
}

TEST_F(Monitor, DeviceThatStopsAnsweringKeepsTheWindowAlive) {
    Form1Probe::setBandsLoaded(*w, true);
    tickAutoRefresh();
    api::setDefaultTimeoutForTesting(400);
    sim::Fault never;
    never.never = true;
    sim->setFault(monitor::kSignalPath, never);
    bool fired = false;
    QTimer::singleShot(50, [&fired] { fired = true; });
    w->Timer1_Timer();
    EXPECT_TRUE(fired);                  // events ran during the wait
    EXPECT_TRUE(w->refreshArea().Timer1->isActive());  // an empty signal answer is not a logout
    EXPECT_TRUE(w->refreshArea().Check1->isChecked());
    EXPECT_EQ(s(w->signalArea().barRSRP->Val()), "N/A");

    sim->setFault(monitor::kTrafficPath, never);
    w->Timer1_Timer();                   // empty traffic answer: the tick ends there
    EXPECT_TRUE(w->refreshArea().Timer1->isActive());
    EXPECT_FALSE(Form1Probe::tickRunning(*w));
}

// Saves a picture of the window after a refresh in each technology when BRELIN_SCREENS_DIR
// names a folder (a look at the layout, not a check).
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
        win->cmdRefresh_Click();
        EXPECT_TRUE(win->grab().save(dir + u'/' + QLatin1String(shot.file)));
    }
}
