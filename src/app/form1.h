#pragma once
// Form1: the one window of Brelin monitor. It composes one panel (or a few) per subsystem, each
// owning its controls, handlers and state; what they share is the device context. The window
// itself holds the caption, the result label and the two lines, and builds the panels in the
// order their controls stack and take the focus.
#include "app/windowsettings.h"
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class AddressPanel;
class DeviceContext;
class PasswordStore;
class Prompter;
class QFrame;
class QLabel;
namespace bands { class BandPanel; }
namespace control { class ConsolePanel; class DeviceControlPanel; }
namespace login { class LoginPanel; }
namespace monitor { class MonitorPanel; class ReadoutPanel; }
namespace history { class Recorder; }

struct Form1Options {
    PasswordStore *passwordStore = nullptr;  // not owned; null: the desktop keyring
    Prompter *prompter = nullptr;            // not owned; null: real dialogs
    QString supportNotice;                   // empty: the default notice
    QString historyStore;                    // the history's file; empty: the user's own
};

class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(const Form1Options &options = {}, QWidget *parent = nullptr);
    ~Form1() override;

    // The panels, for what is wired to the window beyond it (the desktop, the settings it
    // remembers); each hands over its controls typed.
    monitor::MonitorPanel &monitorPanel() const { return *monitor_; }
    monitor::ReadoutPanel &readoutPanel() const { return *readouts_; }
    AddressPanel &addressPanel() const { return *address_; }
    login::LoginPanel &loginPanel() const { return *login_; }
    control::ConsolePanel &consolePanel() const { return *console_; }
    // The controls whose state the window remembers, joined from their panels.
    appsettings::RememberedControls rememberedControls() const;

    QString deviceBaseUrl() const;
    void setDeviceBaseUrl(const QString &url);
    QString caption() const { return caption_; }   // the window caption
    QString captionPrefix() const;           // "Brelin monitor " + version + support notice
    static QString versionText();            // "major.minor.revision"

    // Ticks 自动刷新 as the user does.
    void startAutoRefresh();
    // Starts the CSV log into `path` (the box ticked); false when it cannot be written (told
    // once through the prompter, the box unticked).
    bool startCsvLog(const QString &path);

    // A second start asked for the window: it comes forward (shown, raised, activated); one
    // that wanted the demo, or another device (`otherDevice`, empty: none or this one), is told
    // that the monitor runs already.
    void comeForward(bool forDemo, const QString &otherDevice = QString());
    // Between the caption's prefix and the device's name, in every language.
    static inline const QString kCaptionSeparator = QStringLiteral(" — ");

    // What records every refresh and tick into the history and finds the events in them.
    history::Recorder *historyRecorder() const { return recorder_; }
    // The history window over days, once "历史" opened it (else null).
    QWidget *historyWindow() const { return historyWindow_; }

signals:
    // The window has closed: the requests that waited are cancelled and every later one fails
    // at once (api::cancelAll). The program ends on it (main.cpp).
    void closed();

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void setupWindow();
    void connectHistory();                  // the history's store and window
    void joinActionButtons();
    void joinReadingOrder();
    void fitCaptions();
    void setCaption(const QString &caption);
    void connectSurvey();                   // the band survey's readings

    Form1Options options_;
    std::unique_ptr<Prompter> ownPrompter_;
    std::unique_ptr<PasswordStore> ownStore_;
    QLabel *resultLabel_ = nullptr;         // "lbl"
    QFrame *upperLine_ = nullptr;           // "Line1" and "Line2": the rules between
    QFrame *lowerLine_ = nullptr;           // the readout areas
    DeviceContext *context_ = nullptr;
    monitor::ReadoutPanel *readouts_ = nullptr;
    login::LoginPanel *login_ = nullptr;
    AddressPanel *address_ = nullptr;
    monitor::MonitorPanel *monitor_ = nullptr;
    history::Recorder *recorder_ = nullptr;
    QWidget *historyWindow_ = nullptr;
    bands::BandPanel *bands_ = nullptr;
    control::ConsolePanel *console_ = nullptr;
    control::DeviceControlPanel *control_ = nullptr;
    QString caption_;
    bool shown_ = false;                    // shown once (the survey journal was looked at)
};
