#pragma once
// The simulated device's network registration and mobile data: the networks a scan finds, and
// the clock of the time the data connection has been up (traffic grows only then).
// Internal to the simulator.
#include "sim/documents.h"
#include <QList>

namespace sim {

// What a scan finds, in the order the device lists them: the strongest first, so that index 10
// comes before index 1 (a client matching "1" as a prefix would take "10"). One network is
// forbidden (State 3), one has a technology code the tool does not name (Rat 5). Nothing
// without service.
const QList<docs::Network> &scanNetworks(Profile p);

// Whether the device registers on the network when asked (a forbidden one it refuses).
bool registrable(const docs::Network &n);

// Time with mobile data on, in ms of the device clock: stands still while data is off.
class OnlineClock {
public:
    void setOn(bool on, qint64 nowMs);
    qint64 onlineMs(qint64 nowMs) const;

private:
    bool on_ = true;
    qint64 offSinceMs_ = 0;   // when data went off (while off)
    qint64 offTotalMs_ = 0;   // time with data off before that
};

} // namespace sim
