#include "api/http.h"
#include "api/cookies.h"
#include "api/decode.h"
#include "api/log.h"
#include "api/text.h"
#include "api/transport.h"
#include <QUrl>

namespace api {
namespace {

RequestGuard g_guard;
int g_testTimeoutMs = 0;

// What every request carries besides its own headers (a GET has none of its own): the values
// Qt's client used to send, so a device sees the same requests as before.
const QByteArray kAcceptEncoding = "gzip, deflate";

// The Cookie header of a GET: the store's cookies for the URL.
QByteArray cookiesFor(const QUrl &url) {
    QByteArray out;
    for (const auto &[name, value] : cookieStore().cookiesFor(url)) {
        if (!out.isEmpty()) out += "; ";
        out += name + '=' + value;
    }
    return out;
}

// Sends one request and waits for its end while the application keeps processing events.
// Handlers that run meanwhile may start and finish requests of their own (nested waits); each
// wait ends with its own request, so an outer request that finishes during an inner wait is
// noticed as soon as the inner one returns.
// `once`: the request goes on a connection of its own, so it can never be repeated on a
// kept-alive connection the device dropped (the network scan: a repeat would scan again).
Reply exchange(const QUrl &url, QList<QPair<QByteArray, QByteArray>> headers, const QByteArray *body,
               int timeoutMs, bool once = false) {
    Reply out;
    // What the log shows of the request: never its body, headers, query or user.
    const char *method = body ? "POST" : "GET";
    const QString shownUrl =
        url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
    auto fail = [&](const QString &reason) {
        qCDebug(lcDevice).noquote() << method << shownUrl << "failed:" << reason;
        out.error = reason;
        return out;
    };
    if (!url.isValid() || url.host().isEmpty()) return fail(QStringLiteral("malformed URL"));
    if (g_guard && !g_guard(url)) return fail(QStringLiteral("request not allowed"));

    transport::Request request;
    request.url = url.toEncoded(QUrl::RemoveFragment);
    if (!body) {
        // Compressed answers are decoded here (decodeBody), always.
        headers = {{"Accept-Encoding", kAcceptEncoding}};
        const QByteArray cookies = cookiesFor(url);
        if (!cookies.isEmpty()) headers << qMakePair(QByteArray("Cookie"), cookies);
        headers << qMakePair(QByteArray("User-Agent"), QByteArray("Mozilla/5.0"))
                << qMakePair(QByteArray("Accept-Language"), QByteArray("en-US,*"))
                << qMakePair(QByteArray("Connection"), QByteArray("Keep-Alive"));
    }
    request.headers = std::move(headers);
    request.body = body;
    request.freshConnection = once;
    const int bound = timeoutMs > 0 ? timeoutMs : defaultTimeoutMs();
    request.timeoutMs = bound;
    // The answer is read in pieces as it comes, and the request ends as soon as the cap is
    // passed (or at once when its Content-Length says more): a device that sends without end
    // never costs more memory than the cap.
    request.maxBytes = kMaxAnswerBytes;
    const transport::Result r = transport::perform(request);

    // The answer's cookies, for later requests to the device (the store keeps only the
    // acceptable ones, up to its bounds).
    if (!r.setCookies.isEmpty()) cookieStore().take(r.setCookies, url);

    switch (r.end) {
    case transport::Result::End::TimedOut:
        return fail(QStringLiteral("no answer within %1 ms").arg(bound));
    case transport::Result::End::TooLarge:
        return fail(QStringLiteral("answer larger than %1 bytes").arg(kMaxAnswerBytes));
    case transport::Result::End::Failed: {
        // The library's text may quote the URL: it is shown without its query.
        QString reason = r.reason;
        for (const QString &form : {url.toString(), QString::fromLatin1(url.toEncoded())})
            if (!form.isEmpty()) reason.replace(form, shownUrl);
        return fail(reason);
    }
    case transport::Result::End::Answer:
        break;
    }
    QByteArray decoded;
    switch (decodeBody(r.contentEncoding, r.body, kMaxAnswerBytes, &decoded)) {
    case DecodeResult::TooLarge:
        return fail(QStringLiteral("answer larger than %1 bytes once decoded").arg(kMaxAnswerBytes));
    case DecodeResult::Corrupt:
        qCDebug(lcDevice).noquote() << method << shownUrl << "answer could not be decoded by its"
                                    << "Content-Encoding; taken as it came";
        break;
    case DecodeResult::Ok:
        break;
    }
    out.ok = true;
    out.text = QString::fromUtf8(decoded);
    return out;
}

QString trimOneCrlfPair(QString t) {
    if (t.startsWith(QLatin1String("\r\n"))) t.remove(0, 2);
    if (t.endsWith(QLatin1String("\r\n"))) t.chop(2);
    return t;
}

// The "<response>" unwrapping and line-break trimming shared by GET and POST answers.
QString finishAnswer(QString t) {
    if (t.contains(QLatin1String("<response>")))
        t = TextBetween(t, QStringLiteral("<response>"), QStringLiteral("</response>"));
    return trimOneCrlfPair(t);
}

struct ErrorRow {
    const char *code;
    const char *message;  // UTF-8
};

const ErrorRow kErrorTable[] = {
    {"-1", "操作失败！POST内容错误"},
    {"100001", "操作失败！未知错误！"},
    {"100002", "操作失败！固件不支持该功能或API无效！"},
    {"100003", "操作失败！没有权限！"},
    {"100004", "操作失败！系统繁忙，指令未予相应！"},
    {"100005", "操作失败！没有关于此错误的说明！"},
    {"100006", "操作失败！提交的参数错误！"},
    {"100009", "操作失败！写入错误！"},
    {"103002", "操作失败！没有关于此错误的说明！"},
    {"108001", "操作失败！用户名无效！"},
    {"108002", "操作失败！密码无效！"},
    {"108003", "操作失败！用户已登录！"},
    {"108006", "操作失败！用户名或密码无效！"},
    {"108007", "操作失败！用户名或密码多次错误，达到限制！"},
    {"125001", "操作失败！令牌无效！"},
    {"125002", "操作失败！需要登录！"},
    {"112008", "操作失败！提交错误或SIM卡无效！"},
    {"112003", "操作失败！提交错误，UMTS和LTE至少需选择一个频段！"},
};

} // namespace

void setRequestGuard(RequestGuard guard) { g_guard = std::move(guard); }
RequestGuard requestGuard() { return g_guard; }

void setDefaultTimeoutForTesting(int ms) { g_testTimeoutMs = ms > 0 ? ms : 0; }
int defaultTimeoutMs() { return g_testTimeoutMs > 0 ? g_testTimeoutMs : kDefaultTimeoutMs; }

Reply get(const QString &url, int timeoutMs) { return exchange(QUrl(url), {}, nullptr, timeoutMs); }

Reply getOnce(const QString &url, int timeoutMs) {
    return exchange(QUrl(url), {}, nullptr, timeoutMs, true);
}

Reply post(const QString &url, const QByteArray &body,
           const QList<QPair<QByteArray, QByteArray>> &headers, int timeoutMs) {
    const QUrl target(url);
    QList<QPair<QByteArray, QByteArray>> sent;
    for (const auto &[name, given] : headers) {
        QByteArray value = given;
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            value = QByteArray::number(body.size());  // a wrong length would stall the request
        } else if (name.compare("Cookie", Qt::CaseInsensitive) == 0) {
            // Sent as given, and the store's other cookies for the URL follow it (the store
            // keeps only cookies made of cookie characters; cookieSafe once more all the same).
            QList<QByteArray> named;
            for (const QByteArray &pair : value.split(';'))
                named << pair.left(pair.indexOf('=')).trimmed();
            if (target.isValid()) {
                for (const auto &[cookie, kept] : cookieStore().cookiesFor(target)) {
                    if (named.contains(cookie)) continue;
                    value += ' ' + cookieSafe(QString::fromLatin1(cookie)) + '=' +
                             cookieSafe(QString::fromLatin1(kept)) + ';';
                }
            }
        }
        sent << qMakePair(name, value);
    }
    return exchange(target, sent, &body, timeoutMs);
}

QString baseOf(const QString &url) {
    const qsizetype scheme = url.indexOf(QLatin1String("://"));
    const qsizetype from = scheme < 0 ? 0 : scheme + 3;
    const qsizetype slash = url.indexOf(QLatin1Char('/'), from);
    return slash < 0 ? url : url.left(slash);
}

QString hostOf(const QString &url) {
    const QString base = baseOf(url);
    const qsizetype scheme = base.indexOf(QLatin1String("://"));
    return scheme < 0 ? base : base.mid(scheme + 3);
}

QByteArray headerSafe(const QString &value) {
    QString safe;
    safe.reserve(value.size());
    for (QChar c : value)
        if (c.category() != QChar::Other_Control) safe += c;
    return safe.toUtf8();
}

QList<QPair<QByteArray, QByteArray>> postHeaders(const QString &token, const QString &sessionId,
                                                 const QString &referer, const QString &host,
                                                 int contentLength) {
    return {
        {"__RequestVerificationToken", headerSafe(token)},
        {"Accept-Language", "de,en-US;q=0.7,en;q=0.3"},
        {"Accept-Encoding", "gzip, deflate"},
        {"Content-Type", "application/x-www-form-urlencoded"},
        {"X-Requested-With", "XMLHttpRequest"},
        {"Cookie", "SessionID=" + cookieSafe(sessionId) + ";"},
        {"User-Agent", "Mozilla/5.0 (Windows NT 6.1; WOW64; rv:33.0) Gecko/20100101 Firefox/33.0"},
        {"Referer", headerSafe(referer)},
        {"Host", headerSafe(host)},
        {"Content-Length", QByteArray::number(contentLength)},
        {"Expect", "100-continue"},
    };
}

QString errorMessageFor(const QString &text) {
    for (const ErrorRow &row : kErrorTable)
        if (text.contains(QLatin1String(row.code))) return QString::fromUtf8(row.message);
    return QString();
}

} // namespace api

namespace api {
namespace {

Result documentOf(const Reply &r) {
    if (!r.ok) return {Outcome::NoAnswer, QString(), QString(), r.error};
    if (r.text.contains(QLatin1String("<error>")))
        return {Outcome::Refused, kNA, TextBetween(r.text, QStringLiteral("<code>"), QStringLiteral("</code>")), {}};
    return {Outcome::Answer, finishAnswer(r.text), {}, {}};
}

} // namespace

Result getDocument(const QString &url, int timeoutMs) { return documentOf(get(url, timeoutMs)); }
Result getDocumentOnce(const QString &url, int timeoutMs) { return documentOf(getOnce(url, timeoutMs)); }

Result postDocument(const QString &url, const QString &body, int timeoutMs) {
    const QString pair = ApiGet(baseOf(url) + QStringLiteral("/api/webserver/SesTokInfo"));
    const QString sessionId = TextBetween(pair, QStringLiteral("<SesInfo>"), QStringLiteral("</SesInfo>"));
    const QString token = TextBetween(pair, QStringLiteral("<TokInfo>"), QStringLiteral("</TokInfo>"));
    const QByteArray bytes = body.toUtf8();
    const Reply r = post(url, bytes, postHeaders(token, sessionId, url, hostOf(url), int(bytes.size())),
                         timeoutMs);
    if (!r.ok) return {Outcome::NoAnswer, kPostFailedMessage, {}, r.error};
    QString t = r.text;
    // An error document is never success, even when "OK" occurs in it (inside "TOKEN", say).
    if (t.contains(QLatin1String("<error>"))) {
        const QString code = TextBetween(t, QStringLiteral("<code>"), QStringLiteral("</code>"));
        const QString message = errorMessageFor(t);
        if (!message.isEmpty()) t = message;
        return {Outcome::Refused, finishAnswer(t), code, {}};
    }
    if (t.contains(QLatin1String("OK"))) return {Outcome::Success, kPostOkMessage, {}, {}};
    return {Outcome::Answer, finishAnswer(t), {}, {}};
}

} // namespace api

QString ApiGet(const QString &url, int timeoutMs) { return api::getDocument(url, timeoutMs).text; }

QString ApiGetOnce(const QString &url, int timeoutMs) { return api::getDocumentOnce(url, timeoutMs).text; }

QString ApiPost(const QString &url, const QString &body, int timeoutMs) {
    return api::postDocument(url, body, timeoutMs).text;
}
