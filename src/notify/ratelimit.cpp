/*
 * Decides for each kind on its own whether a message goes out now or waits. offer() releases it or
 * parks it, dueAt() tells how long the parked one has to wait, and due() hands it over. No timer
 * runs here: the caller brings the time and has to come back.
 */
#include "notify/ratelimit.h"
#include <QCoreApplication>

namespace notify {

QString keyOf(Kind kind) {
    switch (kind) {
    case Kind::Answering: return QStringLiteral("answering");
    case Kind::Service: return QStringLiteral("service");
    case Kind::WeakSignal: return QStringLiteral("weak-signal");
    case Kind::Technology: return QStringLiteral("technology");
    case Kind::Allowance: return QStringLiteral("allowance");
    }
    return QString();
}

bool onByDefault(Kind kind) {
    return kind == Kind::Answering || kind == Kind::Service || kind == Kind::Allowance;
}

std::optional<Message> RateLimiter::offer(Kind kind, const Message &message, qint64 nowMs) {
    State &s = at(kind);
    // The limit is inclusive: sent at 1000 with an interval of 60000, the next passes from 61000
    // on.
    if (!s.lastSentMs || nowMs - *s.lastSentMs >= intervalMs_) {
        s.lastSentMs = nowMs;
        s.lastSent = message;
        s.waiting.reset();
        return message;
    }
    s.waiting = message;
    return std::nullopt;
}

std::optional<qint64> RateLimiter::dueAt(Kind kind) const {
    const State &s = at(kind);
    if (!s.waiting || !s.lastSentMs) return std::nullopt;
    return *s.lastSentMs + intervalMs_;
}

std::optional<Message> RateLimiter::due(Kind kind, qint64 nowMs) {
    State &s = at(kind);
    const std::optional<qint64> when = dueAt(kind);
    if (!when || nowMs < *when) return std::nullopt;
    std::optional<Message> out = std::exchange(s.waiting, std::nullopt);
    // The slot is already empty here, and lastSentMs stays old, so the next offer can go out at
    // once.
    if (out == s.lastSent) return std::nullopt;   // the desktop says this already
    s.lastSentMs = nowMs;
    s.lastSent = out;
    return out;
}

void RateLimiter::drop(Kind kind) { at(kind).waiting.reset(); }

} // namespace notify
