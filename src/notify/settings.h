#pragma once
// The tray's and the notifications' settings, kept with the window's in the program's settings
// file (QSettings, INI; the group "Tray" and the group "Notifications").
#include "notify/events.h"
#include "notify/kinds.h"
#include <array>

class QSettings;

namespace notify {

struct Settings {
    bool closeToTray = false;     // closing the window hides it in the tray (when there is one)
    bool startInTray = false;     // the window starts hidden in the tray (when there is one)
    std::array<bool, kKindCount> kinds{};   // each kind on or off (onByDefault at first)
    bool inDemo = false;          // notifications also for the built-in simulated device
    qint64 intervalMs = 60000;    // one per kind per this interval
    Thresholds thresholds;

    Settings();
    bool &on(Kind kind) { return kinds[size_t(kind)]; }
    bool on(Kind kind) const { return kinds[size_t(kind)]; }

    static Settings load(QSettings &s);
    void save(QSettings &s) const;
};

} // namespace notify
