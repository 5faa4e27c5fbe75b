// The "Web" login: the device's own home page, loaded in an embedded browser that sits just
// below the visible client area, filled in and submitted when it has loaded.
#include "api/cookies.h"
#include "api/http.h"
#include "api/paths.h"
#include "auth/login_request.h"
#include "auth/loginpanel.h"
#include "auth/webbrowser.h"
#include "widgets/look.h"
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QRect>
#include <QUrl>

namespace {
Q_LOGGING_CATEGORY(lcWebLogin, "brelin.weblogin", QtCriticalMsg)
}

namespace login {

void LoginPanel::startWebLogin() {
    if (!webBrowser) {
        // The browser engine is large: it is loaded and created only when the Web login is
        // first used.
        QString error;
        webBrowser = weblogin::createBrowser(window(), QRect(0, px(6600), px(1455), px(4095)), &error);
        if (!webBrowser) {
            qCWarning(lcWebLogin) << "the embedded browser is not available:" << error;
            // The browser comes in a package of its own, which the user may not have: say
            // which one. Every other login method works without it.
            showMessage(context().resultLabel(), weblogin::missingPluginText());
            context().SetTrue();
            return;
        }
        WebBrowser1 = webBrowser->widget();
        webBrowser->shareCookies(api::cookieStore().jar());
        webBrowser->setLoadFinished([this](bool loaded) { WebBrowser1_DocumentComplete(loaded); });
    }
    // A page that never completes does not keep the buttons disabled for good.
    webBrowser->setLoadTimeout(api::defaultTimeoutMs());
    webBrowser->load(QUrl(context().baseUrl() + api::kHomePagePath));
}

// Every completed top-level load in the browser (frames are not reported), whoever started it.
// Its SetTrue runs as an operation of its own: a page that completes while another operation
// runs never unlocks the buttons that operation holds.
void LoginPanel::WebBrowser1_DocumentComplete(bool loaded) {
    if (!loaded) {
        const Operation operation(context());
        context().SetTrue();
        return;
    }
    using weblogin::PageStep;
    const QList<PageStep> steps{
        {PageStep::Click, QStringLiteral("settings"), {}},
        {PageStep::SetValue, QStringLiteral("username"), QStringLiteral("admin")},
        {PageStep::SetValue, QStringLiteral("password"), area_.txtPassword->text()},   // as typed
        {PageStep::Click, QStringLiteral("pop_login"), {}},
    };
    webBrowser->runSteps(steps, [this](const QList<bool> &) {
        const Operation operation(context());
        context().SetTrue();
    });
}

} // namespace login
