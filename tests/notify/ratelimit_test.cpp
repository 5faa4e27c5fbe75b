// The rate limit of the notifications: one per kind per interval, coalesced.
#include "notify/ratelimit.h"
#include <gtest/gtest.h>
#include <vector>

using notify::Kind;
using notify::Message;
using notify::RateLimiter;

namespace {
const Message kLost{QStringLiteral("lost"), QString(), true};
const Message kBack{QStringLiteral("back"), QString(), false};

// Offers `m` at `t` and then lets the limiter's waiting message go out when it is due; returns
// the messages sent, in order, up to `untilMs`.
struct Timeline {
    RateLimiter limiter{60000};
    std::vector<std::pair<qint64, QString>> sent;
    std::vector<std::pair<Kind, qint64>> byKind;
    void at(qint64 t, Kind kind, const Message &m) {
        flushUntil(t);
        if (auto out = limiter.offer(kind, m, t)) sent.emplace_back(t, out->summary), byKind.emplace_back(kind, t);
    }
    void flushUntil(qint64 t) {
        for (Kind kind : notify::kAllKinds)
            if (auto due = limiter.dueAt(kind); due && *due <= t)
                if (auto out = limiter.due(kind, *due))
                    sent.emplace_back(*due, out->summary), byKind.emplace_back(kind, *due);
    }
};
} // namespace

TEST(RateLimit, FirstGoesOutAndTheRestWaitTheirInterval) {
    Timeline r;
    r.at(0, Kind::Answering, kLost);
    r.at(5000, Kind::Answering, kBack);     // waits until 60 s
    r.flushUntil(59999);
    ASSERT_EQ(r.sent.size(), 1u);
    r.flushUntil(60000);
    ASSERT_EQ(r.sent.size(), 2u);
    EXPECT_EQ(r.sent[1], std::make_pair(qint64(60000), QStringLiteral("back")));
}

TEST(RateLimit, AFlapBackWithinTheIntervalIsDropped) {
    Timeline r;
    r.at(0, Kind::Answering, kLost);
    r.at(1000, Kind::Answering, kBack);
    r.at(2000, Kind::Answering, kLost);     // the desktop shows "lost" already
    r.flushUntil(200000);
    ASSERT_EQ(r.sent.size(), 1u);
    // The next change after the interval goes out at once.
    r.at(200000, Kind::Answering, kBack);
    EXPECT_EQ(r.sent.size(), 2u);
}

TEST(RateLimit, KindsAreLimitedEachOnItsOwn) {
    Timeline r;
    r.at(0, Kind::Answering, kLost);
    r.at(1, Kind::Service, kLost);
    r.at(2, Kind::Technology, kBack);
    EXPECT_EQ(r.sent.size(), 3u);
}

TEST(RateLimit, AStormGivesAtMostOnePerKindPerInterval) {
    // A device flapping every 100 ms for ten minutes, with each kind.
    Timeline r;
    for (qint64 t = 0; t < 600000; t += 100)
        for (Kind kind : notify::kAllKinds) r.at(t, kind, (t / 100) % 2 ? kBack : kLost);
    r.flushUntil(700000);
    // Ten minutes: the first of each kind, then one a minute at most.
    for (Kind kind : notify::kAllKinds) {
        std::vector<qint64> times;
        for (const auto &[k, t] : r.byKind)
            if (k == kind) times.push_back(t);
        EXPECT_GE(times.size(), 2u);
        EXPECT_LE(times.size(), 11u);
        for (size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], 60000);
    }
}
