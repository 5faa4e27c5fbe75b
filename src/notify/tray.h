#pragma once
// The tray icon: the signal icon's bars as the icon, a tooltip with the technology, the band,
// the levels, the operator and the age of the last answer, and a menu with show/hide, 刷新,
// 自动刷新, 历史, the settings and quit. Qt picks the desktop's kind of tray (a status notifier
// where the desktop has a watcher, the XEmbed tray otherwise); where there is no tray there is
// no icon and nothing else changes.
#include "history/reading.h"
#include "notify/settings.h"
#include <QObject>
#include <QPointer>
#include <optional>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QTimer;

namespace notify {

// The tooltip's text at `nowUtcMs`, from the last reading that answered (nothing: none yet)
// with its operator's name, and since when the readings are stale (nothing: they are not).
QString tooltipText(const QString &device, const std::optional<history::Reading> &lastAnswer,
                    const QString &operatorName, qint64 nowUtcMs, std::optional<qint64> staleSinceUtcMs);
// "12 秒", "3 分钟", "2 小时"
QString ageText(qint64 ms);

class Tray : public QObject {
    Q_OBJECT
public:
    explicit Tray(QObject *parent = nullptr);
    ~Tray() override;

    // A tray is there to show the icon in.
    static bool available();
    void show();
    bool visible() const;
    QSystemTrayIcon *icon() const { return icon_; }
    QMenu *menu() const { return menu_; }

    void setDevice(const QString &baseUrl);
    // A reading, the operator's name it came with (device text: shown as plain text) and the
    // window's signal icon level (0..4).
    void observe(const history::Reading &r, const QString &operatorName, int iconLevel);
    void setStale(bool stale, qint64 sinceUtcMs);
    void setAutoRefresh(bool on);
    void setWindowShown(bool shown);
    // The settings' entries show `s`; `demo` adds the entry for notifications in the demo.
    void setSettings(const Settings &s, bool demo);
    QString toolTip() const;

signals:
    void showHideRequested();
    void refreshRequested();
    void autoRefreshRequested(bool on);
    void historyRequested();
    void quitRequested();
    void settingsChanged(const notify::Settings &s);

private:
    void updateToolTip();
    void updateIcon();
    void settingToggled();

    QSystemTrayIcon *icon_ = nullptr;
    QMenu *menu_ = nullptr;
    QAction *showHide_ = nullptr, *autoRefresh_ = nullptr;
    QAction *closeToTray_ = nullptr, *startInTray_ = nullptr, *inDemo_ = nullptr;
    std::array<QAction *, kKindCount> kinds_{};
    QTimer *ageTimer_ = nullptr;
    QString device_;
    std::optional<history::Reading> lastAnswer_;
    QString operator_;
    std::optional<qint64> staleSince_;
    int level_ = 0;
    bool stale_ = false;
    Settings settings_;
};

} // namespace notify
