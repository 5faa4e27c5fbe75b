// Data usage: counters' growth with new baselines, days into billing months.
#include "history/usage.h"
#include <gtest/gtest.h>

using namespace history;

TEST(Usage, CounterGrowth) {
    struct Case {
        std::optional<qint64> before, now;
        qint64 growth;
    };
    const Case cases[] = {
        {{}, 100, 0},      // the first reading is the baseline
        {100, 150, 50},
        {150, 150, 0},
        {150, 20, 0},      // reset or restart: a new baseline, never negative
        {100, {}, 0},      // a reading without the counter
    };
    for (const Case &c : cases) EXPECT_EQ(counterGrowth(c.before, c.now), c.growth);
}

TEST(Usage, CycleStart) {
    struct Case {
        QDate day;
        int start;
        QDate expected;
    };
    const Case cases[] = {
        {QDate(2027, 1, 3), 1, QDate(2027, 1, 1)},
        {QDate(2027, 1, 3), 5, QDate(2026, 12, 5)},
        {QDate(2027, 1, 5), 5, QDate(2027, 1, 5)},
        {QDate(2027, 3, 1), 31, QDate(2027, 2, 28)},   // February has no 31st: its last day
        {QDate(2027, 2, 27), 31, QDate(2027, 1, 31)},
        {QDate(2028, 2, 29), 30, QDate(2028, 2, 29)},
        {QDate(2027, 1, 3), 0, QDate(2027, 1, 1)},     // out of range: clamped
    };
    for (const Case &c : cases) EXPECT_EQ(cycleStart(c.day, c.start), c.expected) << c.day.toString(Qt::ISODate).toStdString();
}

TEST(Usage, MonthsOfDays) {
    const std::vector<DayUsage> days = {
        {QDate(2027, 1, 14), 10, 1}, {QDate(2027, 1, 15), 20, 2}, {QDate(2027, 2, 14), 30, 3}, {QDate(2027, 2, 15), 40, 4}};
    const auto months = monthsOf(days, 15, 1000);
    ASSERT_EQ(months.size(), 3u);
    EXPECT_EQ(months[0].start, QDate(2026, 12, 15));
    EXPECT_EQ(months[0].end, QDate(2027, 1, 14));
    EXPECT_EQ(months[0].down, 10);
    EXPECT_EQ(months[1].start, QDate(2027, 1, 15));
    EXPECT_EQ(months[1].end, QDate(2027, 2, 14));
    EXPECT_EQ(months[1].total(), 20 + 2 + 30 + 3);
    EXPECT_EQ(months[1].allowance, 1000);
    EXPECT_EQ(months[2].start, QDate(2027, 2, 15));
    EXPECT_EQ(months[2].down, 40);
}
