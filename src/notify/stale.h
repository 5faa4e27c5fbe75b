#pragma once
// When the shown readings are stale: the last read failed, or automatic refresh runs and no
// answer came for two tick intervals (at least kMinStaleMs, so that a slow answer on a loaded
// machine does not make the readouts flicker). Normal again with the next answer.
#include "history/reading.h"
#include <QObject>
#include <optional>

class QTimer;

namespace notify {

class Staleness : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMinStaleMs = 1000;

    explicit Staleness(QObject *parent = nullptr);

    // The tick's interval, and whether ticks run (automatic refresh on).
    void setTicking(bool on, qint64 intervalMs);
    void observe(const history::Reading &r);

    bool stale() const { return stale_; }
    // The time of the last answer (UTC ms); nothing when the device never answered.
    std::optional<qint64> lastAnswerUtcMs() const { return lastAnswerMs_; }
    // Since when the readings are stale: the last answer, else the first read that failed.
    qint64 staleSinceUtcMs() const { return lastAnswerMs_.value_or(firstFailMs_); }
    // Tests: a clock of their own (UTC ms).
    void setClock(qint64 (*clock)()) { clock_ = clock; }
    // Checks the age now (the timer does this on its own).
    void check();

signals:
    void changed(bool stale);

private:
    void set(bool stale);
    qint64 now() const;

    QTimer *timer_ = nullptr;
    bool ticking_ = false;
    qint64 intervalMs_ = 0;
    bool lastFailed_ = false;
    std::optional<qint64> lastAnswerMs_;
    qint64 firstFailMs_ = 0;
    bool stale_ = false;
    qint64 (*clock_)() = nullptr;
};

} // namespace notify
