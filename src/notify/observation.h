#pragma once
// What the notifications, the tray and the stale readings need of one refresh's or tick's
// reading (made from monitor::Sample by fromSample()).
#include <QString>
#include <optional>

namespace monitor { struct Sample; }

namespace notify {

struct Observation {
    qint64 utcMs = 0;
    QString device;                  // base URL
    bool answered = false;
    bool loginLost = false;
    std::optional<bool> service;     // nothing: not in this reading
    short technology = 0;            // 4 LTE, 3 3G, 2 2G, 0 none or not known
    std::optional<double> rsrp, sinr, rscp, ecio;
    std::optional<int> band;
    QString operatorName;            // device text: shown as plain text only
    std::optional<int> signalLevel;  // the signal icon's bars, 0..5
};

Observation fromSample(const monitor::Sample &sample);

} // namespace notify
