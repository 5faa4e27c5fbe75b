#pragma once
// The history's settings, kept with the window's (QSettings, group "History"): recording on or
// off, the retentions and the size cap, the billing cycle's first day and the allowance.
#include "history/store.h"
#include <optional>

namespace history {

struct Settings {
    bool recording = true;
    Retention retention;
    int cycleDay = 1;                      // 1..31
    std::optional<qint64> allowanceBytes;  // per billing month
};

Settings loadSettings();
void saveSettings(const Settings &settings);

} // namespace history
