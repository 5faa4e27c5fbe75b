/*
 * Ties the main window's monitor samples to desktop notifications, the stale mark and a tray icon,
 * and carries the tray's requests back to the window. Each sample enters through observe, becomes
 * a history reading, and goes to the event, allowance and staleness watchers and then to the tray;
 * what the watchers signal ends in the notifier or in staleChanged. The tray can be missing or
 * arrive late, so tray_ is null until makeTray has run and is tested before use. Settings reach
 * all parts through apply, while the event filter decides whether closing the window ends or hides
 * it.
 */
#include "app/desktop.h"
#include "app/form1.h"
#include "history/recorder.h"
#include "history/settings.h"
#include "history/store.h"
#include "monitor/monitorpanel.h"
#include "monitor/readings.h"
#include "monitor/readoutpanel.h"
#include "notify/allowance.h"
#include "notify/events.h"
#include "notify/notifier.h"
#include "notify/settings.h"
#include "notify/stale.h"
#include "notify/tray.h"
#include "widgets/look.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

Desktop::Desktop(Form1 &window, QSettings &settings, bool demo)
    : QObject(&window), window_(window), store_(settings), demo_(demo),
      settings_(std::make_unique<notify::Settings>(notify::Settings::load(settings))),
      notifier_(new notify::DesktopNotifier(this)), events_(new notify::EventWatcher(this)),
      stale_(new notify::Staleness(this)), allowance_(new notify::AllowanceWatch(this)) {
    monitor_ = &window.monitorPanel();
    autoRefresh_ = monitor_->autoRefreshBox();

    connect(monitor_, &monitor::MonitorPanel::sampled, this, &Desktop::observe);
    connect(window.historyRecorder(), &history::Recorder::eventDetected, events_, &notify::EventWatcher::tell);
    connect(events_, &notify::EventWatcher::event, notifier_, &notify::DesktopNotifier::post);
    connect(stale_, &notify::Staleness::changed, this, &Desktop::staleChanged);
    // The allowance and the billing month are the history's settings; what was told is kept here.
    allowance_->setTold(store_.value(QStringLiteral("Notifications/allowanceTold")).toString());
    // Connected after setTold, so restoring the stored value cannot come back as a post or a write
    // to the settings.
    connect(allowance_, &notify::AllowanceWatch::event, notifier_, &notify::DesktopNotifier::post);
    connect(allowance_, &notify::AllowanceWatch::toldChanged, this,
            [this](const QString &told) { store_.setValue(QStringLiteral("Notifications/allowanceTold"), told); });
    connect(autoRefresh_, &QCheckBox::toggled, this, [this](bool on) {
        stale_->setTicking(on, monitor_->tickIntervalMs());
        if (tray_) tray_->setAutoRefresh(on);
    });

    // A tray that comes soon after (a panel starting with the session, after the program)
    // gets the icon then; the desktop is asked for a while only (asking costs a bus call on a
    // desktop of status notifiers, and most desktops without a tray never get one).
    if (notify::Tray::available()) {
        // No settings are handed over here because apply below does it; a tray made by the poll
        // comes after apply and needs its own setSettings.
        makeTray();
    } else {
        auto *poll = new QTimer(this);
        poll->setInterval(kTrayPollMs);
        // The count rises before the question, so the last permitted timeout stops the timer but
        // still asks: with a limit of 3, a tray found at the third timeout is still made.
        connect(poll, &QTimer::timeout, this, [this, poll, asks = 0]() mutable {
            if (++asks >= kTrayPolls) poll->stop();
            if (!notify::Tray::available()) return;
            poll->stop();
            makeTray();
            tray_->setSettings(*settings_, demo_);
        });
        poll->start();
    }
    apply(*settings_);
    window.installEventFilter(this);
}

// Defined where notify::Settings is a complete type, which the deleter of settings_ needs.
Desktop::~Desktop() = default;

void Desktop::makeTray() {
    tray_ = new notify::Tray(this);
    tray_->setDevice(window_.deviceBaseUrl());
    tray_->setAutoRefresh(autoRefresh_->isChecked());
    const auto press = [](QAbstractButton *b) {
        if (b->isEnabled()) b->click();
    };
    // Qt counts a minimized window as visible, so both tests are needed: a minimized window is
    // brought forward, not hidden.
    connect(tray_, &notify::Tray::showHideRequested, this, [this] {
        if (window_.isVisible() && !window_.isMinimized()) {
            window_.hide();
        } else {
            window_.comeForward(false);
        }
    });
    connect(tray_, &notify::Tray::refreshRequested, this, [this, press] { press(monitor_->refreshButton()); });
    // A click flips the box, hence the comparison first. The tray then takes the box's real state:
    // asked for on while the box is disabled and unticked, it goes back to off.
    connect(tray_, &notify::Tray::autoRefreshRequested, this, [this](bool on) {
        if (autoRefresh_->isChecked() != on && autoRefresh_->isEnabled()) autoRefresh_->click();
        tray_->setAutoRefresh(autoRefresh_->isChecked());
    });
    connect(tray_, &notify::Tray::historyRequested, this, [this, press] {
        window_.comeForward(false);
        press(monitor_->historyButton());
    });
    // The flag must be set before close(), whose event passes through eventFilter at once and
    // would otherwise just hide the window.
    connect(tray_, &notify::Tray::quitRequested, this, [this] {
        quitting_ = true;
        window_.close();
    });
    connect(tray_, &notify::Tray::settingsChanged, this, [this](const notify::Settings &s) {
        s.save(store_);
        apply(s);
    });
    tray_->show();
}

bool Desktop::stale() const { return stale_->stale(); }

// False while tray_ is null, so a tray that only the poll finds does not count for a call made
// earlier.
bool Desktop::startHidden() const {
    return settings_->startInTray && tray_ && tray_->visible() && notify::Tray::available();
}

// The constructor passes *settings_ itself, later calls a changed copy. Outside the demo the
// notifier is active whatever inDemo says; in the demo it follows inDemo.
void Desktop::apply(const notify::Settings &s) {
    *settings_ = s;
    for (notify::Kind kind : notify::kAllKinds) notifier_->setEnabled(kind, s.on(kind));
    notifier_->setActive(!demo_ || s.inDemo);
    notifier_->setIntervalMs(s.intervalMs);
    events_->setThresholds(s.thresholds);
    if (tray_) tray_->setSettings(s, demo_);
}

void Desktop::observe(const monitor::Sample &sample) {
    // The box may have been unticked by the tick itself (the login was lost), quietly.
    stale_->setTicking(autoRefresh_->isChecked(), monitor_->tickIntervalMs());
    const history::Reading reading = history::readingOf(sample);
    events_->observe(reading);
    watchAllowance(reading);
    stale_->observe(reading);
    if (tray_) {
        tray_->setDevice(sample.device);
        tray_->setAutoRefresh(autoRefresh_->isChecked());
        const bool named = sample.op && sample.op->name != kNA;
        tray_->observe(reading, named ? sample.op->name : QString(), iconLevel());
    }
}

void Desktop::watchAllowance(const history::Reading &reading) {
    // The plan is read again now and then: the history window may change it.
    if (!planReadMs_ || reading.utcMs - *planReadMs_ >= 60000 || reading.utcMs < *planReadMs_) {
        // Timed by the readings' own clock: after a read at 100000, a reading at 159999 keeps the
        // plan, while 160000, or 99999 after the clock was set back, loads it again.
        planReadMs_ = reading.utcMs;
        const history::Settings h = history::loadSettings();
        allowance_->setPlan({h.cycleDay, h.allowanceBytes});
    }
    // The month's usage before this run, once for each device watched (the demo's device keeps
    // no days in the user's store).
    if (!demo_ && reading.device != allowanceDevice_) {
        // Just the latest device is remembered, so going from one device to another and back loads
        // the first one's base again.
        allowanceDevice_ = reading.device;
        allowance_->loadBase(history::defaultStorePath(), reading.device, QDate::currentDate());
    }
    allowance_->observe(reading, QDateTime::fromMSecsSinceEpoch(reading.utcMs).date());
}

int Desktop::iconLevel() const { return window_.readoutPanel().shownIconLevel(); }

// Runs for both directions of the change; the time is passed on and the text built even when the
// mark is being cleared.
void Desktop::staleChanged(bool stale) {
    const qint64 since = stale_->staleSinceUtcMs();
    if (tray_) tray_->setStale(stale, since);
    window_.readoutPanel().setStale(stale, tr("自 %1 起没有应答").arg(QDateTime::fromMSecsSinceEpoch(since)
                                                                       .toLocalTime()
                                                                       .toString(QStringLiteral("HH:mm:ss"))));
}

bool Desktop::eventFilter(QObject *watched, QEvent *event) {
    if (watched == &window_) {
        if (event->type() == QEvent::Close && !quitting_ && settings_->closeToTray && tray_ && tray_->visible() &&
            notify::Tray::available()) {
            // Closing hides the window; the tray's 退出 ends the program.
            event->ignore();
            // hide() sends a Hide event through this same filter, which is how the tray learns
            // that the window is gone. Returning true keeps the close event from the window's own
            // handler.
            window_.hide();
            return true;
        }
        if (tray_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
            tray_->setWindowShown(event->type() == QEvent::Show);
    }
    return QObject::eventFilter(watched, event);
}
