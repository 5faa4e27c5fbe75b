#pragma once
// Form1: the one window of Brelin monitor. It holds one area per subsystem (built by the code
// in that subsystem's folder from its table), the few members the subsystems share, and the
// busy rule. form1.cpp holds construction, start-up, close, setFalse/SetTrue and the event
// dispatch; each handler is defined in the folder of the subsystem that owns it.
#include "app/areas.h"
#include "bands/area.h"
#include "control/areas.h"
#include "monitor/areas.h"
#include "monitor/csvlog.h"
#include "monitor/history.h"
#include "monitor/readouts.h"
#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QPushButton;
class Prompter;
class PasswordStore;
namespace weblogin { class Browser; }

struct Form1Options {
    PasswordStore *passwordStore = nullptr;  // not owned; null: the desktop keyring
    Prompter *prompter = nullptr;            // not owned; null: real dialogs
    QString supportNotice;                   // empty: the default notice
};

class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(const Form1Options &options = {}, QWidget *parent = nullptr);
    ~Form1() override;

    // ---- the shared members, as the rest of the program and tests see them
    QString deviceBaseUrl() const { return DeviceBaseUrl; }
    void setDeviceBaseUrl(const QString &url) { DeviceBaseUrl = url; }
    QString networkModeCode() const { return NetworkModeCode; }
    bool bandsLoaded() const { return BandsLoaded; }
    bool lteListUnavailable() const { return LteListUnavailable; }
    short currentType() const { return CurrentType; }
    short lastType() const { return LastType; }
    short signalIconLevel() const { return SignalIconLevel; }
    // An operation is running (the action buttons are locked by it), or a tick waits.
    bool busy() const { return operationDepth_ > 0 || tickRunning_; }

    // ---- the areas (controls are reached through them, or by object name)
    const monitor::SignalArea &signalArea() const { return signal_; }
    const monitor::CellArea &cellArea() const { return cell_; }
    const monitor::TrafficArea &trafficArea() const { return traffic_; }
    const monitor::RefreshArea &refreshArea() const { return refresh_; }
    const monitor::RecordingArea &recordingArea() const { return recording_; }
    const LoginArea &loginArea() const { return login_; }
    const AddressArea &addressArea() const { return address_; }
    const bands::BandArea &bandArea() const { return bands_; }
    const control::ConsoleArea &consoleArea() const { return console_; }
    const control::DeviceControlArea &deviceControlArea() const { return control_; }
    // The sixteen action buttons, in setFalse/SetTrue order.
    const std::array<QPushButton *, 16> &actionButtons() const { return actionButtons_; }

    // ---- window methods
    void setFalse();
    void SetTrue();
    void SetNA();
    void ToType(short NewType);
    QString caption() const;                 // the window caption
    QString captionPrefix() const;           // "Brelin monitor " + version + support notice
    static QString versionText();            // "major.minor.revision"
    // Applies readouts in their order (labels get the text, bars their Val, SetNA runs SetNA).
    void applyReadouts(const monitor::Readouts &readouts);

    // ---- handlers: what the window's controls do (tests may call them directly)
    // application shell (src/app)
    void txtPassword_Change();
    void Option2_Click(int index);
    void txtHL_Change(int index);
    void txtHL_KeyPress(int index, int &keyAscii);
    void txtHL_GotFocus(int index);
    // authentication (src/auth)
    void cmdLogin_Click();
    void cmdLogOut_Click();
    void cmdLoginState_Click();
    bool IsLoggedIn();
    // Each completed top-level load in WebBrowser1: fills and submits the login, then SetTrue.
    void WebBrowser1_DocumentComplete(bool loaded);
    // monitoring (src/monitor)
    void cmdRefresh_Click();
    void Check1_Click();
    void Timer1_Timer();
    void cmdHistory_Click();                 // opens the signal history window
    void chkCsv_Click();                     // the CSV log switch
    // Starts the CSV log into `path` (the box ticked); false when it cannot be written (told
    // once through the prompter, the box unticked).
    bool startCsvLog(const QString &path);
    const monitor::SignalHistory &signalHistory() const { return history_; }
    QWidget *historyWindow() const { return historyWindow_; }
    // bands (src/bands)
    void Option1_Click(int index);
    void cmdShowHardwareBand_Click();
    void cmdAll_Click();
    void Label8_Click();
    void cmdLockBand_Click();
    void cmdUnlock_Click();
    // network registration and device control (src/control)
    void cmdSearch_Click();
    void cmdAutoRegister_Click();
    void cmdReboot_Click();
    void cmdShutdown_Click();
    void chkDataSwitch_Click();
    void cmdGET_Click();                    // also Enter in txtURL
    void cmdPOST_Click();
    void cmdClear_Click();
    void txtURL_DblClick();
    void cmdShowInfo_Click();
    void cmdShowState_Click();
    void cmdShowSignal_Click();
    void Command5_Click();
    void lblDLRate_Click();

    Prompter &prompter();
    PasswordStore &passwordStore();
    // Test hook: what closing the window does (default: end the program at once).
    std::function<void()> onClose;

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend struct Form1Probe;   // tests' view of the private state (tests/support/fixtures.h)

    // The busy rule. Every handler that locks the buttons runs as an Operation; operations
    // nest (the login inside a refresh, the band read inside a refresh), and only the end of
    // the outermost one re-enables the buttons (SetTrue does nothing inside a nested one).
    class Operation {
    public:
        explicit Operation(Form1 &form);
        ~Operation();
        Operation(const Operation &) = delete;
        Operation &operator=(const Operation &) = delete;
    private:
        Form1 &form_;
    };
    void operationsEnded();                 // the outermost operation (or a tick) has ended

    // The login guard of every device operation: after setFalse, makes sure of a login.
    // false: the login failed, SetTrue has been called and the operation is abandoned.
    bool ensureLoggedIn();
    // Starts loading the device's home page in the embedded browser ("Web" login).
    void startWebLogin();

    // One event dispatch: a subsystem registers the events of its own controls here.
    // The handler returns true when it has consumed the event.
    void onEvent(QObject *control, std::function<bool(QEvent *)> handler);
    bool txtHL_Event(int index, QEvent *event);

    // Building the window: one setup per area, in the area's own folder.
    QPushButton *makeActionButton(const QString &name, const QString &caption, const QRect &geometry);
    void setupWindow();
    void setupSignalArea();                 // src/monitor/areas.cpp
    void setupCellArea();
    void setupTrafficArea();
    void setupRefreshArea();
    void setupRecordingArea();              // src/monitor/recording.cpp
    void setupLoginArea();                  // src/app/areas.cpp
    void setupAddressArea();
    void setupBandArea();                   // src/bands/area.cpp
    void showBandBoxes();                   // the displayed boxes show their model entries
    void setupConsole();                    // src/control/areas.cpp
    void setupDeviceControls();
    void collectActionButtons();
    void startUp();
    void setCaption(const QString &caption);
    void showKeyringNotice(const QString &reason);
    void fillPasswordFromStore();   // the stored password into the box, unless one was typed

    // The refresh steps shared by the full refresh and the periodic tick (src/monitor).
    void applyTechnology(const monitor::OperatorReadout &op);
    bool trafficStep();                     // false: the device gave an empty answer
    void statusStep();
    void signalStep();
    void drawSignalIcon();
    void followTechnology();
    void showOperatorName(const QString &name);
    // After the readouts of a refresh or a tick are shown: the history sample and the CSV row.
    void recordReadouts();
    void csvLogFailed(const QString &error);

    // Network registration and device control (src/control).
    void sendDeviceControl(int code);       // restart and switch-off
    void showDocument(const QString &path, bool flatten);   // the information views
    void showConsoleText(const QString &text);              // into txtPOST
    bool txtURL_Event(QEvent *event);

    // ---- shared members (the names the whole program uses)
    QString DeviceBaseUrl;
    QString NetworkModeCode;
    bool PasswordSaveEnabled = false;
    bool BandsLoaded = false;
    bool CaretToEndOnFocus = false;
    short CurrentType = 0;
    short LastType = 0;
    short SignalIconLevel = 0;
    bool LteListUnavailable = false;

    // ---- the areas
    monitor::SignalArea signal_;
    monitor::CellArea cell_;
    monitor::TrafficArea traffic_;
    monitor::RefreshArea refresh_;
    monitor::RecordingArea recording_;
    LoginArea login_;
    AddressArea address_;
    bands::BandArea bands_;
    control::ConsoleArea console_;
    control::DeviceControlArea control_;
    QLabel *lbl = nullptr;                  // the result label
    QFrame *Line1 = nullptr, *Line2 = nullptr;
    QWidget *WebBrowser1 = nullptr;         // the view of webBrowser, created on first use
    weblogin::Browser *webBrowser = nullptr;  // the embedded browser; a child object of the window
    std::array<QPushButton *, 16> actionButtons_{};
    std::array<QWidget *, monitor::kFieldCount> readoutTargets_{};

    monitor::SignalHistory history_;
    QPointer<QWidget> historyWindow_;       // created on first use
    monitor::CsvLogFile csv_;
    QString csvPath_;                       // the last file chosen
    monitor::TrafficRates trafficRates_;    // of the latest traffic answer

    int operationDepth_ = 0;
    bool tickRunning_ = false;              // a tick is waiting for the device
    bool autoRefreshPending_ = false;       // 自动刷新 was ticked while busy
    bool dataSwitchRunning_ = false;        // the mobile-data handler waits for the device
    bool dataSwitchAgain_ = false;          // the box changed meanwhile: send its state again
    QHash<QObject *, std::function<bool(QEvent *)>> eventHandlers_;

    Form1Options options_;
    bool keyringNoticeShown_ = false;
    std::unique_ptr<Prompter> ownPrompter_;
    std::unique_ptr<PasswordStore> ownStore_;
    QString caption_;
};
