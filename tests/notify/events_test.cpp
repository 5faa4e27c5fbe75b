// What the notifications tell, from a run of readings; and when the readings are stale.
#include "notify/events.h"
#include "notify/stale.h"
#include <QSignalSpy>
#include <gtest/gtest.h>

using history::Reading;
using notify::Kind;

namespace {
Reading lte(qint64 t, double rsrp = -90, double sinr = 10, bool service = true) {
    Reading r;
    r.utcMs = t;
    r.device = QStringLiteral("http://127.0.0.1:1");
    r.answered = true;
    r.technology = service ? 4 : 0;
    r.levels[history::Rsrp] = rsrp;
    r.levels[history::Sinr] = sinr;
    return r;
}
Reading silent(qint64 t) {
    Reading r;
    r.utcMs = t;
    r.device = QStringLiteral("http://127.0.0.1:1");
    return r;
}
// Each reading as the window hands it on: its events as the history's recorder finds them, then
// the reading itself.
void feed(notify::EventWatcher &w, const std::vector<Reading> &readings) {
    history::EventState state;
    for (const Reading &r : readings) {
        history::EventStep step = history::nextEvents(state, r);
        state = std::move(step.state);
        for (const history::Event &e : step.events) w.tell(e);
        w.observe(r);
    }
}
struct Told {
    Kind kind;
    QString summary;
};
std::vector<Told> run(const std::vector<Reading> &readings, notify::Thresholds t = {}) {
    notify::EventWatcher w;
    w.setThresholds(t);
    std::vector<Told> out;
    QObject::connect(&w, &notify::EventWatcher::event,
                     [&](Kind k, const notify::Message &m) { out.push_back({k, m.summary}); });
    feed(w, readings);
    return out;
}
} // namespace

TEST(Events, TheDeviceStopsAndAnswersAgain) {
    const auto told = run({lte(0), silent(100), silent(200), silent(300), lte(400), lte(500)});
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].kind, Kind::Answering);
    EXPECT_EQ(told[0].summary, QStringLiteral("设备没有应答"));
    EXPECT_EQ(told[1].summary, QStringLiteral("设备重新应答"));
}

TEST(Events, ADeviceSilentFromTheStartIsToldOnce) {
    const auto told = run({silent(0), silent(100)});
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].summary, QStringLiteral("设备没有应答"));
}

TEST(Events, ServiceAndTechnology) {
    Reading threeG = lte(300);
    threeG.technology = 3;
    threeG.levels[history::Rscp] = -80;
    const auto told = run({lte(0), lte(100, -90, 10, false), lte(200), threeG});
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[0].kind, Kind::Service);
    EXPECT_EQ(told[0].summary, QStringLiteral("服务中断"));
    EXPECT_EQ(told[1].summary, QStringLiteral("服务恢复"));
    EXPECT_EQ(told[2].kind, Kind::Technology);   // 4G -> 3G, not "none" in between
}

TEST(Events, AWeakSignalIsToldOnlyAfterItsHoldTime) {
    notify::Thresholds t;
    t.holdMs = 1000;
    // Weak for 900 ms (nothing), good, then weak for 1.5 s (told once), then good (told).
    const auto told = run({lte(0, -115), lte(900, -115), lte(1000), lte(2000, -90, -3),
                           lte(2500, -120), lte(3000, -120), lte(3500, -120), lte(4000)}, t);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].kind, Kind::WeakSignal);
    EXPECT_EQ(told[0].summary, QStringLiteral("信号弱"));
    EXPECT_EQ(told[1].summary, QStringLiteral("信号恢复"));
}

TEST(Events, DeviceTextIsEscapedInTheBody) {
    notify::EventWatcher w;
    QString body;
    QObject::connect(&w, &notify::EventWatcher::event, [&](Kind, const notify::Message &m) { body = m.body; });
    Reading r = silent(0);
    r.device = QStringLiteral("http://<b>x</b>&y");
    feed(w, {r});
    EXPECT_FALSE(body.contains(QLatin1Char('<'))) << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral("&lt;b&gt;"))) << body.toStdString();
}

namespace {
qint64 fakeNow = 0;
qint64 fakeClock() { return fakeNow; }
} // namespace

TEST(Stale, AfterAFailedReadOrTwoTicksWithoutAnAnswer) {
    notify::Staleness s;
    s.setClock(&fakeClock);
    QSignalSpy changed(&s, &notify::Staleness::changed);
    fakeNow = 10000;
    s.setTicking(true, 1000);
    s.observe(lte(10000));
    EXPECT_FALSE(s.stale());
    fakeNow = 12000;   // two intervals: not yet
    s.check();
    EXPECT_FALSE(s.stale());
    fakeNow = 12001;
    s.check();
    EXPECT_TRUE(s.stale());
    EXPECT_EQ(s.staleSinceUtcMs(), 10000);
    s.observe(lte(12100));   // the next answer
    EXPECT_FALSE(s.stale());
    s.observe(silent(12200));   // a failed read: at once
    EXPECT_TRUE(s.stale());
    EXPECT_EQ(s.staleSinceUtcMs(), 12100);
    EXPECT_EQ(changed.count(), 3);
    // Without automatic refresh an old reading is not stale, only a failed one.
    s.observe(lte(12300));
    s.setTicking(false, 1000);
    fakeNow = 99999;
    s.check();
    EXPECT_FALSE(s.stale());
    // A short tick interval still waits a second (no flicker on a slow answer).
    s.setTicking(true, 100);
    s.observe(lte(99999));
    fakeNow = 99999 + 999;
    s.check();
    EXPECT_FALSE(s.stale());
}
