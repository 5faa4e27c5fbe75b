#pragma once
// The login panel: the password box (kept in the password store), the login buttons, the
// choice of login method and the Web login in the embedded browser. It is the device context's
// login guard.
#include "widgets/devicecontext.h"
#include "widgets/panel.h"
#include <QList>
#include <array>

class PasswordStore;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace weblogin { class Browser; }

namespace login {

// The password box, the login buttons and the choice of login method (Frame2).
struct LoginArea {
    QLabel *Label4 = nullptr;
    QLineEdit *txtPassword = nullptr;
    QPushButton *cmdLogin = nullptr, *cmdLogOut = nullptr, *cmdLoginState = nullptr;
    QGroupBox *Frame2 = nullptr;
    std::array<QRadioButton *, 3> Option3{};   // [0] "Old", [1] "New", [2] "Web"
    QButtonGroup *grpOption3 = nullptr;
};

class LoginPanel : public Panel, public LoginGuard {
    Q_OBJECT
public:
    LoginPanel(DeviceContext &context, QWidget *window, PasswordStore &store);

    // The stored password into the box (now, or once the window has been painted when the
    // store answers slowly); from then on what is typed is saved.
    void startUp();

    // What the window joins of the panel's controls: its action buttons, its Tab stops (the
    // password row; the login methods, which come after the address), its group box.
    struct ActionButtons {
        QPushButton *login, *logOut, *loginState;
    };
    ActionButtons actionButtons() const { return {area_.cmdLogin, area_.cmdLogOut, area_.cmdLoginState}; }
    struct TabStops {
        QList<QWidget *> password, methods;
    };
    TabStops tabStops() const;
    QGroupBox *groupBox() const { return area_.Frame2; }

    QWidget *webBrowserView() const { return WebBrowser1; }   // null until the first Web login
    bool passwordSaveEnabled() const { return PasswordSaveEnabled; }

    bool isLoggedIn() override { return IsLoggedIn(); }
    void logIn() override { cmdLogin_Click(); }
    bool loggedInOrLogIn() override;

    bool IsLoggedIn();

private slots:
    void txtPassword_Change();
    void cmdLogin_Click();
    void cmdLogOut_Click();
    void cmdLoginState_Click();
    // Each completed top-level load in WebBrowser1: fills and submits the login, then SetTrue.
    void WebBrowser1_DocumentComplete(bool loaded);

private:
    // Starts loading the device's home page in the embedded browser ("Web" login).
    void startWebLogin();
    void fillPasswordFromStore();   // the stored password into the box, unless one was typed
    void showKeyringNotice(const QString &reason);

    PasswordStore &store_;
    LoginArea area_;
    bool PasswordSaveEnabled = false;
    bool keyringNoticeShown_ = false;
    bool lastLoginAnswered_ = true;           // the last login's requests all got an answer
    bool lastLoginSucceeded_ = false;         // the device took the last login
    QWidget *WebBrowser1 = nullptr;           // the view of webBrowser, created on first use
    weblogin::Browser *webBrowser = nullptr;  // the embedded browser; a child object of the window
};

} // namespace login
