/*
 * Sums the bytes used in the current billing month and announces when they reach 80 % or 100 % of
 * the allowance. Two sources feed one sum: loadBase reads stored days in a thread and posts them
 * to addBase, while observe adds counter growth from live readings. Both end in check, which
 * compares the sum with the plan and remembers the level told.
 */
#include "notify/allowance.h"
#include "history/store.h"
#include "history/usage.h"
#include "monitor/format.h"
#include <QStringList>

namespace notify {

AllowanceWatch::AllowanceWatch(QObject *parent) : QObject(parent) {}

AllowanceWatch::~AllowanceWatch() {
    // The thread's lambda uses this, so it must finish before the members go; destroying a
    // joinable std::thread would also terminate the program.
    if (reader_.joinable()) reader_.join();
}

QString AllowanceWatch::told() const {
    return toldCycle_.isValid() ? toldCycle_.toString(Qt::ISODate) + u' ' + QString::number(toldLevel_) : QString();
}

void AllowanceWatch::setTold(const QString &told) {
    const QStringList parts = told.split(u' ');
    const QDate cycle = parts.size() == 2 ? QDate::fromString(parts[0], Qt::ISODate) : QDate();
    const int level = parts.size() == 2 ? parts[1].toInt() : 0;
    if (!cycle.isValid() || (level != 80 && level != 100)) return;   // a hand-edited file
    toldCycle_ = cycle;
    toldLevel_ = level;
}

void AllowanceWatch::loadBase(const QString &path, const QString &device, const QDate &today) {
    // Waits for an earlier read, as assigning to a joinable std::thread terminates the program.
    if (reader_.joinable()) reader_.join();
    // Computed before the thread starts, so that the thread works on copies and never touches
    // plan_.
    const QDate cycle = history::cycleStart(today, plan_.cycleDay);
    reader_ = std::thread([this, path, device, cycle, today] {
        history::Store store;
        history::StoreProblem problem;
        qint64 bytes = 0;
        if (store.open(path, history::Store::Access::ReadOnly, &problem)) {
            store.setBusyTimeout(2000);
            for (const history::DayUsage &d : store.usageDays(device, cycle, today)) bytes += d.down + d.up;
        }
        // Back on the watch's thread; dropped when the watch is gone by then.
        QMetaObject::invokeMethod(this, [this, cycle, bytes] { addBase(cycle, bytes); }, Qt::QueuedConnection);
    });
}

void AllowanceWatch::addBase(const QDate &cycle, qint64 bytes) {
    // The base may arrive before the first reading; it then sets the month, and observe keeps the
    // sum if its month matches.
    if (!cycle_.isValid()) cycle_ = cycle;
    if (cycle != cycle_) return;   // read for a month that has ended meanwhile
    used_ += std::max<qint64>(0, bytes);
    check();
}

void AllowanceWatch::observe(const history::Reading &r, const QDate &day) {
    if (!r.answered) return;
    const QDate cycle = history::cycleStart(day, plan_.cycleDay);
    if (cycle != cycle_) {
        if (cycle_.isValid()) used_ = 0;   // a new billing month
        cycle_ = cycle;
    }
    if (r.device != device_) {   // another device: its counters start afresh
        device_ = r.device;
        lastDown_.reset();
        lastUp_.reset();
    }
    used_ += history::counterGrowth(lastDown_, r.totalDown) + history::counterGrowth(lastUp_, r.totalUp);
    // A reading without a total leaves the previous one as the mark for the next.
    if (r.totalDown) lastDown_ = r.totalDown;
    if (r.totalUp) lastUp_ = r.totalUp;
    check();
}

void AllowanceWatch::check() {
    if (!plan_.allowanceBytes || *plan_.allowanceBytes <= 0 || !cycle_.isValid()) return;
    const qint64 allowance = *plan_.allowanceBytes;
    // Integer arithmetic keeps the threshold exact: with an allowance of 1000, 800 gives 8000 >=
    // 8000 and so 80, while 799 gives 0.
    const int level = used_ >= allowance ? 100 : used_ * 10 >= allowance * 8 ? 80 : 0;
    const int told = toldCycle_ == cycle_ ? toldLevel_ : 0;
    // A jump from below 80 % straight past 100 % tells only the 100 level.
    if (level <= told) return;
    toldCycle_ = cycle_;
    toldLevel_ = level;
    emit toldChanged(this->told());
    const QString body = tr("本计费月（%1 起）已用 %2，额度 %3。")
                             .arg(cycle_.toString(Qt::ISODate), FormatBytes(double(used_)), FormatBytes(double(allowance)));
    if (level == 100)
        emit event(Kind::Allowance, {tr("流量额度已用完"), body, true});
    else
        emit event(Kind::Allowance, {tr("流量额度已用 80%"), body, false});
}

} // namespace notify
