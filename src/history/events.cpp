/*
 * Compares a reading with what is remembered from the ones before it, and returns the events that
 * follow together with the state for the next call. The caller must pass the readings of one
 * device in time order and hand back the state it was given. Silence is handled first, then login,
 * counters, technology and cell, because later steps use what earlier ones left in the state. The
 * helpers give kinds and levels stable keys and put technologies and cells into the words that
 * events carry.
 */
#include "history/events.h"
#include <QStringList>

namespace history {

const char *levelKey(int level) {
    static const char *const kKeys[kLevelCount] = {"rsrp", "rsrq", "sinr", "rssi", "rscp", "ecio"};
    return level >= 0 && level < kLevelCount ? kKeys[level] : "";
}

const char *levelUnit(int level) {
    return level == Rsrq || level == Sinr || level == Ecio ? "dB" : "dBm";
}

namespace {
// The order must be that of EventKind, because the number of a kind is its index here in both
// directions.
const char *const kEventKeys[kEventKindCount] = {
    "service_lost", "service_regained", "technology_change", "cell_change", "device_silent",
    "device_answering", "device_restarted", "reconnected", "login_lost"};

template <typename T>
void keep(std::optional<T> &known, const std::optional<T> &now) {
    if (now) known = now;
}

// A counter that is lower than before: it started over (equal or higher: it went on).
bool wentBack(const std::optional<qint64> &before, const std::optional<qint64> &now) {
    // A value missing on either side is not a fall: 500 then 20 went back, nothing then 20 did
    // not.
    return before && now && *now < *before;
}

// Unknown parts are left out; with nothing known the text is empty.
QString cellText(const std::optional<int> &band, const std::optional<int> &pci, const std::optional<qint64> &cellId) {
    QStringList parts;
    if (band) parts << QStringLiteral("B%1").arg(*band);
    if (pci) parts << QStringLiteral("PCI %1").arg(*pci);
    if (cellId) parts << QStringLiteral("CID %1").arg(*cellId);
    return parts.join(u' ');
}

// A field known before and now, with another value.
template <typename T>
bool differs(const std::optional<T> &before, const std::optional<T> &now) {
    return before && now && *before != *now;
}
} // namespace

const char *eventKey(EventKind kind) {
    const int i = int(kind);
    return i >= 0 && i < kEventKindCount ? kEventKeys[i] : "";
}

std::optional<EventKind> eventKindOf(const QString &key) {
    for (int i = 0; i < kEventKindCount; ++i)
        if (key == QLatin1String(kEventKeys[i])) return EventKind(i);
    return std::nullopt;
}

QString technologyText(int technology) {
    switch (technology) {
    case 4: return QStringLiteral("4G");
    case 3: return QStringLiteral("3G");
    case 2: return QStringLiteral("2G");
    case 0: return QStringLiteral("none");
    default: return QString::number(technology);
    }
}

EventStep nextEvents(const EventState &previous, const Reading &r) {
    EventStep step;
    EventState &s = step.state;
    s = previous;
    const qint64 t = r.utcMs;
    auto add = [&](EventKind kind, QString before = {}, QString after = {}, std::optional<qint64> duration = {}) {
        step.events.push_back(Event{t, r.device, kind, std::move(before), std::move(after), duration});
    };

    // Only the first unanswered reading of a run makes an event and sets the start of the silence.
    // The known fields stay, so the next answer is compared with the values from before it.
    if (!r.answered) {
        if (!s.silent) {
            add(EventKind::DeviceSilent);
            s.silent = true;
            s.silentSinceMs = t;
        }
        s.seen = true;
        return step;
    }
    if (s.silent) {
        add(EventKind::DeviceAnswering, {}, {}, std::max<qint64>(0, t - s.silentSinceMs));
        s.silent = false;
        s.afterSilence = true;
    }
    // The start of the silence outlasts the first answer. Silent at 10 s, answered without
    // counters at 40 s and with lower counters at 45 s, the restart is given a silence of 35 s.
    const qint64 silence = s.afterSilence ? std::max<qint64>(0, t - s.silentSinceMs) : -1;

    if (r.loginLost && !s.loginLost) add(EventKind::LoginLost);
    s.loginLost = r.loginLost;

    // The counters first: a restart explains the changes that come with it.
    const bool totalsBack = wentBack(s.totalDown, r.totalDown) || wentBack(s.totalUp, r.totalUp) ||
                            wentBack(s.totalConnectS, r.totalConnectS);
    const bool sessionBack = wentBack(s.connectS, r.connectS) || wentBack(s.sessionDown, r.sessionDown);
    // Falling totals mean a restart on their own; falling session counters do so only after a
    // silence. A connection time going from 3600 to 12 is otherwise a reconnection.
    if (totalsBack || (sessionBack && s.afterSilence)) {
        add(EventKind::DeviceRestarted, s.connectS ? QString::number(*s.connectS) : QString(),
            r.connectS ? QString::number(*r.connectS) : QString(),
            silence >= 0 ? std::optional<qint64>(silence) : std::nullopt);
    } else if (sessionBack) {
        add(EventKind::Reconnected, s.connectS ? QString::number(*s.connectS) : QString(),
            r.connectS ? QString::number(*r.connectS) : QString());
    }
    // The counters are read by refreshes only: the state after a silence waits for them.
    if (r.connectS || r.totalDown || r.totalConnectS) s.afterSilence = false;
    // Must follow the comparisons above, which would otherwise compare the new counters with
    // themselves.
    keep(s.totalDown, r.totalDown);
    keep(s.totalUp, r.totalUp);
    keep(s.totalConnectS, r.totalConnectS);
    keep(s.connectS, r.connectS);
    keep(s.sessionDown, r.sessionDown);

    if (r.technology) {
        const int now = *r.technology;
        if (s.technology) {
            const int before = *s.technology;
            if (before > 0 && now == 0) {
                add(EventKind::ServiceLost, technologyText(before), technologyText(0));
                s.serviceLostMs = t;
            } else if (before == 0 && now > 0) {
                // Lost at 1000 ms and regained at 61000 ms gives 60000 ms; without a known start
                // the duration is left out.
                add(EventKind::ServiceRegained, technologyText(0), technologyText(now),
                    s.serviceLostMs >= 0 ? std::optional<qint64>(t - s.serviceLostMs) : std::nullopt);
                s.serviceLostMs = -1;
            } else if (before != now) {
                add(EventKind::TechnologyChanged, technologyText(before), technologyText(now));
            }
        } else if (now == 0) {
            s.serviceLostMs = t;   // without service from the first reading on
        }
        // Needs the old technology, so it runs before the assignment below. With the cell fields
        // cleared, differs finds nothing to compare, and the change is not reported a second time
        // as a change of cell.
        if (s.technology && *s.technology != now && now > 0 && *s.technology > 0) {
            // Another technology: its cell fields mean other things.
            s.band.reset();
            s.pci.reset();
            s.cellId.reset();
        }
        s.technology = now;
    }
    // Without service the cell fields are neither compared nor stored, so coming back to the same
    // cell makes no event.
    if (s.technology && *s.technology > 0) {
        if (differs(s.band, r.band) || differs(s.pci, r.pci) || differs(s.cellId, r.cellId)) {
            // Taken before the new values overwrite the old. The text after comes from the merged
            // state: B3 PCI 337 followed by a reading with only PCI 12 gives "B3 PCI 12".
            const QString before = cellText(s.band, s.pci, s.cellId);
            keep(s.band, r.band);
            keep(s.pci, r.pci);
            keep(s.cellId, r.cellId);
            add(EventKind::CellChanged, before, cellText(s.band, s.pci, s.cellId));
        } else {
            keep(s.band, r.band);
            keep(s.pci, r.pci);
            keep(s.cellId, r.cellId);
        }
    }
    s.seen = true;
    return step;
}

} // namespace history
