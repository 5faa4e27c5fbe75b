#pragma once
// One notification per kind per interval, coalesced: what arrives while a kind waits out its
// interval replaces what waited before it, and goes out when the interval has passed, unless it
// says again what the desktop shows already (a flap that came back within the interval).
#include "notify/kinds.h"
#include <QString>
#include <array>
#include <optional>

namespace notify {

struct Message {
    QString summary;
    QString body;
    bool urgent = false;   // critical urgency: the device lost, service lost
    bool operator==(const Message &o) const {
        return summary == o.summary && body == o.body && urgent == o.urgent;
    }
};

class RateLimiter {
public:
    explicit RateLimiter(qint64 intervalMs = 60000) : intervalMs_(intervalMs) {}
    qint64 intervalMs() const { return intervalMs_; }
    void setIntervalMs(qint64 ms) { intervalMs_ = ms; }

    // A message of `kind` at `nowMs`: returned when it may go out now, else kept as the kind's
    // waiting message (see due()).
    std::optional<Message> offer(Kind kind, const Message &message, qint64 nowMs);
    // When the kind's waiting message may go out (nothing when none waits).
    std::optional<qint64> dueAt(Kind kind) const;
    // The waiting message of `kind` if its time has come at `nowMs`; a waiting message that
    // repeats what went out last is dropped instead.
    std::optional<Message> due(Kind kind, qint64 nowMs);
    // Forgets the waiting message of `kind` (the kind was turned off).
    void drop(Kind kind);

private:
    struct State {
        std::optional<qint64> lastSentMs;
        std::optional<Message> lastSent;
        std::optional<Message> waiting;
    };
    State &at(Kind kind) { return states_[size_t(kind)]; }
    const State &at(Kind kind) const { return states_[size_t(kind)]; }
    qint64 intervalMs_;
    std::array<State, kKindCount> states_{};
};

} // namespace notify
