// Login, logout and the login state.
#include "api/http.h"
#include "api/paths.h"
#include "api/text.h"
#include "auth/login_request.h"
#include "auth/loginpanel.h"
#include "auth/session.h"
#include "widgets/look.h"
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace login {

bool LoginPanel::IsLoggedIn() { return login::IsLoggedIn(context().baseUrl()); }

bool LoginPanel::loggedInOrLogIn() {
    bool loginRan = false;
    const Guard guard = EnsureLoggedIn(context().baseUrl(), [this, &loginRan] {
        loginRan = true;
        cmdLogin_Click();
        return lastLoginAnswered_;
    });
    // The state request got no answer: the login is not tried (it would wait out its own
    // time-outs), and no login failed: the label says that the device did not answer.
    if (guard == Guard::NoAnswer && !loginRan) showMessage(context().resultLabel(), kNoAnswerMessage);
    // The device took the login, yet its state still says logged out (its session cookie did
    // not hold, say): the operation ends, and the label says why rather than nothing.
    if (guard == Guard::LoggedOut && loginRan && lastLoginSucceeded_)
        showMessage(context().resultLabel(), kLoggedOutText);
    return guard == Guard::LoggedIn;
}

void LoginPanel::cmdLoginState_Click() {
    showMessage(context().resultLabel(), IsLoggedIn() ? kLoggedInText : kLoggedOutText);
}

void LoginPanel::cmdLogOut_Click() {
    const Operation operation(context());
    showMessage(context().resultLabel(),
                ApiPost(context().baseUrl() + api::kLogoutPath,
                     RequestProlog + QStringLiteral("<Logout>1</Logout></request>")));
    context().SetTrue();
}

void LoginPanel::cmdLogin_Click() {
    const Operation operation(context());
    context().setFalse();
    lastLoginAnswered_ = true;   // the Web login's page answers later, in the browser
    lastLoginSucceeded_ = false;
    if (area_.Option3[2]->isChecked()) {
        startWebLogin();   // the page is filled when it has loaded; the buttons stay disabled
        return;
    }
    const Method method = area_.Option3[0]->isChecked() ? Method::Old : Method::New;
    // The password exactly as typed: blanks are part of it.
    const Outcome outcome = LogIn(context().baseUrl(), method, area_.txtPassword->text());
    lastLoginAnswered_ = outcome.answered;
    lastLoginSucceeded_ = outcome.success;
    if (!outcome.message.isEmpty()) showMessage(context().resultLabel(), outcome.message);
    if (outcome.enableButtons) context().SetTrue();
}

} // namespace login
