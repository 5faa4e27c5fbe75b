/*
 * Sends messages to the desktop's notification service, with at most one waiting per kind. post()
 * offers a message to the limiter and either sends it or starts the kind's timer; flush() runs
 * when that timer fires and sends what is still waiting. Both take their time from now(), and both
 * check the switches first. The id in each reply is kept, so that the next message of the kind
 * replaces that bubble.
 */
#include "notify/notifier.h"
#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QElapsedTimer>
#include <QTimer>
#include <QVariantMap>

namespace notify {
namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
constexpr int kExpireMs = 10000;   // the daemon's bubble time; the history keeps it
} // namespace

DesktopNotifier::DesktopNotifier(QObject *parent)
    : DesktopNotifier(QDBusConnection::sessionBus(), parent) {}

DesktopNotifier::DesktopNotifier(const QDBusConnection &bus, QObject *parent)
    : QObject(parent), bus_(bus) {
    // The timers are indexed by the kind's number, like the switches and the ids, and belong to
    // this object.
    for (Kind kind : kAllKinds) {
        enabled_[size_t(kind)] = onByDefault(kind);
        auto *timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, kind] { flush(kind); });
        timers_[size_t(kind)] = timer;
    }
}

qint64 DesktopNotifier::now() const {
    if (clock_) return clock_();
    // Static, so all notifiers share one time base, which starts at the first call that has no
    // clock set.
    static QElapsedTimer monotonic;
    if (!monotonic.isValid()) monotonic.start();
    // Offset so that the first message at start is never inside a first interval.
    return monotonic.elapsed() + 24LL * 3600 * 1000;
}

void DesktopNotifier::setEnabled(Kind kind, bool on) {
    enabled_[size_t(kind)] = on;
    if (!on) {
        // Without the drop, a message from before the switch-off could still go out after
        // switching on again. The time of the last send is kept, so the interval goes on counting.
        limiter_.drop(kind);
        timers_[size_t(kind)]->stop();
    }
}

void DesktopNotifier::setActive(bool on) {
    active_ = on;
    if (on) return;
    for (Kind kind : kAllKinds) {
        limiter_.drop(kind);
        timers_[size_t(kind)]->stop();
    }
}

void DesktopNotifier::post(Kind kind, const Message &message) {
    if (!active_ || !enabled(kind)) return;
    if (const std::optional<Message> out = limiter_.offer(kind, message, now())) {
        send(kind, *out);
        return;
    }
    if (const std::optional<qint64> at = limiter_.dueAt(kind)) {
        QTimer *timer = timers_[size_t(kind)];
        // A running timer is left alone, because the due time counts from the last send and not
        // from the newest offer. Sent at 0 with an interval of 60000, offers at 10000 and 50000
        // share one timer, and the second goes out at 60000.
        if (!timer->isActive()) timer->start(int(std::max<qint64>(0, *at - now())));
    }
}

void DesktopNotifier::flush(Kind kind) {
    if (!active_ || !enabled(kind)) return;
    const qint64 t = now();
    // Nothing comes back for a repeated message either, but the limiter has then emptied its slot,
    // so dueAt() below gives nothing and the timer stays stopped.
    if (const std::optional<Message> out = limiter_.due(kind, t)) {
        send(kind, *out);
        return;
    }
    // The clock was not there yet (a timer a moment early): wait the rest.
    if (const std::optional<qint64> at = limiter_.dueAt(kind))
        timers_[size_t(kind)]->start(int(std::max<qint64>(1, *at - t)));
}

void DesktopNotifier::send(Kind kind, const Message &message) {
    // Emitted before the connection check, so listeners hear of the message without a session bus
    // too.
    emit sent(kind, message);
    if (!bus_.isConnected()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    QVariantMap hints;
    // The notification specification wants urgency as a byte; a plain int would go over the bus as
    // another type.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(message.urgent ? 2 : 1)));
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("org.brelin.monitor"));
    hints.insert(QStringLiteral("category"), QStringLiteral("network"));
    // The order and types of the arguments are fixed by the Notify method. The second one is the
    // id to replace, where 0 asks for a new bubble.
    call << QStringLiteral("Brelin monitor") << shownId_[size_t(kind)]
         << QStringLiteral("org.brelin.monitor") << message.summary << message.body
         << QStringList() << hints << kExpireMs;
    // As a child of this object the watcher goes with it, so a late reply cannot reach a destroyed
    // notifier.
    auto *watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, kind](QDBusPendingCallWatcher *w) {
        const QDBusPendingReply<uint> reply = *w;
        // No daemon (or it failed): the next one of the kind starts afresh.
        shownId_[size_t(kind)] = reply.isError() ? 0u : reply.value();
        w->deleteLater();
    });
}

} // namespace notify
