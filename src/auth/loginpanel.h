#pragma once
// The login panel: the password box (kept in the password store), the login buttons, the
// choice of login method and the Web login in the embedded browser. It is the device context's
// login guard.
#include "widgets/loginguard.h"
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

// The password box, the login buttons and the choice of login method; members are named by
// their role, each control's object name is the design's (beside each member).
struct LoginArea {
    enum Method { kOld = 0, kNew = 1, kWeb = 2 };   // the methods' design indexes
    QLabel *passwordCaption = nullptr;            // "Label4"
    QLineEdit *passwordBox = nullptr;             // "txtPassword"
    QPushButton *loginButton = nullptr;           // "cmdLogin"
    QPushButton *logOutButton = nullptr;          // "cmdLogOut"
    QPushButton *loginStateButton = nullptr;      // "cmdLoginState"
    QGroupBox *methodFrame = nullptr;             // "Frame2"
    std::array<QRadioButton *, 3> methods{};      // "Option3(0)" "Old", "Option3(1)" "New", "Option3(2)" "Web"
    QButtonGroup *methodGroup = nullptr;          // the methods by their index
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
    ActionButtons actionButtons() const { return {area_.loginButton, area_.logOutButton, area_.loginStateButton}; }
    struct TabStops {
        QList<QWidget *> password, methods;
    };
    TabStops tabStops() const;
    QGroupBox *groupBox() const { return area_.methodFrame; }
    // The login methods by their index, for the settings the window remembers.
    const std::array<QRadioButton *, 3> &methods() const { return area_.methods; }

    QWidget *webBrowserView() const { return webView_; }   // null until the first Web login
    bool passwordSaveEnabled() const { return passwordSaveEnabled_; }

    bool isLoggedIn() override;
    void logIn() override { logInWithChosenMethod(); }
    LoginCheck loggedInOrLogIn() override;

private slots:
    void passwordChanged();
    void logInWithChosenMethod();
    void logOut();
    void showLoginState();
    // Each completed top-level load in WebBrowser1: fills and submits the login, then SetTrue.
    void webPageLoaded(bool loaded);

private:
    // Starts loading the device's home page in the embedded browser ("Web" login).
    void startWebLogin();
    void fillPasswordFromStore();   // the stored password into the box, unless one was typed
    void showKeyringNotice(const QString &reason);

    PasswordStore &store_;
    LoginArea area_;
    bool passwordSaveEnabled_ = false;
    bool keyringNoticeShown_ = false;
    bool lastLoginAnswered_ = true;           // the last login's requests all got an answer
    bool lastLoginSucceeded_ = false;         // the device took the last login
    QWidget *webView_ = nullptr;           // the view of webBrowser, created on first use
    weblogin::Browser *webBrowser_ = nullptr;  // the embedded browser; a child object of the window
};

} // namespace login
