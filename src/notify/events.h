#pragma once
// The changes that a notification tells, derived from the readings as they come: the device
// not answering and answering again, service lost and regained, the signal below a threshold
// for a time and above it again, a change of technology. Each goes to the notifier as a
// message of its kind.
#include "notify/kinds.h"
#include "notify/observation.h"
#include "notify/ratelimit.h"
#include <QObject>
#include <optional>

namespace notify {

struct Thresholds {
    double rsrpDbm = -110;    // weak below this RSRP (LTE)
    double sinrDb = 0;        // ... or below this SINR (LTE)
    double rscpDbm = -100;    // weak below this RSCP (3G)
    qint64 holdMs = 60000;    // for at least this long
};

class EventWatcher : public QObject {
    Q_OBJECT
public:
    explicit EventWatcher(QObject *parent = nullptr) : QObject(parent) {}
    void setThresholds(const Thresholds &t) { thresholds_ = t; }

    void observe(const Observation &o);

    // The technology's name as the readouts show it ("4G", "3G", "2G"; "无服务" for none).
    static QString technologyName(short technology);

signals:
    void event(notify::Kind kind, const notify::Message &message);

private:
    void watchAnswering(const Observation &o);
    void watchService(const Observation &o);
    void watchTechnology(const Observation &o);
    void watchSignal(const Observation &o);

    Thresholds thresholds_;
    std::optional<bool> answering_;       // what was last told (or assumed at the start)
    std::optional<bool> service_;
    short technology_ = 0;
    std::optional<qint64> weakSinceMs_;
    bool weakTold_ = false;
};

} // namespace notify
