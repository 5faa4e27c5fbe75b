// Login, logout and the login state: handlers of the main window.
#include "api/http.h"
#include "api/text.h"
#include "app/form1.h"
#include "auth/login_request.h"
#include "widgets/look.h"
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

bool Form1::IsLoggedIn() {
    return ApiGet(DeviceBaseUrl + QStringLiteral("/api/user/state-login"))
        .contains(QLatin1String("<State>0</State>"));
}

bool Form1::ensureLoggedIn() {
    if (IsLoggedIn()) return true;
    cmdLogin_Click();
    if (IsLoggedIn()) return true;
    SetTrue();
    return false;
}

void Form1::cmdLoginState_Click() {
    lbl->setText(IsLoggedIn() ? login::kLoggedInText : login::kLoggedOutText);
}

void Form1::cmdLogOut_Click() {
    const Operation operation(*this);
    showText(lbl, ApiPost(DeviceBaseUrl + QStringLiteral("/api/user/logout"),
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
    ApiGet(DeviceBaseUrl + QStringLiteral("/html/home.html"));
    const QString pair = ApiGet(DeviceBaseUrl + QStringLiteral("/api/webserver/SesTokInfo"));
    const QString sessionId = TextBetween(pair, QStringLiteral("<SesInfo>"), QStringLiteral("</SesInfo>"));
    const QString token = TextBetween(pair, QStringLiteral("<TokInfo>"), QStringLiteral("</TokInfo>"));

    const login::Method method =
        login_.Option3[0]->isChecked() ? login::Method::Old : login::Method::New;
    // The password exactly as typed: blanks are part of it.
    const QByteArray body = login::requestBody(method, login_.txtPassword->text(), token).toUtf8();
    const auto headers = api::postHeaders(token, sessionId,
                                          DeviceBaseUrl + QStringLiteral("/html/home.html"),
                                          api::hostOf(DeviceBaseUrl), int(body.size()));
    const api::Reply reply = api::post(DeviceBaseUrl + QStringLiteral("/api/user/login"), body, headers);

    const login::Outcome outcome = login::judge(reply.ok ? reply.text : QString());
    if (!outcome.message.isEmpty()) lbl->setText(outcome.message);
    if (outcome.enableButtons) SetTrue();
}
