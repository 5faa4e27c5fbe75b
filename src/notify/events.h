#pragma once
// The changes that a notification tells: the device not answering and answering again, service
// lost and regained, a change of technology (the history's events, as its recorder finds them),
// and the signal below a threshold for a time and above it again (from the readings). Each goes to
// the notifier as a message of its kind.
#include "history/events.h"
#include "notify/kinds.h"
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

    // One of the history's events (the window's recorder finds them as each reading comes).
    void tell(const history::Event &e);
    // A reading as the history keeps it (history::readingOf of the monitor panel's sample): the
    // signal's level against the thresholds.
    void observe(const history::Reading &r);

    // The technology's name as the readouts show it ("4G", "3G", "2G"; "无服务" for none).
    static QString technologyName(short technology);

signals:
    void event(notify::Kind kind, const notify::Message &message);

private:
    Thresholds thresholds_;
    std::optional<qint64> weakSinceMs_;
    bool weakTold_ = false;
};

} // namespace notify
