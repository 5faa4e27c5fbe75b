// The band area of the window, end to end against the simulated device: the read of the
// supported bands, cmdAll, NetMode-List, the lock and the release; through the handlers and
// through the real controls.
#include "api/http.h"
#include "bands/boxes_support.h"
#include "bands/lock_request.h"
#include "bands/read.h"
#include "api/paths.h"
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

    const Boxes &boxes() const { return Form1Probe::bandBoxes(*w); }
    QLabel *lbl() const { return Form1Probe::lbl(*w); }
    // The box of a catalogue entry; none for an entry that is never on screen.
    QCheckBox *lteBox(int i) const { return w->findChild<QCheckBox *>(indexed("chkLTE", i)); }
    QCheckBox *bandBox(int i) const { return w->findChild<QCheckBox *>(indexed("chkBand", i)); }
    QRadioButton *option(int i) const { return child<QRadioButton>(*w, indexed("Option1", i)); }
    void read() { click(*w, "cmdShowHardwareBand"); }
    void choose(int i) { click(option(i)); }
    void untick(QCheckBox *box) {
        if (box->isChecked()) click(box);
    }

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
        EXPECT_TRUE(Form1Probe::bands(*w).bandsLoaded());
        EXPECT_TRUE(lbl()->text().isEmpty()) << s(lbl()->text());
        for (QPushButton *b : actionButtons(*w)) EXPECT_TRUE(b->isEnabled()) << s(b->objectName());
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
    QList<QWidget *> area;   // every band control inside the window
    int shown = 0;
    for (const Entry &e : catalogue()) {
        if (e.kind == Kind::Mode) continue;
        const bool band = e.kind == Kind::Band;
        const QString name = indexed(band ? "chkBand" : "chkLTE", e.index);
        SCOPED_TRACE(s(name));
        if (e.column == Column::None) {   // never on screen: a model entry only
            EXPECT_EQ(w->findChild<QWidget *>(name), nullptr);
            continue;
        }
        ++shown;
        QCheckBox *box = w->findChild<QCheckBox *>(name);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(s(box->text()), e.caption);
        EXPECT_EQ(geometryIn(*w, box).topLeft(), QPoint(px(columnPlace(e.column).left), px(boxTop(e))));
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
        const char *name, *caption;
        int left, top;
    } heads[] = {{"Label6", "CDMA", 5400, 0},        {"Label10", "GSM", 6960, 0},
                 {"Label12", "WCDMA", 8640, 0},      {"Label18", "LTE-FDD", 6000, 1560},
                 {"Label19", "LTE-TDD", 6000, 4320}, {"Label21", "Net Mode", 8640, 2400},
                 {"Label14", "WLAN", -1, -1},        {"Label16", "Etc-1", -1, -1},
                 {"Label20", "Etc-2", -1, -1}};
    for (const auto &h : heads) {
        SCOPED_TRACE(h.caption);
        QLabel *label = child<QLabel>(*w, h.name);
        EXPECT_EQ(s(label->text()), h.caption);
        EXPECT_TRUE(label->font().bold());
        EXPECT_DOUBLE_EQ(label->font().pointSizeF(), 14.25);
        EXPECT_GE(label->width(), label->sizeHint().width());
        if (h.left < 0) {
            EXPECT_GE(geometryIn(*w, label).x(), px(15030));
        } else {
            EXPECT_EQ(geometryIn(*w, label).topLeft(), QPoint(px(h.left), px(h.top)));
            area << label;
        }
    }
    QPushButton *all = child<QPushButton>(*w, "cmdAll");
    EXPECT_EQ(s(all->text()), "全不选");
    EXPECT_TRUE(all->isEnabled());
    EXPECT_FALSE(actionButtons(*w).contains(all));   // never locked
    area << all;

    // Inside the narrow window's band area; nothing runs into anything else, beyond the one
    // pixel that rows 240 twips apart give boxes 255 high.
    const QRect bandRect(px(5160), 0, 680 - px(5160), px(5700));
    for (QWidget *c : area) EXPECT_TRUE(bandRect.contains(geometryIn(*w, c))) << s(c->objectName());
    QList<QWidget *> others = area;
    for (int i = 0; i < kOptionCount; ++i)
        if (geometryIn(*w, option(i)).x() < 680) others << option(i);
    for (QWidget *c : area)
        for (QWidget *d : others)
            if (c != d && geometryIn(*w, c).intersects(geometryIn(*w, d))) {
                EXPECT_LE(geometryIn(*w, c).intersected(geometryIn(*w, d)).height(), 1)
                    << s(c->objectName()) << " runs into " << s(d->objectName());
            }

    // The model's start state, hidden LTE bands included.
    EXPECT_TRUE(sameBoxes(boxes(), Boxes::atStart()));
    EXPECT_FALSE(boxes().lte[5].visible);
    EXPECT_FALSE(boxes().lte[47].visible);
    EXPECT_EQ(s(Form1Probe::bands(*w).networkModeCode()), "00");
}

// ---- the read

TEST_F(Bands, ReadShowsTheSupportedBandsTickedAsInForce) {
    read();
    EXPECT_EQ(bandPaths(*sim), (QStringList{QStringLiteral("GET /api/net/net-mode-list"),
                                            QStringLiteral("GET /api/net/net-mode")}));
    EXPECT_EQ(shownOptions(), (Ints{0, 1, 2, 3, 4, 5, 6, 8}));
    EXPECT_TRUE(option(0)->isChecked());
    EXPECT_EQ(s(Form1Probe::bands(*w).networkModeCode()), "00");
    // GSM 900/1800 and WCDMA B1, all in force; LTE B1, B3, B7, B8, B20, all in force.
    for (Prop p : {Enabled, Visible, Ticked}) {
        EXPECT_EQ(where(boxes().band, p), (Ints{7, 8, 9, 22}));
        EXPECT_EQ(where(boxes().lte, p), (Ints{0, 2, 6, 7, 19}));
    }
    EXPECT_FALSE(Form1Probe::bands(*w).lteListUnavailable());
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
    EXPECT_TRUE(Form1Probe::bands(*w).lteListUnavailable());
    EXPECT_EQ(bandPaths(*sim), (QStringList{QStringLiteral("GET /api/net/net-mode-list"),
                                            QStringLiteral("GET /api/device/information"),
                                            QStringLiteral("GET /api/net/net-mode")}));
    for (Prop p : {Enabled, Visible, Ticked}) EXPECT_EQ(where(boxes().lte, p), (Ints{0, 2, 6, 7, 19}));
    expectReadEnded();

    // Locked to bands 3, 7 and 20, a read shows only those.
    choose(3);
    for (int i : {0, 7}) untick(lteBox(i));
    click(*w, "cmdLockBand");
    EXPECT_EQ(netModePosts(*sim).last(), lockBody("<NetworkMode>03</NetworkMode><NetworkBand>3FFFFFFFFFFFFFFF"
                                                  "</NetworkBand><LTEBand>80044</LTEBand></request>"));
    read();
    for (Prop p : {Enabled, Visible, Ticked}) EXPECT_EQ(where(boxes().lte, p), (Ints{2, 6, 19}));
    expectReadEnded();

    // After the release the device has its bands switched on again.
    click(*w, "cmdUnlock");
    read();
    for (Prop p : {Enabled, Visible, Ticked}) EXPECT_EQ(where(boxes().lte, p), (Ints{0, 2, 6, 7, 19}));
    EXPECT_TRUE(Form1Probe::bands(*w).lteListUnavailable());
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
    EXPECT_FALSE(Form1Probe::bands(*w).bandsLoaded());
    EXPECT_FALSE(child<QPushButton>(*w, "cmdLockBand")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(*w, "cmdShowHardwareBand")->isEnabled());
    EXPECT_TRUE(sameBoxes(boxes(), Boxes::atStart()));

    // As a read would leave them; the handlers still find no login.
    Form1Probe::setBandsLoaded(*w, true);
    child<QPushButton>(*w, "cmdLockBand")->setEnabled(true);
    click(*w, "cmdLockBand");
    click(*w, "cmdUnlock");
    child<QPlainTextEdit>(*w, "txtPOST")->setPlainText(QStringLiteral("kept"));
    click(*w, "Label8");
    EXPECT_EQ(s(shown(*w, "txtPOST")), "kept");
    EXPECT_EQ(netModePosts(*sim), QStringList{});
    EXPECT_EQ(bandPaths(*sim), QStringList{});
    for (QPushButton *b : actionButtons(*w)) EXPECT_TRUE(b->isEnabled()) << s(b->objectName());
}

TEST_F(Bands, FirstRefreshReadsTheBandsAndKeepsTheLockLockedUntilItEnds) {
    sim->setFault(api::kInformationPath, delayOnce(150));
    std::optional<bool> lockDuring, refreshDuring;
    {
        const OnRequest on(*sim, QStringLiteral("GET /api/device/information"), [&] {
            lockDuring = child<QPushButton>(*w, "cmdLockBand")->isEnabled();
            refreshDuring = child<QPushButton>(*w, "cmdRefresh")->isEnabled();
        });
        click(*w, "cmdRefresh");
    }
    EXPECT_EQ(lockDuring, std::optional<bool>(false));   // the refresh still runs
    EXPECT_EQ(refreshDuring, std::optional<bool>(false));
    const QStringList paths = bandPaths(*sim);
    ASSERT_GE(paths.size(), 3);
    EXPECT_EQ(paths.mid(0, 2), (QStringList{QStringLiteral("GET /api/net/net-mode-list"),
                                            QStringLiteral("GET /api/net/net-mode")}));
    EXPECT_TRUE(paths.mid(2).contains(QStringLiteral("GET /api/device/information")));   // with the other reads
    EXPECT_TRUE(Form1Probe::bands(*w).bandsLoaded());
    EXPECT_TRUE(child<QPushButton>(*w, "cmdLockBand")->isEnabled());
    EXPECT_EQ(where(boxes().lte, Ticked), (Ints{0, 2, 6, 7, 19}));

    sim->clearLog();
    click(*w, "cmdRefresh");   // read once only
    EXPECT_FALSE(sim->paths().contains(QStringLiteral("GET /api/net/net-mode-list")));
}

TEST_F(Bands, SelectAllAndNoneLeaveDisabledBoxesAlone) {
    QPushButton *all = child<QPushButton>(*w, "cmdAll");
    click(*w, "cmdAll");
    EXPECT_EQ(s(all->text()), "全选");
    click(*w, "cmdAll");
    EXPECT_EQ(s(all->text()), "全不选");
    EXPECT_TRUE(sameBoxes(boxes(), Boxes::atStart()));   // everything disabled at start
    EXPECT_TRUE(sim->requests().isEmpty());

    read();
    untick(bandBox(8));
    click(*w, "cmdAll");   // select none: the LTE boxes only
    EXPECT_EQ(s(all->text()), "全选");
    EXPECT_EQ(where(boxes().band, Ticked), (Ints{7, 9, 22}));
    EXPECT_EQ(where(boxes().lte, Ticked), Ints{});
    expectMirrored();
    click(*w, "cmdAll");   // select all: every enabled box
    EXPECT_EQ(s(all->text()), "全不选");
    EXPECT_EQ(where(boxes().band, Ticked), (Ints{7, 8, 9, 22}));
    EXPECT_EQ(where(boxes().lte, Ticked), (Ints{0, 2, 6, 7, 19}));
    expectMirrored();
}

// ---- the lock and the release

TEST_F(Bands, LockSendsTheTickedBandsAndAReadShowsThem) {
    read();
    choose(3);   // LTE
    for (int i : {0, 7}) untick(lteBox(i));   // leaves bands 3, 7 and 20
    sim->clearLog();
    click(*w, "cmdLockBand");
    EXPECT_EQ(netModePosts(*sim), QStringList{lockBody("<NetworkMode>03</NetworkMode><NetworkBand>"
                                                       "3FFFFFFFFFFFFFFF</NetworkBand><LTEBand>80044"
                                                       "</LTEBand></request>")});
    EXPECT_EQ(s(lbl()->text()), "操作已成功！");
    EXPECT_EQ(where(boxes().lte, Ticked), (Ints{2, 6, 19}));   // the lock reads, never changes
    EXPECT_EQ(s(Form1Probe::bands(*w).networkModeCode()), "03");

    read();   // the locked state
    EXPECT_TRUE(option(3)->isChecked());
    EXPECT_EQ(where(boxes().lte, Visible), (Ints{0, 2, 6, 7, 19}));
    EXPECT_EQ(where(boxes().lte, Ticked), (Ints{2, 6, 19}));
    expectReadEnded();

    // One enabled NetworkBand box unticked: the mask of those ticked; none ticked: empty.
    untick(bandBox(7));
    untick(bandBox(8));
    untick(bandBox(9));
    click(*w, "cmdAll");   // no LTE band
    sim->clearLog();
    click(*w, "cmdLockBand");
    untick(bandBox(22));
    choose(2);
    click(*w, "cmdLockBand");
    EXPECT_EQ(netModePosts(*sim),
              (QStringList{lockBody("<NetworkMode>03</NetworkMode><NetworkBand>400000</NetworkBand>"
                                    "<LTEBand></LTEBand></request>"),
                           lockBody("<NetworkMode>02</NetworkMode><NetworkBand></NetworkBand>"
                                    "<LTEBand></LTEBand></request>")}));

    // The release: always the same body; boxes, options and the mode stay.
    const Boxes before = boxes();
    sim->clearLog();
    click(*w, "cmdUnlock");
    EXPECT_EQ(netModePosts(*sim),
              QStringList{QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><request><NetworkMode>00"
                                         "</NetworkMode><NetworkBand>3FFFFFFF</NetworkBand><LTEBand>"
                                         "7fffffffffffffff</LTEBand></request>")});
    EXPECT_EQ(s(lbl()->text()), "操作已成功！");
    EXPECT_TRUE(sameBoxes(boxes(), before));
    EXPECT_TRUE(option(2)->isChecked());
    EXPECT_EQ(s(Form1Probe::bands(*w).networkModeCode()), "02");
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
    click(*w, "cmdLockBand");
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
        click(*w, "cmdLockBand");
    }
    sim->clearLog();
    sim->setFault(kNetModePath, delayOnce(150));
    {
        const OnRequest on(*sim, kLockPost, [&] { releasing = lbl()->text(); });
        click(*w, "cmdUnlock");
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
    click(*w, "cmdAll");
    click(*w, "cmdAll");   // select all ticks the hidden band 28 as well
    EXPECT_EQ(where(boxes().lte, Ticked), (Ints{0, 2, 6, 7, 19, 27}));
    untick(bandBox(7));
    choose(5);   // LTE->GSM
    sim->clearLog();
    click(*w, "cmdLockBand");
    EXPECT_EQ(netModePosts(*sim), QStringList{lockBody("<NetworkMode>0301</NetworkMode><NetworkBand>1400300"
                                                       "</NetworkBand><LTEBand>80800C5</LTEBand></request>")});
}

TEST_F(Bands, ModeFromTheReadIsSentByTheNextLock) {
    // No option chosen and no mode a read can match: "00".
    sim->setElement(kNetModePath, "NetworkMode", "99");
    read();
    for (int i = 0; i < kOptionCount; ++i) EXPECT_FALSE(option(i)->isChecked()) << i;
    click(*w, "cmdLockBand");
    // The undisplayed 3G->4G selected by a read; a later unknown code keeps it.
    sim->setElement(kNetModePath, "NetworkMode", "0203");
    read();
    EXPECT_TRUE(option(8)->isChecked());
    EXPECT_EQ(s(Form1Probe::bands(*w).networkModeCode()), "0203");
    sim->setElement(kNetModePath, "NetworkMode", "0999");
    read();
    EXPECT_TRUE(option(8)->isChecked());
    click(*w, "cmdLockBand");
    sim->setElement(kNetModePath, "NetworkMode", "0302");
    read();
    EXPECT_TRUE(option(6)->isChecked());
    EXPECT_EQ(s(Form1Probe::bands(*w).networkModeCode()), "0302");
    // Selected even when the device does not list it (hidden and disabled).
    sim->setElement(kNetModePath, "NetworkMode", "07");
    read();
    EXPECT_TRUE(option(10)->isHidden());
    EXPECT_TRUE(option(10)->isChecked());
    EXPECT_EQ(s(Form1Probe::bands(*w).networkModeCode()), "07");
    const QStringList posts = netModePosts(*sim);
    ASSERT_EQ(posts.size(), 2);
    EXPECT_TRUE(posts[0].contains(QLatin1String("<NetworkMode>00</NetworkMode>"))) << s(posts[0]);
    EXPECT_TRUE(posts[1].contains(QLatin1String("<NetworkMode>0203</NetworkMode>"))) << s(posts[1]);
}

TEST_F(Bands, SimulatedRadioFollowsTheLock) {
    read();
    click(*w, "cmdRefresh");
    EXPECT_EQ(s(shown(*w, "lblBand")), "B3");
    EXPECT_EQ(Form1Probe::readouts(*w).currentType(), 4);

    choose(3);
    for (int i : {0, 2, 7, 19}) untick(lteBox(i));   // B7 only
    click(*w, "cmdLockBand");
    click(*w, "cmdRefresh");
    EXPECT_EQ(s(shown(*w, "lblBand")), "B7");
    EXPECT_EQ(s(shown(*w, "lblPCI")), "215");
    EXPECT_EQ(s(shown(*w, "lblARFCN")), "3050");

    choose(2);   // 3G
    click(*w, "cmdLockBand");
    click(*w, "cmdRefresh");
    EXPECT_EQ(Form1Probe::readouts(*w).currentType(), 3);

    choose(3);
    untick(lteBox(6));   // LTE without an LTE band: no service
    click(*w, "cmdLockBand");
    click(*w, "cmdRefresh");
    EXPECT_EQ(Form1Probe::readouts(*w).currentType(), 0);

    click(*w, "cmdUnlock");
    click(*w, "cmdRefresh");
    EXPECT_EQ(Form1Probe::readouts(*w).currentType(), 4);
    EXPECT_EQ(s(shown(*w, "lblBand")), "B3");
}

// ---- through the real controls

TEST_F(Bands, ThroughTheRealControls) {
    showWindow();
    read();
    ASSERT_TRUE(Form1Probe::bands(*w).bandsLoaded());
    choose(3);
    EXPECT_EQ(s(Form1Probe::bands(*w).networkModeCode()), "03");
    click(*w, "cmdAll");   // select none
    for (int i : {2, 6, 19}) click(lteBox(i));
    EXPECT_EQ(where(boxes().lte, Ticked), (Ints{2, 6, 19}));
    sim->clearLog();
    click(*w, "cmdLockBand");
    click(*w, "cmdUnlock");
    EXPECT_EQ(netModePosts(*sim), (QStringList{lockBody("<NetworkMode>03</NetworkMode><NetworkBand>3FFFFFFFFFFFFFFF"
                                                        "</NetworkBand><LTEBand>80044</LTEBand></request>"),
                                               ReleaseBody()}));

    // NetMode-List: the raw answer into the console's content box; no box changes.
    const Boxes before = boxes();
    click(child<QLabel>(*w, "Label8"), Qt::RightButton);
    EXPECT_TRUE(shown(*w, "txtPOST").isEmpty());
    click(*w, "Label8");
    const QString raw = ApiGet(w->deviceBaseUrl() + kNetModeListPath);
    EXPECT_TRUE(raw.contains(QLatin1String("<LTEBandList>")));
    // As the device sent it (the text box keeps its line ends as "\n").
    EXPECT_EQ(s(shown(*w, "txtPOST")), s(QString(raw).replace(QLatin1String("\r\n"), QLatin1String("\n"))));
    EXPECT_TRUE(sameBoxes(boxes(), before));
}
