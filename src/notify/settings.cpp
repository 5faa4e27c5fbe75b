/*
 * Reads and writes the tray and notification settings, with the constructor's values standing in
 * for missing keys. save() writes just the switches; the interval and the thresholds are only
 * read, so their entries in the file survive a save.
 */
#include "notify/settings.h"
#include <QSettings>
#include <algorithm>

namespace notify {

Settings::Settings() {
    for (Kind kind : kAllKinds) on(kind) = onByDefault(kind);
}

Settings Settings::load(QSettings &s) {
    Settings out;
    out.closeToTray = s.value(QStringLiteral("Tray/closeToTray"), out.closeToTray).toBool();
    out.startInTray = s.value(QStringLiteral("Tray/startInTray"), out.startInTray).toBool();
    for (Kind kind : kAllKinds)
        out.on(kind) = s.value(QStringLiteral("Notifications/") + keyOf(kind), out.on(kind)).toBool();
    out.inDemo = s.value(QStringLiteral("Notifications/inDemo"), out.inDemo).toBool();
    // A hand-edited file is not trusted for sizes: the interval stays between 1 s and a day.
    bool ok = false;
    const qint64 sec = s.value(QStringLiteral("Notifications/intervalSec")).toLongLong(&ok);
    // Clamped before the multiplication, so a huge number cannot overflow: 0 gives 1000 ms and
    // 100000 gives 86400000 ms. A missing or unreadable entry keeps the default.
    if (ok) out.intervalMs = std::clamp<qint64>(sec, 1, 86400) * 1000;
    Thresholds &t = out.thresholds;
    // A number out of range moves to the nearest limit, while text that is no number gives the
    // fallback: for RSRP, -200 becomes -160.
    const auto number = [&](const char *key, double fallback, double lo, double hi) {
        bool good = false;
        const double v = s.value(QLatin1String(key)).toDouble(&good);
        return good ? std::clamp(v, lo, hi) : fallback;
    };
    t.rsrpDbm = number("Notifications/weakRsrpDbm", t.rsrpDbm, -160, 0);
    t.sinrDb = number("Notifications/weakSinrDb", t.sinrDb, -30, 50);
    t.rscpDbm = number("Notifications/weakRscpDbm", t.rscpDbm, -140, 0);
    // The file holds seconds, possibly with a fraction, and the field milliseconds: 1.5 becomes
    // 1500.
    t.holdMs = qint64(number("Notifications/weakForSec", t.holdMs / 1000.0, 0, 86400) * 1000);
    return out;
}

void Settings::save(QSettings &s) const {
    s.setValue(QStringLiteral("Tray/closeToTray"), closeToTray);
    s.setValue(QStringLiteral("Tray/startInTray"), startInTray);
    for (Kind kind : kAllKinds) s.setValue(QStringLiteral("Notifications/") + keyOf(kind), on(kind));
    s.setValue(QStringLiteral("Notifications/inDemo"), inDemo);
}

} // namespace notify
