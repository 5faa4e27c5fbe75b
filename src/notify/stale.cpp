/*
 * Keeps one stale flag from the outcome of the reads and the age of the last answer. Every change
 * of input and a timer tick lead to check(), which decides, and set() signals only a real change.
 */
#include "notify/stale.h"
#include <QDateTime>
#include <QTimer>
#include <algorithm>

namespace notify {

Staleness::Staleness(QObject *parent) : QObject(parent), timer_(new QTimer(this)) {
    timer_->setInterval(250);
    connect(timer_, &QTimer::timeout, this, &Staleness::check);
}

qint64 Staleness::now() const { return clock_ ? clock_() : QDateTime::currentMSecsSinceEpoch(); }

void Staleness::setTicking(bool on, qint64 intervalMs) {
    ticking_ = on;
    intervalMs_ = intervalMs;
    if (on) timer_->start(); else timer_->stop();
    check();
}

void Staleness::observe(const history::Reading &r) {
    if (r.answered) {
        lastAnswerMs_ = r.utcMs;
        lastFailed_ = false;
    } else {
        // Kept from the first failure of a run, and only while no answer has ever come.
        if (!lastFailed_ && !lastAnswerMs_) firstFailMs_ = r.utcMs;
        lastFailed_ = true;
    }
    check();
}

void Staleness::check() {
    // A failed read counts as stale even when ticking is off.
    if (lastFailed_) return set(true);
    if (!ticking_ || !lastAnswerMs_) return set(false);
    // An interval of 300 ms gives a limit of 1000 ms, one of 2000 gives 4000.
    const qint64 limit = std::max(2 * intervalMs_, kMinStaleMs);
    set(now() - *lastAnswerMs_ > limit);
}

void Staleness::set(bool stale) {
    if (stale == stale_) return;
    stale_ = stale;
    emit changed(stale);
}

} // namespace notify
