// Login, logout and the login state: handlers of the main window.
#include "api/http.h"
#include "api/text.h"
#include "app/form1.h"
#include "auth/login_request.h"
#include "auth/session.h"
#include "widgets/look.h"
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

bool Form1::IsLoggedIn() { return login::IsLoggedIn(DeviceBaseUrl); }

bool Form1::ensureLoggedIn() {
    if (login::EnsureLoggedIn(DeviceBaseUrl, [this] { cmdLogin_Click(); })) return true;
    SetTrue();
    return false;
}

void Form1::cmdLoginState_Click() {
    lbl->setText(IsLoggedIn() ? login::kLoggedInText : login::kLoggedOutText);
}

void Form1::cmdLogOut_Click() {
    const Operation operation(*this);
    showText(lbl, ApiPost(DeviceBaseUrl + login::kLogoutPath,
                          RequestProlog + QStringLiteral("<Logout>1</Logout></request>")));
    SetTrue();
}

void Form1::cmdLogin_Click() {
    const Operation operation(*this);
    setFalse();
    if (login_.Option3[2]->isChecked()) {
        startWebLogin();   // the page is filled when it has loaded; the buttons stay disabled
        return;
    }
    const login::Method method =
        login_.Option3[0]->isChecked() ? login::Method::Old : login::Method::New;
    // The password exactly as typed: blanks are part of it.
    const login::Outcome outcome = login::LogIn(DeviceBaseUrl, method, login_.txtPassword->text());
    if (!outcome.message.isEmpty()) lbl->setText(outcome.message);
    if (outcome.enableButtons) SetTrue();
}
