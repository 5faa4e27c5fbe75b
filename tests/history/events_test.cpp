// Events from consecutive readings: each case is a run of readings of one device and the
// events they give, in order.
#include "history/events.h"
#include <gtest/gtest.h>
#include <QStringList>

using namespace history;

namespace {

// A short form of a reading, so that a case fits on one line. Arguments go by position, and those
// left out stay unknown, which differs from zero: R{true, 4} tells the technology but not the
// cell.
struct R {
    R(bool answered = true, std::optional<int> tech = {}, std::optional<int> band = {}, std::optional<int> pci = {},
      std::optional<qint64> cell = {}, std::optional<qint64> totalDown = {}, std::optional<qint64> connect = {},
      bool loginLost = false)
        : answered(answered), tech(tech), band(band), pci(pci), cell(cell), totalDown(totalDown), connect(connect),
          loginLost(loginLost) {}
    bool answered;
    std::optional<int> tech, band, pci;
    std::optional<qint64> cell, totalDown, connect;
    bool loginLost;
};

// The device is the same for every reading, so each one is compared with the one before it as a
// run of a single device.
Reading make(const R &r, qint64 t) {
    Reading x;
    x.utcMs = t;
    x.device = QStringLiteral("http://127.0.0.1:1");
    x.answered = r.answered;
    x.technology = r.tech;
    x.band = r.band;
    x.pci = r.pci;
    x.cellId = r.cell;
    x.totalDown = r.totalDown;
    x.connectS = r.connect;
    x.loginLost = r.loginLost;
    return x;
}

// "kind before>after ~duration" for each event, readings one second apart from t = 1000.
QStringList run(const std::vector<R> &rs) {
    QStringList out;
    EventState state;
    qint64 t = 1000;
    for (const R &r : rs) {
        // The returned state has to replace the old one before the next reading, since it carries
        // the last known cell, the counters and the start of a silence or loss from step to step.
        EventStep step = nextEvents(state, make(r, t));
        state = step.state;
        for (const Event &e : step.events) {
            QString s = QString::fromLatin1(eventKey(e.kind)) + u'@' + QString::number(e.utcMs);
            // An event with neither text, such as a silence, is just its key and time.
            if (!e.before.isEmpty() || !e.after.isEmpty()) s += u' ' + e.before + u'>' + e.after;
            if (e.durationMs) s += QStringLiteral(" ~") + QString::number(*e.durationMs);
            out << s;
        }
        // Time moves on whether or not there was an event, so reading n is at n * 1000 and "@4000"
        // names the fourth reading.
        t += 1000;
    }
    return out;
}

R lte(int band, int pci, qint64 cell = 100) { return R{true, 4, band, pci, cell, {}, {}}; }

} // namespace

TEST(Events, FromConsecutiveReadings) {
    const R silent{false};
    // Technology 0 is a device that answers but has no service, unlike the silent one, which gives
    // no answer at all.
    const R noService{true, 0};
    struct Case {
        const char *name;
        std::vector<R> readings;
        QStringList events;
    };
    // Durations run from the first reading of a condition to the one that ends it: silent at 2000
    // and answering at 5000 gives ~3000. A connection time that falls means a restart after a
    // silence and a reconnection otherwise, but a falling total is a restart in either case. When
    // the first answer after a silence has no counters, the decision waits for the next that has
    // them, so that restart is at 4000 and lasts ~2000, counted from 2000.
    const std::vector<Case> cases = {
        {"steady", {lte(3, 337), lte(3, 337), lte(3, 337)}, {}},
        {"a handover", {lte(3, 337), lte(3, 120, 101)},
         {"cell_change@2000 B3 PCI 337 CID 100>B3 PCI 120 CID 101"}},
        {"a band change alone", {lte(3, 337), lte(1, 337)}, {"cell_change@2000 B3 PCI 337 CID 100>B1 PCI 337 CID 100"}},
        {"an unknown field keeps the last known", {lte(3, 337), R{true, 4}, lte(3, 337)}, {}},
        {"service lost and regained, with its length",
         {lte(3, 337), noService, noService, lte(3, 337)},
         {"service_lost@2000 4G>none", "service_regained@4000 none>4G ~2000"}},
        {"without service from the start", {noService, lte(3, 337)}, {"service_regained@2000 none>4G ~1000"}},
        {"technology change, no cell change", {lte(3, 337), R{true, 3, {}, 200}, R{true, 3, {}, 200}},
         {"technology_change@2000 4G>3G"}},
        {"silent and answering again, once each",
         {lte(3, 337), silent, silent, silent, lte(3, 337)},
         {"device_silent@2000", "device_answering@5000 ~3000"}},
        {"the connection time starting over after a silence: a restart",
         {R{true, 4, 3, 337, 100, 5000, 3725}, silent, R{true, 4, 3, 337, 100, 5100, 4}},
         {"device_silent@2000", "device_answering@3000 ~1000", "device_restarted@3000 3725>4 ~1000"}},
        {"the total counter going back: a restart",
         {R{true, 4, 3, 337, 100, 5000, 50}, R{true, 4, 3, 337, 100, 10, 51}},
         {"device_restarted@2000 50>51"}},
        {"the connection time starting over while answering: a reconnection",
         {R{true, 4, 3, 337, 100, 5000, 3725}, R{true, 4, 3, 337, 100, 5100, 2}},
         {"reconnected@2000 3725>2"}},
        {"a tick without counters after a silence waits for the refresh",
         {R{true, 4, 3, 337, 100, 5000, 3725}, silent, lte(3, 337), R{true, 4, 3, 337, 100, 5100, 9}},
         {"device_silent@2000", "device_answering@3000 ~1000", "device_restarted@4000 3725>9 ~2000"}},
        {"login lost once until it is back",
         {lte(3, 337), R{true, 4, 3, 337, 100, {}, {}, true}, R{true, 4, 3, 337, 100, {}, {}, true}, lte(3, 337),
          R{true, 4, 3, 337, 100, {}, {}, true}},
         {"login_lost@2000", "login_lost@5000"}},
    };
    // Whole lists are compared, so an extra event, a repeated one or a wrong order fails as well.
    for (const Case &c : cases) EXPECT_EQ(run(c.readings), c.events) << c.name;
}

TEST(Events, KeysRoundTrip) {
    // Walking the numbers up to the count means that a new kind without a key of its own, or
    // sharing one, fails here.
    for (int i = 0; i < kEventKindCount; ++i) {
        const auto kind = EventKind(i);
        EXPECT_EQ(eventKindOf(QString::fromLatin1(eventKey(kind))), kind);
    }
    EXPECT_FALSE(eventKindOf(QStringLiteral("nonsense")));
}
