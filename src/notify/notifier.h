#pragma once
// Desktop notifications over D-Bus (org.freedesktop.Notifications on the session bus): each
// kind rate-limited on its own (RateLimiter) and replacing the previous bubble of its kind. The
// calls are asynchronous: a desktop without a notification daemon (or without a session bus)
// gets none, and the window never waits for the bus.
#include "notify/kinds.h"
#include "notify/ratelimit.h"
#include <QDBusConnection>
#include <QObject>
#include <array>
#include <functional>

class QTimer;

namespace notify {

class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    explicit DesktopNotifier(QObject *parent = nullptr);
    DesktopNotifier(const QDBusConnection &bus, QObject *parent = nullptr);

    // Kinds start on or off as onByDefault() says.
    void setEnabled(Kind kind, bool on);
    bool enabled(Kind kind) const { return enabled_[size_t(kind)]; }
    // Nothing goes out while off (the demo, unless asked); what waits is dropped.
    void setActive(bool on);
    bool active() const { return active_; }
    void setIntervalMs(qint64 ms) { limiter_.setIntervalMs(ms); }
    qint64 intervalMs() const { return limiter_.intervalMs(); }
    // Tests: a clock of their own (milliseconds, monotonic).
    void setClock(std::function<qint64()> clock) { clock_ = std::move(clock); }

    // A message of `kind`: out now, or when the kind's interval has passed.
    void post(Kind kind, const Message &message);

signals:
    // A message went to the bus (whether a daemon shows it is the daemon's matter).
    void sent(notify::Kind kind, const notify::Message &message);

private:
    void send(Kind kind, const Message &message);
    void flush(Kind kind);
    qint64 now() const;

    QDBusConnection bus_;
    RateLimiter limiter_;
    std::function<qint64()> clock_;
    std::array<bool, kKindCount> enabled_{};
    std::array<uint, kKindCount> shownId_{};   // the desktop's id of the kind's last bubble
    std::array<QTimer *, kKindCount> timers_{};
    bool active_ = true;
};

} // namespace notify
