#pragma once
// Form1: the one window of Brelin monitor. Construction, start-up, close, setFalse/SetTrue
// live in form1.cpp; each handler is defined in the folder of the subsystem that owns it.
#include "api/text.h"
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QCheckBox;
class QRadioButton;
class QLineEdit;
class QPlainTextEdit;
class QGroupBox;
class QFrame;
class QTimer;
class QButtonGroup;
class Bar;
class Prompter;
class PasswordStore;
namespace weblogin { class Browser; }

// Geometry of the window's design is in twips; 15 twips are one pixel at 96 dpi.
inline int px(double twips) { return static_cast<int>(twips / 15.0 + (twips >= 0 ? 0.5 : -0.5)); }
inline double twips(int pixels) { return pixels * 15.0; }

// RequestProlog (every POST body begins with it; kept as the tag of txtPOST too) is in api/text.h.

// The free tag text of a control ("Tag").
QString tagOf(const QWidget *w);
void setTag(QWidget *w, const QString &tag);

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

    // ---- members shared across the subsystems
    QString DeviceBaseUrl;
    QString NetworkModeCode;
    bool PasswordSaveEnabled = false;
    bool BandsLoaded = false;
    bool CaretToEndOnFocus = false;
    short CurrentType = 0;
    short LastType = 0;
    short SignalIconLevel = 0;
    bool LteListUnavailable = false;

    // ---- window methods
    void setFalse();
    void SetTrue();
    void SetNA();
    void ToType(short NewType);
    QString caption() const;                 // the window caption
    QString captionPrefix() const;           // "Brelin monitor " + version + support notice
    static QString versionText();            // "major.minor.revision"

    // ---- the action buttons, in setFalse/SetTrue order
    QPushButton *cmdShowSignal, *cmdRefresh, *cmdShowState, *cmdLogin, *cmdShowHardwareBand,
        *cmdLockBand, *cmdUnlock, *cmdReboot, *cmdShutdown, *cmdPOST, *cmdGET, *cmdLoginState,
        *cmdLogOut, *cmdShowInfo, *cmdSearch, *cmdAutoRegister;
    std::array<QPushButton *, 16> actionButtons() const;

    // ---- result label, password
    QLabel *lbl, *Label4;
    QLineEdit *txtPassword;

    // ---- device address and login mode
    QGroupBox *Frame1, *Frame2;
    std::array<QLineEdit *, 4> txtHL;
    std::array<QRadioButton *, 3> Option2{};   // [1] custom address, [2] "Auto URL"; [0] unused
    std::array<QRadioButton *, 3> Option3{};   // [0] "Old", [1] "New", [2] "Web"
    QButtonGroup *grpOption2, *grpOption3;

    // ---- web login (created on first use)
    QWidget *WebBrowser1 = nullptr;           // the view of webBrowser
    weblogin::Browser *webBrowser = nullptr;  // the embedded browser; a child object of the window
    // Each completed top-level load in WebBrowser1: fills and submits the login, then SetTrue.
    void WebBrowser1_DocumentComplete(bool loaded);

    // ---- auto refresh and mobile data
    QCheckBox *Check1;
    QTimer *Timer1;
    QCheckBox *chkDataSwitch;
    QLabel *Label33;

    // ---- raw console pane
    QLineEdit *txtURL;
    QPlainTextEdit *txtPOST;
    QPushButton *cmdClear, *Command5;
    QLabel *Label22, *Label29, *Label8;

    // ---- network mode options (the band boxes come with the band catalogue)
    std::array<QRadioButton *, 11> Option1{};
    QButtonGroup *grpOption1;
    QLabel *Label21;

    // ---- signal readouts
    Bar *barRSRP, *barRSRQ, *barSINR, *barRSSI, *barPUSCH, *barPUCCH, *barDLMCS, *barULMCS,
        *barDLMCS2, *barBattery;
    std::array<QFrame *, 5> Shape1{};          // [1]..[4]; [0] unused
    QLabel *Label1, *Label23, *Label3, *Label15, *Label27, *Label30, *Label31;

    // ---- cell readouts and their captions
    QLabel *lblPLMN, *lblBand, *lblARFCN, *lblDLFreq, *lblULFreq, *lblPCI, *lblCI, *lblTAC, *lblBW,
        *lblNei, *lblRRC, *lblTDD;
    QLabel *Label5, *Label7, *lARFCN, *Label25, *Label2, *lPCI, *Label11, *Label9, *Label13,
        *Label17, *Label34, *Label32;

    // ---- device and traffic readouts and their captions
    QLabel *lblType, *lblOpeatorName, *lblNetWorkType, *lblDNS1, *lblDNS2, *lblCurrentTime,
        *lblTotalTime, *lblCurrentDL, *lblCurrentUL, *lblTotalDL, *lblTotalUL, *lblDLRate,
        *lblULRate;
    QLabel *picCharge;
    QLabel *Label24, *Label28, *Label26, *Label37, *Label35, *lblCDL, *lblCUL, *lblTDL, *lblTUL,
        *lblDL, *lblUL;

    // ---- decoration
    QFrame *Line1, *Line2;

    // ---- handlers: application shell (src/app)
    void txtPassword_Change();
    void Option2_Click(int index);
    void txtHL_Change(int index);
    void txtHL_KeyPress(int index, int &keyAscii);
    void txtHL_GotFocus(int index);
    void Option1_Click(int index);

    // ---- handlers: authentication (src/auth)
    void cmdLogin_Click();
    void cmdLogOut_Click();
    void cmdLoginState_Click();
    bool IsLoggedIn();
    // The login guard of every device operation: after setFalse, makes sure of a login.
    // false: the login failed, SetTrue has been called and the operation is abandoned.
    bool ensureLoggedIn();
    // Starts loading the device's home page in the embedded browser ("Web" login).
    void startWebLogin();

    // ---- handlers: monitoring (src/monitor)
    void cmdRefresh_Click();
    void Check1_Click();
    void Timer1_Timer();
    bool tickRunning = false;                  // a tick is waiting for the device

    // ---- handlers: bands (src/bands)
    void cmdShowHardwareBand_Click();

    // ---- window
    Prompter &prompter();
    PasswordStore &passwordStore();
    // Test hook: what closing the window does (default: end the program at once).
    std::function<void()> onClose;

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupWindow();
    void setupActionButtons();
    void setupLoginArea();
    void setupAddressArea();
    void setupConsole();
    void setupNetModeOptions();
    void setupSignalArea();
    void setupCellArea();
    void setupTrafficArea();
    void setupAutoRefresh();
    void startUp();
    void setCaption(const QString &caption);
    void showKeyringNotice(const QString &reason);
    int octetIndex(const QObject *watched) const;

    Form1Options options_;
    bool keyringNoticeShown_ = false;
    std::unique_ptr<Prompter> ownPrompter_;
    std::unique_ptr<PasswordStore> ownStore_;
    QString caption_;
};
