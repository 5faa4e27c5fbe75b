/*
 * Asks the device for its login state and carries out a login over HTTP. LogIn fetches the home
 * page, then the session and token pair, then posts the request, and stops at the first step
 * without an answer. EnsureLoggedIn wraps a login supplied by the caller between two state checks.
 */
#include "auth/session.h"
#include "api/http.h"
#include "api/text.h"

namespace login {

SessionState sessionState(const QString &baseUrl) {
    const api::Result r = api::getDocument(baseUrl + kStatePath);
    if (r.outcome == api::Outcome::NoAnswer) return SessionState::NoAnswer;
    return r.text.contains(QLatin1String("<State>0</State>")) ? SessionState::LoggedIn : SessionState::LoggedOut;
}

bool IsLoggedIn(const QString &baseUrl) { return sessionState(baseUrl) == SessionState::LoggedIn; }

Outcome LogIn(const QString &baseUrl, Method method, const QString &password) {
    // Borrows the message judge gives for an empty answer, then clears answered, which judge
    // leaves true.
    const auto unanswered = [] {
        Outcome o = judge(QString());
        o.answered = false;
        return o;
    };
    // Only whether the page answers counts here; its text is not used.
    if (api::getDocument(baseUrl + kHomePagePath).outcome == api::Outcome::NoAnswer) return unanswered();
    const api::Result pair = api::getDocument(baseUrl + api::kSessionTokenPath);
    if (pair.outcome == api::Outcome::NoAnswer) return unanswered();
    const QString sessionId = TextBetween(pair.text, QStringLiteral("<SesInfo>"), QStringLiteral("</SesInfo>"));
    const QString token = TextBetween(pair.text, QStringLiteral("<TokInfo>"), QStringLiteral("</TokInfo>"));
    // Converted to UTF-8 before the headers are made, since they take the length in bytes, not
    // characters.
    const QByteArray body = requestBody(method, password, token).toUtf8();
    const auto headers = api::postHeaders(token, sessionId, baseUrl + kHomePagePath,
                                          api::hostOf(baseUrl), int(body.size()));
    const api::Reply reply = api::post(baseUrl + kLoginPath, body, headers);
    if (!reply.ok) return unanswered();
    return judge(reply.text);
}

Guard EnsureLoggedIn(const QString &baseUrl, const std::function<bool()> &logIn) {
    const auto guard = [](SessionState s) {
        return s == SessionState::LoggedIn ? Guard::LoggedIn
               : s == SessionState::NoAnswer ? Guard::NoAnswer
                                             : Guard::LoggedOut;
    };
    const SessionState before = sessionState(baseUrl);
    // Logged in needs no login, and a silent device is not asked to log in.
    if (before != SessionState::LoggedOut) return guard(before);
    if (!logIn()) return Guard::NoAnswer;
    // The state is asked again, so the result rests on what the device now reports and not on the
    // login's own answer.
    return guard(sessionState(baseUrl));
}

} // namespace login
