/*
 * Sums daily usage into billing months by keying each day on the start date cycleStart gives it,
 * and measures counter growth separately; no state is kept between calls.
 */
#include "history/usage.h"
#include <algorithm>
#include <map>

namespace history {

qint64 counterGrowth(const std::optional<qint64> &before, const std::optional<qint64> &now) {
    if (!before || !now || *now < *before) return 0;
    return *now - *before;
}

namespace {
QDate startIn(int year, int month, int startDay) {
    const QDate first(year, month, 1);
    return QDate(year, month, std::min(startDay, first.daysInMonth()));
}
} // namespace

QDate cycleStart(const QDate &day, int startDay) {
    startDay = std::clamp(startDay, 1, 31);
    const QDate here = startIn(day.year(), day.month(), startDay);
    if (day >= here) return here;
    // Only the year and month of this date are used: with startDay 31, 15 March 2023 goes back to
    // 28 February.
    const QDate before = day.addMonths(-1);
    return startIn(before.year(), before.month(), startDay);
}

std::vector<MonthUsage> monthsOf(const std::vector<DayUsage> &days, int startDay, std::optional<qint64> allowance) {
    std::map<QDate, MonthUsage> months;
    for (const DayUsage &d : days) {
        if (!d.day.isValid()) continue;
        const QDate start = cycleStart(d.day, startDay);
        MonthUsage &m = months[start];
        if (!m.start.isValid()) {
            m.start = start;
            const QDate next = start.addMonths(1);
            // Recomputed from startDay because start may be shortened: with 31, a cycle from 28
            // February ends on 30 March, not 27 March.
            m.end = startIn(next.year(), next.month(), std::clamp(startDay, 1, 31)).addDays(-1);
            m.allowance = allowance;
        }
        m.down += d.down;
        m.up += d.up;
    }
    std::vector<MonthUsage> out;
    // The map's date order puts the oldest month first.
    for (auto &[start, m] : months) out.push_back(m);
    return out;
}

} // namespace history
