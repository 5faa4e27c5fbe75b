/*
 * Reads and writes the history settings under the same QSettings keys, clamping the day counts,
 * the size cap and the cycle day on loading so that a hand-edited value cannot leave its range.
 */
#include "history/settings.h"
#include <QSettings>
#include <algorithm>

namespace history {

Settings loadSettings() {
    QSettings s;
    s.beginGroup(QStringLiteral("History"));
    Settings out;
    out.recording = s.value(QStringLiteral("recording"), true).toBool();
    out.retention.rawDays = std::clamp(s.value(QStringLiteral("rawDays"), 7).toInt(), 1, 3650);
    out.retention.summaryDays = std::clamp(s.value(QStringLiteral("summaryDays"), 730).toInt(), 1, 36500);
    // The cap counts in units of 1024 * 1024 bytes, from 10 of them up to 1048576; the default
    // 1024 gives 1073741824 bytes.
    out.retention.sizeCapBytes =
        std::clamp<qint64>(s.value(QStringLiteral("sizeCapMB"), 1024).toLongLong(), 10, 1 << 20) * 1024 * 1024;
    out.cycleDay = std::clamp(s.value(QStringLiteral("cycleDay"), 1).toInt(), 1, 31);
    const qint64 allowance = s.value(QStringLiteral("allowanceMB"), 0).toLongLong();
    // The allowance is decimal: 5000 becomes 5000000000 bytes. Zero or less leaves it unset.
    if (allowance > 0) out.allowanceBytes = allowance * 1000 * 1000;
    return out;
}

void saveSettings(const Settings &in) {
    QSettings s;
    s.beginGroup(QStringLiteral("History"));
    s.setValue(QStringLiteral("recording"), in.recording);
    s.setValue(QStringLiteral("rawDays"), in.retention.rawDays);
    s.setValue(QStringLiteral("summaryDays"), in.retention.summaryDays);
    s.setValue(QStringLiteral("sizeCapMB"), in.retention.sizeCapBytes / (1024 * 1024));
    s.setValue(QStringLiteral("cycleDay"), in.cycleDay);
    s.setValue(QStringLiteral("allowanceMB"), in.allowanceBytes ? *in.allowanceBytes / (1000 * 1000) : 0);
}

} // namespace history
