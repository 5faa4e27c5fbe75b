#pragma once
// Data usage from the device's total counters. Pure: the growth between two readings, days
// into billing months. A counter that goes back (the owner reset it, the device restarted)
// starts a new baseline: the step counts nothing, never a negative volume.
#include <QDate>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace history {

// The bytes a counter grew by from `before` to `now`: 0 without a before, or when it went back.
qint64 counterGrowth(const std::optional<qint64> &before, const std::optional<qint64> &now);

struct DayUsage {
    QDate day;               // the local calendar day
    qint64 down = 0, up = 0; // bytes
};

struct MonthUsage {
    QDate start, end;        // the billing month: its first and its last day
    qint64 down = 0, up = 0;
    std::optional<qint64> allowance;   // bytes, when set
    qint64 total() const { return down + up; }
};

// The first day of the billing month that holds `day`, for a cycle starting on day
// `startDay` (1..31) of each month; in a month shorter than that, on its last day.
QDate cycleStart(const QDate &day, int startDay);

// The billing months that hold the days given (sorted or not), oldest first; a month without
// days in the list is left out.
std::vector<MonthUsage> monthsOf(const std::vector<DayUsage> &days, int startDay,
                                 std::optional<qint64> allowance = std::nullopt);

} // namespace history
