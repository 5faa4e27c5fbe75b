// The tray's and the notifications' settings in the settings file.
#include "notify/settings.h"
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// One settings file is used in two passes. The inner block loads from an empty file, saves changes
// and plants out-of-range values, and its QSettings writes them out when the block ends. The
// second QSettings then loads what a restarted program would find.
TEST(NotifySettings, DefaultsSaveAndLoadAndBoundsOfAHandEditedFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("brelin-monitor.conf"));
    {
        QSettings s(path, QSettings::IniFormat);
        const notify::Settings d = notify::Settings::load(s);
        EXPECT_FALSE(d.closeToTray);
        EXPECT_FALSE(d.startInTray);
        EXPECT_FALSE(d.inDemo);
        EXPECT_TRUE(d.on(notify::Kind::Answering));
        EXPECT_TRUE(d.on(notify::Kind::Service));
        EXPECT_TRUE(d.on(notify::Kind::Allowance));
        EXPECT_FALSE(d.on(notify::Kind::WeakSignal));
        EXPECT_FALSE(d.on(notify::Kind::Technology));
        EXPECT_EQ(d.intervalMs, 60000);
        notify::Settings changed = d;
        changed.closeToTray = true;
        // On a non-const Settings, on() gives access to the stored flag itself, so it can be
        // assigned. The copy leaves d with the defaults.
        changed.on(notify::Kind::Answering) = false;
        changed.on(notify::Kind::Technology) = true;
        changed.save(s);
        // Set after save(), so nothing save() writes can replace them. -5 s would be -5000 ms, and
        // 1e309 is past the largest double, about 1.8e308.
        s.setValue(QStringLiteral("Notifications/intervalSec"), QStringLiteral("-5"));
        s.setValue(QStringLiteral("Notifications/weakRsrpDbm"), QStringLiteral("1e309"));
    }
    QSettings s(path, QSettings::IniFormat);
    const notify::Settings l = notify::Settings::load(s);
    EXPECT_TRUE(l.closeToTray);
    EXPECT_FALSE(l.on(notify::Kind::Answering));
    EXPECT_TRUE(l.on(notify::Kind::Technology));
    EXPECT_EQ(l.intervalMs, 1000);                 // clamped to a second
    EXPECT_EQ(l.thresholds.rsrpDbm, -110);         // not a number: the default
}
