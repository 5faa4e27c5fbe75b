#pragma once
// Events: what changed between two consecutive readings of one device. A pure function of the
// state after the previous reading and the current reading, so that every rule is a row of a
// table in the tests; the store keeps the events, the notifications and the window show them.
#include "history/reading.h"
#include <QMetaType>
#include <QString>
#include <optional>
#include <vector>

namespace history {

enum class EventKind : int {
    ServiceLost = 0,
    ServiceRegained,
    TechnologyChanged,
    CellChanged,        // PCI, cell id or band
    DeviceSilent,       // the device stopped answering
    DeviceAnswering,    // ... and answers again
    DeviceRestarted,    // its counters or its connection time started over
    Reconnected,        // the data session started over
    LoginLost,
};
inline constexpr int kEventKindCount = 9;

// The stable name of a kind in the store and in JSON: "service_lost", "cell_change", ...
const char *eventKey(EventKind kind);
std::optional<EventKind> eventKindOf(const QString &key);

struct Event {
    qint64 utcMs = 0;
    QString device;
    EventKind kind = EventKind::ServiceLost;
    QString before, after;              // what it was and what it is ("4G", "B3 PCI 337"); may be empty
    std::optional<qint64> durationMs;   // how long the state it ends lasted (regained, answering)
};

// "4G", "3G", "2G", "none" (no service); the number for any other code.
QString technologyText(int technology);

// What the function remembers between two readings of one device: the last known value of
// every field (a field a reading does not give keeps the one before), and since when the
// device has been silent or without service.
struct EventState {
    bool seen = false;                  // a reading has been taken
    bool silent = false;                // the last reading was not answered
    qint64 silentSinceMs = 0;
    bool loginLost = false;
    std::optional<int> technology;
    qint64 serviceLostMs = -1;          // when service was lost (-1: not known)
    std::optional<int> band, pci;
    std::optional<qint64> cellId;
    std::optional<qint64> totalDown, totalUp, connectS, totalConnectS, sessionDown;
    bool afterSilence = false;          // the first answer after a silence is being read
};

struct EventStep {
    EventState state;
    std::vector<Event> events;
};

// The events of `current`, given the state after the previous reading of the same device.
EventStep nextEvents(const EventState &previous, const Reading &current);

} // namespace history

Q_DECLARE_METATYPE(history::Event)
