#include "auth/session.h"
#include "api/http.h"
#include "api/text.h"

namespace login {

bool IsLoggedIn(const QString &baseUrl) {
    return ApiGet(baseUrl + kStatePath).contains(QLatin1String("<State>0</State>"));
}

Outcome LogIn(const QString &baseUrl, Method method, const QString &password) {
    ApiGet(baseUrl + kHomePagePath);
    const QString pair = ApiGet(baseUrl + api::kSessionTokenPath);
    const QString sessionId = TextBetween(pair, QStringLiteral("<SesInfo>"), QStringLiteral("</SesInfo>"));
    const QString token = TextBetween(pair, QStringLiteral("<TokInfo>"), QStringLiteral("</TokInfo>"));
    const QByteArray body = requestBody(method, password, token).toUtf8();
    const auto headers = api::postHeaders(token, sessionId, baseUrl + kHomePagePath,
                                          api::hostOf(baseUrl), int(body.size()));
    const api::Reply reply = api::post(baseUrl + kLoginPath, body, headers);
    return judge(reply.ok ? reply.text : QString());
}

bool EnsureLoggedIn(const QString &baseUrl, const std::function<void()> &logIn) {
    if (IsLoggedIn(baseUrl)) return true;
    logIn();
    return IsLoggedIn(baseUrl);
}

} // namespace login
