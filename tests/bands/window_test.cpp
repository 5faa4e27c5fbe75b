// The band area of the window, end to end against the simulated device: the read of the
// supported bands, cmdAll, NetMode-List, the lock and the release; through the handlers and
// through the real controls.
#include "api/http.h"
#include "bands/boxes_support.h"
#include "bands/lock_request.h"
#include "bands/read.h"
#include "monitor/areas.h"
#include "support/fixtures.h"
#include <QCheckBox>
#include <algorithm>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace bands;
using namespace bands_test;
using Ints = std::vector<int>;

namespace {

std::string s(const QString &t) { return t.toStdString(); }

const QString kLockPost = QStringLiteral("POST /api/net/net-mode");

QString lockBody(const char *inner) { return RequestProlog + QLatin1String(inner); }

// The bodies of the POSTs to net-mode, in order.
QStringList netModePosts(const sim::Device &sim) {
    QStringList out;
    for (const sim::LoggedRequest &r : sim.requests())
        if (r.method == "POST" && r.path == kNetModePath) out << QString::fromUtf8(r.body);
    return out;
}

// The device requests of the band subsystem, in order.
QStringList bandPaths(const sim::Device &sim) {
    QStringList out;
    for (const QString &p : sim.paths())
        if (p.contains(QLatin1String("/api/net/")) || p.contains(QLatin1String("/api/device/"))) out << p;
    return out;
}

// Runs `f` once, as soon as the simulator has logged `what`: while the window waits for the
// answer (give that answer a delay).
class OnRequest {
public:
    OnRequest(const sim::Device &sim, const QString &what, std::function<void()> f) {
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this, &sim, what, f] {
            if (!sim.paths().contains(what)) return;
            timer_.stop();
            f();
        });
        timer_.start();
    }

private:
    QTimer timer_;
};

sim::Fault delayOnce(int ms) {
    sim::Fault f;
    f.delayMs = ms;
    f.times = 1;
    return f;
}

bool sameBoxes(const Boxes &a, const Boxes &b) {
    const auto same = [](const Box &x, const Box &y) {
        return x.enabled == y.enabled && x.visible == y.visible && x.ticked == y.ticked;
    };
    for (int i = 0; i < kBandCount; ++i)
        if (!same(a.band[i], b.band[i])) return false;
    for (int i = 0; i < kLteCount; ++i)
        if (!same(a.lte[i], b.lte[i])) return false;
    return true;
}

class Bands : public ::testing::Test {
protected:
    void SetUp() override { open(sim::Options()); }

    void open(sim::Options o, const QString &password = QStringLiteral("admin")) {
        w.form.reset();
        w = TestWindow();
        o.drift = false;
        sim = startSim(o);
        w = makeWindow(*sim, password);
    }

    const Boxes &boxes() const { return w->bandArea().boxes; }
    QLabel *lbl() const { return Form1Probe::lbl(*w); }
    QCheckBox *lteBox(int i) const { return w->bandArea().chkLTE[std::size_t(i)]; }
    QCheckBox *bandBox(int i) const { return w->bandArea().chkBand[std::size_t(i)]; }
    QRadioButton *option(int i) const { return w->bandArea().Option1[std::size_t(i)]; }
    void read() { w->cmdShowHardwareBand_Click(); }
    void choose(int i) { option(i)->setChecked(true); }

    Ints shownOptions() const {
        Ints out;
        for (int i = 0; i < kOptionCount; ++i) {
            EXPECT_EQ(option(i)->isEnabled(), !option(i)->isHidden()) << i;
            if (!option(i)->isHidden()) out.push_back(i);
        }
        return out;
    }

    // Every displayed box shows its entry of the model.
    void expectMirrored() const {
        const auto check = [](QCheckBox *box, const Box &b) {
            if (!box) return;
            EXPECT_EQ(box->isEnabled(), b.enabled) << s(box->objectName());
            EXPECT_EQ(!box->isHidden(), b.visible) << s(box->objectName());
            EXPECT_EQ(box->isChecked(), b.ticked) << s(box->objectName());
        };
        for (int i = 0; i < kBandCount; ++i) check(bandBox(i), boxes().band[i]);
        for (int i = 0; i < kLteCount; ++i) check(lteBox(i), boxes().lte[i]);
    }

    void expectReadEnded() const {
        EXPECT_TRUE(w->bandsLoaded());
        EXPECT_TRUE(lbl()->text().isEmpty()) << s(lbl()->text());
        for (QPushButton *b : w->actionButtons()) EXPECT_TRUE(b->isEnabled()) << s(b->objectName());
        expectMirrored();
    }

    void showWindow() {
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.form.get()));
    }

    std::unique_ptr<sim::Device> sim;
    TestWindow w;
};

} // namespace

// ---- the area

TEST_F(Bands, AreaAsDesigned) {
    const BandArea &a = w->bandArea();
    QList<QWidget *> area;   // every band control inside the window
    int shown = 0;
    for (const Entry &e : catalogue()) {
        if (e.kind == Kind::Mode) continue;
        const bool band = e.kind == Kind::Band;
        QCheckBox *box = band ? a.chkBand[std::size_t(e.index)] : a.chkLTE[std::size_t(e.index)];
        const QString name = indexed(band ? "chkBand" : "chkLTE", e.index);
        SCOPED_TRACE(s(name));
        if (e.column == Column::None) {   // never on screen: a model entry only
            EXPECT_EQ(box, nullptr);
            EXPECT_EQ(w->findChild<QWidget *>(name), nullptr);
            continue;
        }
        ++shown;
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(w->findChild<QCheckBox *>(name), box);
        EXPECT_EQ(s(box->text()), e.caption);
        EXPECT_EQ(box->pos(), QPoint(px(columnPlace(e.column).left), px(boxTop(e))));
        EXPECT_EQ(box->height(), px(255));
        EXPECT_GE(box->width(), box->sizeHint().width());   // the whole caption
        EXPECT_TRUE(box->font().bold());
        EXPECT_DOUBLE_EQ(box->font().pointSizeF(), 10.5);
        EXPECT_EQ(box->palette().color(QPalette::WindowText), QColor(64, 64, 64));
        EXPECT_FALSE(box->isEnabled());
        EXPECT_FALSE(box->isChecked());
        EXPECT_FALSE(box->isHidden());
        area << box;
    }
    EXPECT_EQ(shown, 45);

    // Headings: the displayed ones at their places, the others beyond the widened window.
    const struct {
        QLabel *label;
        const char *caption;
        int left, top;
    } heads[] = {{a.Label6, "CDMA", 5400, 0},        {a.Label10, "GSM", 6960, 0},
                 {a.Label12, "WCDMA", 8640, 0},      {a.Label18, "LTE-FDD", 6000, 1560},
                 {a.Label19, "LTE-TDD", 6000, 4320}, {a.Label21, "Net Mode", 8640, 2400},
                 {a.Label14, "WLAN", -1, -1},        {a.Label16, "Etc-1", -1, -1},
                 {a.Label20, "Etc-2", -1, -1}};
    for (const auto &h : heads) {
        SCOPED_TRACE(h.caption);
        ASSERT_NE(h.label, nullptr);
        EXPECT_EQ(s(h.label->text()), h.caption);
        EXPECT_TRUE(h.label->font().bold());
        EXPECT_DOUBLE_EQ(h.label->font().pointSizeF(), 14.25);
        EXPECT_GE(h.label->width(), h.label->sizeHint().width());
        if (h.left < 0) {
            EXPECT_GE(h.label->x(), px(15030));
        } else {
            EXPECT_EQ(h.label->pos(), QPoint(px(h.left), px(h.top)));
            area << h.label;
        }
    }
    EXPECT_EQ(s(a.cmdAll->text()), "全不选");
    EXPECT_TRUE(a.cmdAll->isEnabled());
    EXPECT_EQ(std::count(w->actionButtons().begin(), w->actionButtons().end(), a.cmdAll), 0);   // never locked
    area << a.cmdAll;

    // Inside the narrow window's band area; nothing runs into anything else, beyond the one
    // pixel that rows 240 twips apart give boxes 255 high.
    const QRect bandRect(px(5160), 0, 680 - px(5160), px(5700));
    for (QWidget *c : area) EXPECT_TRUE(bandRect.contains(c->geometry())) << s(c->objectName());
    QList<QWidget *> others = area;
    for (QRadioButton *o : a.Option1)
        if (o->x() < 680) others << o;
    for (QWidget *c : area)
        for (QWidget *d : others)
            if (c != d && c->geometry().intersects(d->geometry())) {
                EXPECT_LE(c->geometry().intersected(d->geometry()).height(), 1)
                    << s(c->objectName()) << " runs into " << s(d->objectName());
            }

    // The model's start state, hidden LTE bands included.
    EXPECT_TRUE(sameBoxes(boxes(), Boxes::atStart()));
    EXPECT_FALSE(boxes().lte[5].visible);
    EXPECT_FALSE(boxes().lte[47].visible);
    EXPECT_EQ(s(w->networkModeCode()), "00");
}

// ---- the read

TEST_F(Bands, ReadShowsTheSupportedBandsTickedAsInForce) {
    read();
    EXPECT_EQ(bandPaths(*sim), (QStringList{QStringLiteral("GET /api/net/net-mode-list"),
                                            QStringLiteral("GET /api/net/net-mode")}));
    EXPECT_EQ(shownOptions(), (Ints{0, 1, 2, 3, 4, 5, 6, 8}));
    EXPECT_TRUE(option(0)->isChecked());
    EXPECT_EQ(s(w->networkModeCode()), "00");
    // GSM 900/1800 and WCDMA B1, all in force; LTE B1, B3, B7, B8, B20, all in force.
    for (Prop p : {Enabled, Visible, Ticked}) {
        EXPECT_EQ(where(boxes().band, p), (Ints{7, 8, 9, 22}));
        EXPECT_EQ(where(boxes().lte, p), (Ints{0, 2, 6, 7, 19}));
    }
    EXPECT_FALSE(w->lteListUnavailable());
    expectReadEnded();

    // A read again ends the same, without a new login.
    sim->clearLog();
    read();
    EXPECT_EQ(sim->paths().filter(QStringLiteral("login")), QStringList{QStringLiteral("GET /api/user/state-login")});
    EXPECT_EQ(where(boxes().lte, Ticked), (Ints{0, 2, 6, 7, 19}));
    expectReadEnded();
}

TEST_F(Bands, AllLteDeviceShowsTheBandsSwitchedOn) {
    sim::Options o;
    o.bands = sim::BandSet::AllLte;
    o.deviceName = QStringLiteral("BRL-A100");
    open(o);
    sim->setFault(kNetModePath, delayOnce(150));
    QString during;
    {
        const OnRequest on(*sim, QStringLiteral("GET /api/net/net-mode"), [&] { during = lbl()->text(); });
        read();
    }
    // The notice with the device name stays while the last request runs, then goes.
    EXPECT_EQ(s(during), s(QStringLiteral("BRL-A100") + kLteListUnavailableNotice));
    EXPECT_TRUE(w->lteListUnavailable());
    EXPECT_EQ(bandPaths(*sim), (QStringList{QStringLiteral("GET /api/net/net-mode-list"),
                                            QStringLiteral("GET /api/device/information"),
                                            QStringLiteral("GET /api/net/net-mode")}));
    for (Prop p : {Enabled, Visible, Ticked}) EXPECT_EQ(where(boxes().lte, p), (Ints{0, 2, 6, 7, 19}));
    expectReadEnded();

    // Locked to bands 3, 7 and 20, a read shows only those.
    choose(3);
    for (int i : {0, 7}) lteBox(i)->setChecked(false);
    w->cmdLockBand_Click();
    EXPECT_EQ(netModePosts(*sim).last(), lockBody("<NetworkMode>03</NetworkMode><NetworkBand>3FFFFFFFFFFFFFFF"
                                                  "</NetworkBand><LTEBand>80044</LTEBand></request>"));
    read();
    for (Prop p : {Enabled, Visible, Ticked}) EXPECT_EQ(where(boxes().lte, p), (Ints{2, 6, 19}));
    expectReadEnded();

    // After the release the device has its bands switched on again.
    w->cmdUnlock_Click();
    read();
    for (Prop p : {Enabled, Visible, Ticked}) EXPECT_EQ(where(boxes().lte, p), (Ints{0, 2, 6, 7, 19}));
    EXPECT_TRUE(w->lteListUnavailable());
}

TEST_F(Bands, ShiftedWcdmaList) {
    sim::Options o;
    o.bands = sim::BandSet::Shifted;
    open(o);
    read();
    // "100000000840000" stands for bits 22, 27 and 60, not 18, 23 and 56.
    for (Prop p : {Enabled, Visible, Ticked}) {
        EXPECT_EQ(where(boxes().band, p), (Ints{22, 27, 60}));
        EXPECT_EQ(where(boxes().lte, p), (Ints{0, 2, 18}));
    }
    EXPECT_EQ(s(bandBox(60)->text()), "UMTS B19 800");
    EXPECT_TRUE(bandBox(60)->isChecked());
    EXPECT_EQ(shownOptions(), (Ints{0, 2, 3, 6, 8}));   // no GSM
    expectReadEnded();
}

TEST_F(Bands, BrokenListsStillEndTheRead) {
    const struct {
        const char *what;
        QByteArray body;   // empty: the error code or a dropped connection
        int errorCode;
        Ints bands, options;
    } cases[] = {
        {"unterminated value",
         "<response><AccessList><Access>00</Access></AccessList><BandList><Value>400380</Value>"
         "<Value>80</BandList><LTEBandList><LTEBand><Value>4</LTEBand></LTEBandList></response>",
         0, {7, 8, 9, 22}, {0}},
        {"empty values", "<response><BandList><Value></Value><Value>80</Value></BandList>"
                         "<LTEBandList><LTEBand><Value></Value></LTEBand></LTEBandList></response>",
         0, {}, {}},
        {"error document", {}, 100002, {}, {}},
        {"dropped connection", {}, 0, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        open(sim::Options());
        sim::Fault f;
        f.customBody = c.body;
        f.errorCode = c.errorCode;
        f.drop = c.body.isEmpty() && !c.errorCode;
        sim->setFault(kNetModeListPath, f);
        read();
        EXPECT_EQ(where(boxes().band, Visible), c.bands);
        EXPECT_EQ(where(boxes().lte, Visible), Ints{});   // no LTE list: every LTE box hidden
        EXPECT_EQ(shownOptions(), c.options);
        expectReadEnded();   // the lock button is enabled even so
    }
}

TEST_F(Bands, NotLoggedInChangesAndSendsNothing) {
    open(sim::Options(), QStringLiteral("wrong"));
    read();
    EXPECT_FALSE(w->bandsLoaded());
    EXPECT_FALSE(w->bandArea().cmdLockBand->isEnabled());
    EXPECT_TRUE(w->bandArea().cmdShowHardwareBand->isEnabled());
    EXPECT_TRUE(sameBoxes(boxes(), Boxes::atStart()));

    Form1Probe::setBandsLoaded(*w, true);
    w->cmdLockBand_Click();
    w->cmdUnlock_Click();
    w->consoleArea().txtPOST->setPlainText(QStringLiteral("kept"));
    w->Label8_Click();
    EXPECT_EQ(s(w->consoleArea().txtPOST->toPlainText()), "kept");
    EXPECT_EQ(netModePosts(*sim), QStringList{});
    EXPECT_EQ(bandPaths(*sim), QStringList{});
    for (QPushButton *b : w->actionButtons()) EXPECT_TRUE(b->isEnabled()) << s(b->objectName());
}

TEST_F(Bands, FirstRefreshReadsTheBandsAndKeepsTheLockLockedUntilItEnds) {
    sim->setFault(monitor::kInformationPath, delayOnce(150));
    std::optional<bool> lockDuring, refreshDuring;
    {
        const OnRequest on(*sim, QStringLiteral("GET /api/device/information"), [&] {
            lockDuring = w->bandArea().cmdLockBand->isEnabled();
            refreshDuring = w->refreshArea().cmdRefresh->isEnabled();
        });
        w->cmdRefresh_Click();
    }
    EXPECT_EQ(lockDuring, std::optional<bool>(false));   // the refresh still runs
    EXPECT_EQ(refreshDuring, std::optional<bool>(false));
    const QStringList paths = bandPaths(*sim);
    ASSERT_GE(paths.size(), 3);
    EXPECT_EQ(paths.mid(0, 3), (QStringList{QStringLiteral("GET /api/net/net-mode-list"),
                                            QStringLiteral("GET /api/net/net-mode"),
                                            QStringLiteral("GET /api/device/information")}));
    EXPECT_TRUE(w->bandsLoaded());
    EXPECT_TRUE(w->bandArea().cmdLockBand->isEnabled());
    EXPECT_EQ(where(boxes().lte, Ticked), (Ints{0, 2, 6, 7, 19}));

    sim->clearLog();
    w->cmdRefresh_Click();   // read once only
    EXPECT_FALSE(sim->paths().contains(QStringLiteral("GET /api/net/net-mode-list")));
}

TEST_F(Bands, SelectAllAndNoneLeaveDisabledBoxesAlone) {
    QPushButton *all = w->bandArea().cmdAll;
    w->cmdAll_Click();
    EXPECT_EQ(s(all->text()), "全选");
    w->cmdAll_Click();
    EXPECT_EQ(s(all->text()), "全不选");
    EXPECT_TRUE(sameBoxes(boxes(), Boxes::atStart()));   // everything disabled at start
    EXPECT_TRUE(sim->requests().isEmpty());

    read();
    bandBox(8)->setChecked(false);
    w->cmdAll_Click();   // select none: the LTE boxes only
    EXPECT_EQ(s(all->text()), "全选");
    EXPECT_EQ(where(boxes().band, Ticked), (Ints{7, 9, 22}));
    EXPECT_EQ(where(boxes().lte, Ticked), Ints{});
    expectMirrored();
    w->cmdAll_Click();   // select all: every enabled box
    EXPECT_EQ(s(all->text()), "全不选");
    EXPECT_EQ(where(boxes().band, Ticked), (Ints{7, 8, 9, 22}));
    EXPECT_EQ(where(boxes().lte, Ticked), (Ints{0, 2, 6, 7, 19}));
    expectMirrored();
}

// ---- the lock and the release

TEST_F(Bands, LockSendsTheTickedBandsAndAReadShowsThem) {
    read();
    choose(3);   // LTE
    for (int i : {0, 7}) lteBox(i)->setChecked(false);   // leaves bands 3, 7 and 20
    sim->clearLog();
    w->cmdLockBand_Click();
    EXPECT_EQ(netModePosts(*sim), QStringList{lockBody("<NetworkMode>03</NetworkMode><NetworkBand>"
                                                       "3FFFFFFFFFFFFFFF</NetworkBand><LTEBand>80044"
                                                       "</LTEBand></request>")});
    EXPECT_EQ(s(lbl()->text()), "操作已成功！");
    EXPECT_EQ(where(boxes().lte, Ticked), (Ints{2, 6, 19}));   // the lock reads, never changes
    EXPECT_EQ(s(w->networkModeCode()), "03");

    read();   // the locked state
    EXPECT_TRUE(option(3)->isChecked());
    EXPECT_EQ(where(boxes().lte, Visible), (Ints{0, 2, 6, 7, 19}));
    EXPECT_EQ(where(boxes().lte, Ticked), (Ints{2, 6, 19}));
    expectReadEnded();

    // One enabled NetworkBand box unticked: the mask of those ticked; none ticked: empty.
    bandBox(7)->setChecked(false);
    bandBox(8)->setChecked(false);
    bandBox(9)->setChecked(false);
    w->cmdAll_Click();   // no LTE band
    sim->clearLog();
    w->cmdLockBand_Click();
    bandBox(22)->setChecked(false);
    choose(2);
    w->cmdLockBand_Click();
    EXPECT_EQ(netModePosts(*sim),
              (QStringList{lockBody("<NetworkMode>03</NetworkMode><NetworkBand>400000</NetworkBand>"
                                    "<LTEBand></LTEBand></request>"),
                           lockBody("<NetworkMode>02</NetworkMode><NetworkBand></NetworkBand>"
                                    "<LTEBand></LTEBand></request>")}));

    // The release: always the same body; boxes, options and the mode stay.
    const Boxes before = boxes();
    sim->clearLog();
    w->cmdUnlock_Click();
    EXPECT_EQ(netModePosts(*sim),
              QStringList{QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><request><NetworkMode>00"
                                         "</NetworkMode><NetworkBand>3FFFFFFF</NetworkBand><LTEBand>"
                                         "7fffffffffffffff</LTEBand></request>")});
    EXPECT_EQ(s(lbl()->text()), "操作已成功！");
    EXPECT_TRUE(sameBoxes(boxes(), before));
    EXPECT_TRUE(option(2)->isChecked());
    EXPECT_EQ(s(w->networkModeCode()), "02");
    read();
    EXPECT_TRUE(option(0)->isChecked());
    EXPECT_EQ(where(boxes().lte, Ticked), (Ints{0, 2, 6, 7, 19}));
    EXPECT_EQ(where(boxes().band, Ticked), (Ints{7, 8, 9, 22}));
}

TEST_F(Bands, DeviceRefusalStaysInTheResult) {
    read();
    sim::Fault refuse;
    refuse.errorCode = 112003;
    sim->setFault(kNetModePath, refuse);
    w->cmdLockBand_Click();
    EXPECT_FALSE(lbl()->text().isEmpty());
    EXPECT_NE(s(lbl()->text()), "操作已成功！");
    EXPECT_NE(s(lbl()->text()), s(kLockingText));
}

TEST_F(Bands, ResultTextIsPaintedBeforeTheRequest) {
    read();
    QString locking, releasing;
    sim->setFault(kNetModePath, delayOnce(150));
    {
        const OnRequest on(*sim, kLockPost, [&] { locking = lbl()->text(); });
        w->cmdLockBand_Click();
    }
    sim->clearLog();
    sim->setFault(kNetModePath, delayOnce(150));
    {
        const OnRequest on(*sim, kLockPost, [&] { releasing = lbl()->text(); });
        w->cmdUnlock_Click();
    }
    EXPECT_EQ(s(locking), "锁频中...");
    EXPECT_EQ(s(releasing), "解除中...");
    EXPECT_EQ(s(lbl()->text()), "操作已成功！");
}

TEST_F(Bands, UndisplayedAndHiddenTickedBoxesAreLocked) {
    // UMTS B3 1800 (bit 24, never displayed) supported and in force; LTE band 28 in force but
    // not in the list: enabled, hidden and unticked.
    sim->setElement(kNetModeListPath, "BandList",
                    "<Band><Value>1400380</Value></Band><Band><Value>3fffffff</Value></Band>");
    sim->setElement(kNetModePath, "LTEBand", "80800C5");
    read();
    EXPECT_EQ(where(boxes().band, Ticked), (Ints{7, 8, 9, 22, 24}));
    EXPECT_EQ(bandBox(24), nullptr);
    EXPECT_EQ(where(boxes().lte, Enabled), (Ints{0, 2, 6, 7, 19, 27}));
    EXPECT_EQ(where(boxes().lte, Ticked), (Ints{0, 2, 6, 7, 19}));
    w->cmdAll_Click();
    w->cmdAll_Click();   // select all ticks the hidden band 28 as well
    EXPECT_EQ(where(boxes().lte, Ticked), (Ints{0, 2, 6, 7, 19, 27}));
    bandBox(7)->setChecked(false);
    choose(5);   // LTE->GSM
    sim->clearLog();
    w->cmdLockBand_Click();
    EXPECT_EQ(netModePosts(*sim), QStringList{lockBody("<NetworkMode>0301</NetworkMode><NetworkBand>1400300"
                                                       "</NetworkBand><LTEBand>80800C5</LTEBand></request>")});
}

TEST_F(Bands, ModeFromTheReadIsSentByTheNextLock) {
    // No option chosen and no mode a read can match: "00".
    sim->setElement(kNetModePath, "NetworkMode", "99");
    read();
    for (int i = 0; i < kOptionCount; ++i) EXPECT_FALSE(option(i)->isChecked()) << i;
    w->cmdLockBand_Click();
    // The undisplayed 3G->4G selected by a read; a later unknown code keeps it.
    sim->setElement(kNetModePath, "NetworkMode", "0203");
    read();
    EXPECT_TRUE(option(8)->isChecked());
    EXPECT_EQ(s(w->networkModeCode()), "0203");
    sim->setElement(kNetModePath, "NetworkMode", "0999");
    read();
    EXPECT_TRUE(option(8)->isChecked());
    w->cmdLockBand_Click();
    sim->setElement(kNetModePath, "NetworkMode", "0302");
    read();
    EXPECT_TRUE(option(6)->isChecked());
    EXPECT_EQ(s(w->networkModeCode()), "0302");
    // Selected even when the device does not list it (hidden and disabled).
    sim->setElement(kNetModePath, "NetworkMode", "07");
    read();
    EXPECT_TRUE(option(10)->isHidden());
    EXPECT_TRUE(option(10)->isChecked());
    EXPECT_EQ(s(w->networkModeCode()), "07");
    const QStringList posts = netModePosts(*sim);
    ASSERT_EQ(posts.size(), 2);
    EXPECT_TRUE(posts[0].contains(QLatin1String("<NetworkMode>00</NetworkMode>"))) << s(posts[0]);
    EXPECT_TRUE(posts[1].contains(QLatin1String("<NetworkMode>0203</NetworkMode>"))) << s(posts[1]);
}

TEST_F(Bands, SimulatedRadioFollowsTheLock) {
    read();
    w->cmdRefresh_Click();
    EXPECT_EQ(s(w->cellArea().lblBand->text()), "B3");
    EXPECT_EQ(w->currentType(), 4);

    choose(3);
    for (int i : {0, 2, 7, 19}) lteBox(i)->setChecked(false);   // B7 only
    w->cmdLockBand_Click();
    w->cmdRefresh_Click();
    EXPECT_EQ(s(w->cellArea().lblBand->text()), "B7");
    EXPECT_EQ(s(w->cellArea().lblPCI->text()), "215");
    EXPECT_EQ(s(w->cellArea().lblARFCN->text()), "3050");

    choose(2);   // 3G
    w->cmdLockBand_Click();
    w->cmdRefresh_Click();
    EXPECT_EQ(w->currentType(), 3);

    choose(3);
    lteBox(6)->setChecked(false);   // LTE without an LTE band: no service
    w->cmdLockBand_Click();
    w->cmdRefresh_Click();
    EXPECT_EQ(w->currentType(), 0);

    w->cmdUnlock_Click();
    w->cmdRefresh_Click();
    EXPECT_EQ(w->currentType(), 4);
    EXPECT_EQ(s(w->cellArea().lblBand->text()), "B3");
}

// ---- through the real controls

TEST_F(Bands, ThroughTheRealControls) {
    showWindow();
    const BandArea &a = w->bandArea();
    QTest::mouseClick(a.cmdShowHardwareBand, Qt::LeftButton);
    ASSERT_TRUE(w->bandsLoaded());
    QTest::mouseClick(option(3), Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
    EXPECT_EQ(s(w->networkModeCode()), "03");
    QTest::mouseClick(a.cmdAll, Qt::LeftButton);   // select none
    for (int i : {2, 6, 19}) QTest::mouseClick(lteBox(i), Qt::LeftButton, Qt::NoModifier, QPoint(6, lteBox(i)->height() / 2));
    EXPECT_EQ(where(boxes().lte, Ticked), (Ints{2, 6, 19}));
    sim->clearLog();
    QTest::mouseClick(a.cmdLockBand, Qt::LeftButton);
    QTest::mouseClick(a.cmdUnlock, Qt::LeftButton);
    EXPECT_EQ(netModePosts(*sim), (QStringList{lockBody("<NetworkMode>03</NetworkMode><NetworkBand>3FFFFFFFFFFFFFFF"
                                                        "</NetworkBand><LTEBand>80044</LTEBand></request>"),
                                               ReleaseBody()}));

    // NetMode-List: the raw answer into the console's content box; no box changes.
    const Boxes before = boxes();
    QTest::mouseClick(a.Label8, Qt::RightButton);
    EXPECT_TRUE(w->consoleArea().txtPOST->toPlainText().isEmpty());
    QTest::mouseClick(a.Label8, Qt::LeftButton);
    const QString raw = ApiGet(w->deviceBaseUrl() + kNetModeListPath);
    EXPECT_TRUE(raw.contains(QLatin1String("<LTEBandList>")));
    // As the device sent it (the text box keeps its line ends as "\n").
    EXPECT_EQ(s(w->consoleArea().txtPOST->toPlainText()), s(QString(raw).replace(QLatin1String("\r\n"), QLatin1String("\n"))));
    EXPECT_TRUE(sameBoxes(boxes(), before));
}
