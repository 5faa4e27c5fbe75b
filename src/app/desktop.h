#pragma once
// The window on the desktop beyond itself: the tray icon and its menu, the desktop
// notifications, and the stale readings, all from the monitor panel's readings. Closing to the
// tray and starting in it are settings (off by default); where there is no tray, nothing of
// this changes the window.
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class Form1;
class QCheckBox;
class QSettings;
namespace monitor { class MonitorPanel; struct Sample; }
namespace history { struct Reading; }
namespace notify { class AllowanceWatch; class DesktopNotifier; class EventWatcher; class Staleness; class Tray; struct Settings; }

class Desktop : public QObject {
    Q_OBJECT
public:
    // `demo`: the built-in simulated device, which gets no notification unless the settings ask.
    Desktop(Form1 &window, QSettings &settings, bool demo);
    ~Desktop() override;

    // The window starts hidden in the tray (the setting, and a tray to start in).
    bool startHidden() const;
    notify::Tray *tray() const { return tray_; }
    // The readings shown are stale (the device has not answered).
    bool stale() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void observe(const monitor::Sample &sample);
    void apply(const notify::Settings &s);
    void staleChanged(bool stale);
    int iconLevel() const;
    void makeTray();
    static constexpr int kTrayPollMs = 3000, kTrayPolls = 40;   // no tray at the start: 2 minutes
    void watchAllowance(const history::Reading &reading);

    Form1 &window_;
    QSettings &store_;
    bool demo_;
    std::unique_ptr<notify::Settings> settings_;
    notify::DesktopNotifier *notifier_ = nullptr;
    notify::EventWatcher *events_ = nullptr;
    notify::Staleness *stale_ = nullptr;
    notify::AllowanceWatch *allowance_ = nullptr;
    std::optional<qint64> planReadMs_;
    QString allowanceDevice_;
    notify::Tray *tray_ = nullptr;
    monitor::MonitorPanel *monitor_ = nullptr;
    QCheckBox *autoRefresh_ = nullptr;
    bool quitting_ = false;
};
