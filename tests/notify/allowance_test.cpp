// The monthly allowance at 80 % and 100 %: once a billing month each, from the store's days
// before the run and the counters' growth since.
#include "history/store.h"
#include "notify/allowance.h"
#include <QDateTime>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {
history::Reading counters(qint64 down, qint64 up, const QString &device = QStringLiteral("http://127.0.0.1:1")) {
    history::Reading r;
    r.utcMs = QDateTime::currentMSecsSinceEpoch();
    r.device = device;
    r.answered = true;
    r.totalDown = down;
    r.totalUp = up;
    return r;
}
QStringList summaries(const QSignalSpy &spy) {
    QStringList out;
    for (const QList<QVariant> &args : spy) out << args.at(1).value<notify::Message>().summary;
    return out;
}
} // namespace

TEST(Allowance, EightyAndAHundredOnceABillingMonth) {
    notify::AllowanceWatch w;
    w.setPlan({15, 1000});
    QSignalSpy told(&w, &notify::AllowanceWatch::event);
    const QDate day(2027, 1, 20), cycle(2027, 1, 15);
    w.addBase(cycle, 700);                 // the store's days before this run
    w.observe(counters(5000, 100), day);   // the first reading: no growth yet
    w.observe(counters(5090, 100), day);   // 790
    EXPECT_TRUE(told.isEmpty());
    w.observe(counters(5100, 100), day);   // 800: 80 %
    w.observe(counters(5150, 100), day);
    w.observe(counters(10, 5), day);       // the counters started over: nothing counted, none negative
    EXPECT_EQ(w.used(), 850);
    w.observe(counters(160, 5), day);      // 1000: 100 %
    w.observe(counters(900, 5), day);
    EXPECT_EQ(summaries(told), (QStringList{QStringLiteral("流量额度已用 80%"), QStringLiteral("流量额度已用完")}));
    EXPECT_EQ(w.told(), QStringLiteral("2027-01-15 100"));
    // The next billing month starts at nothing.
    w.observe(counters(950, 5), QDate(2027, 2, 15));
    EXPECT_EQ(w.used(), 50);
    EXPECT_EQ(told.size(), 2);
}

TEST(Allowance, WhatWasToldIsNotToldAgainAfterARestart) {
    notify::AllowanceWatch w;
    w.setPlan({1, 1000});
    w.setTold(QStringLiteral("2027-03-01 80"));
    QSignalSpy told(&w, &notify::AllowanceWatch::event);
    w.addBase(QDate(2027, 3, 1), 900);
    EXPECT_TRUE(told.isEmpty());
    w.setTold(QStringLiteral("garbage 1e9"));   // a hand-edited file changes nothing
    EXPECT_EQ(w.told(), QStringLiteral("2027-03-01 80"));
    // Without an allowance nothing is told.
    notify::AllowanceWatch none;
    QSignalSpy quiet(&none, &notify::AllowanceWatch::event);
    none.addBase(QDate(2027, 3, 1), qint64(1) << 40);
    EXPECT_TRUE(quiet.isEmpty());
}

TEST(Allowance, TheStoresDaysAreReadInAThreadOfTheirOwn) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite"));
    const QString device = QStringLiteral("http://127.0.0.1:1");
    {
        history::Store store;
        history::StoreProblem problem;
        ASSERT_TRUE(store.open(path, history::Store::Access::ReadWrite, &problem)) << problem.detail.toStdString();
        std::vector<history::Reading> rs{counters(1000, 0, device), counters(1900, 0, device)};
        rs[1].utcMs = rs[0].utcMs + 1000;
        ASSERT_TRUE(store.write(rs, {}, &problem)) << problem.detail.toStdString();
    }
    notify::AllowanceWatch w;
    w.setPlan({1, 1000});
    QSignalSpy told(&w, &notify::AllowanceWatch::event);
    w.loadBase(path, device, QDate::currentDate());
    ASSERT_TRUE(told.wait(5000));
    EXPECT_EQ(w.used(), 900);
    EXPECT_EQ(summaries(told), QStringList{QStringLiteral("流量额度已用 80%")});
    // A store that is not there adds nothing.
    notify::AllowanceWatch missing;
    missing.loadBase(dir.filePath(QStringLiteral("none.sqlite")), device, QDate::currentDate());
    QTest::qWait(300);
    EXPECT_EQ(missing.used(), 0);
}
