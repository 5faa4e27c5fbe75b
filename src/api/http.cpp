#include "api/http.h"
#include "api/cookies.h"
#include "api/decode.h"
#include "api/log.h"
#include "api/text.h"
#include "api/transport.h"
#include <QUrl>
#include <vector>

namespace api {
namespace {

RequestGuard g_guard;
int g_defaultTimeoutMs = 0;   // 0: kDefaultTimeoutMs

// What every GET carries (a GET has no headers of its own): the headers of a browser's
// request, which every device firmware answers.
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

// One request made ready to go, or the reason it cannot go.
struct Exchange {
    QUrl url;
    QString shownUrl;          // what the log shows: never the body, headers, query or user
    const char *method = "GET";
    int bound = 0;             // its time-out
    transport::Request request;
    QByteArray body;
    Reply refused;             // !ready: the failure
    bool ready = false;
};

Reply failed(const Exchange &x, const QString &reason) {
    qCDebug(lcDevice).noquote() << x.method << x.shownUrl << "failed:" << reason;
    Reply out;
    out.error = reason;
    return out;
}

// `once`: the request goes on a connection of its own, so it can never be repeated on a
// kept-alive connection the device dropped (the network scan: a repeat would scan again).
void prepare(Exchange &x, const QUrl &url, QList<QPair<QByteArray, QByteArray>> headers,
             const QByteArray *body, int timeoutMs, bool once, bool keepHeaders = false) {
    x.url = url;
    x.method = body ? "POST" : "GET";
    x.shownUrl = url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
    if (!url.isValid() || url.host().isEmpty()) {
        x.refused = failed(x, QStringLiteral("malformed URL"));
        return;
    }
    if (g_guard && !g_guard(url)) {
        x.refused = failed(x, QStringLiteral("request not allowed"));
        return;
    }
    x.request.url = url.toEncoded(QUrl::RemoveFragment);
    if (!body) {
        // Compressed answers are decoded here (decodeBody), always.
        headers = {{"Accept-Encoding", kAcceptEncoding}};
        const QByteArray cookies = cookiesFor(url);
        if (!cookies.isEmpty()) headers << qMakePair(QByteArray("Cookie"), cookies);
        headers << qMakePair(QByteArray("User-Agent"), QByteArray("Mozilla/5.0"))
                << qMakePair(QByteArray("Accept-Language"), QByteArray("en-US,*"))
                << qMakePair(QByteArray("Connection"), QByteArray("Keep-Alive"));
    } else {
        x.body = *body;
    }
    x.request.headers = std::move(headers);
    x.request.freshConnection = once;
    x.request.keepHeaders = keepHeaders;
    x.bound = timeoutMs > 0 ? timeoutMs : defaultTimeoutMs();
    x.request.timeoutMs = x.bound;
    // The answer is read in pieces as it comes, and the request ends as soon as the cap is
    // passed (or at once when its Content-Length says more): a device that sends without end
    // never costs more memory than the cap.
    x.request.maxBytes = kMaxAnswerBytes;
    x.ready = true;
}

// What the caller gets of a finished request.
Reply conclude(const Exchange &x, const transport::Result &r) {
    // The answer's cookies, for later requests to the device (the store keeps only the
    // acceptable ones, up to its bounds).
    if (!r.setCookies.isEmpty()) cookieStore().take(r.setCookies, x.url);

    switch (r.end) {
    case transport::Result::End::TimedOut:
        return failed(x, QStringLiteral("no answer within %1 ms").arg(x.bound));
    case transport::Result::End::TooLarge: {
        Reply out = failed(x, QStringLiteral("answer larger than %1 bytes").arg(kMaxAnswerBytes));
        out.cut = true;
        if (x.request.keepCut) {
            QByteArray read;   // decoded as far as it goes (a cut gzip stream ends early)
            decodeBody(r.contentEncoding, r.body, kMaxAnswerBytes, &read);
            out.text = QString::fromUtf8(read);
        }
        return out;
    }
    case transport::Result::End::Failed: {
        // The library's text may quote the URL: it is shown without its query.
        QString reason = r.reason;
        for (const QString &form : {x.url.toString(), QString::fromLatin1(x.url.toEncoded())})
            if (!form.isEmpty()) reason.replace(form, x.shownUrl);
        // The library reports a header line beyond its limit (100 KiB) as out of memory (27),
        // which with bounded answers it nearly always is.
        if (reason.endsWith(QLatin1String("(curl 27)")))
            reason = QStringLiteral("the answer's header is too large (or the client is out of memory) (curl 27)");
        return failed(x, reason);
    }
    case transport::Result::End::Answer:
        break;
    }
    QByteArray decoded;
    switch (decodeBody(r.contentEncoding, r.body, kMaxAnswerBytes, &decoded)) {
    case DecodeResult::TooLarge: {
        Reply out = failed(x, QStringLiteral("answer larger than %1 bytes once decoded").arg(kMaxAnswerBytes));
        out.cut = true;
        if (x.request.keepCut) out.text = QString::fromUtf8(decoded);
        return out;
    }
    case DecodeResult::Corrupt:
        qCDebug(lcDevice).noquote() << x.method << x.shownUrl << "answer could not be decoded by its"
                                    << "Content-Encoding; taken as it came";
        break;
    case DecodeResult::Ok:
        break;
    }
    Reply out;
    out.ok = true;
    out.status = r.status;
    out.text = QString::fromUtf8(decoded);
    out.headers = r.headers;
    return out;
}

// Sends the requests at once and waits for all of them while the application keeps
// processing events. Handlers that run meanwhile may start and finish requests of their own
// (nested waits); each wait ends with its own requests, so an outer request that finishes
// during an inner wait is noticed as soon as the inner one returns.
QList<Reply> exchangeAll(std::vector<Exchange> &xs) {
    QList<transport::Request> requests;
    for (Exchange &x : xs) {
        if (!x.ready) continue;
        if (!x.body.isNull()) x.request.body = &x.body;
        requests << x.request;
    }
    const QList<transport::Result> results = requests.isEmpty() ? QList<transport::Result>()
                                                                : transport::performAll(requests);
    QList<Reply> out;
    qsizetype next = 0;
    for (const Exchange &x : xs) out << (x.ready ? conclude(x, results[next++]) : x.refused);
    return out;
}

Reply exchange(const QUrl &url, QList<QPair<QByteArray, QByteArray>> headers, const QByteArray *body,
               int timeoutMs, bool once = false, bool keepHeaders = false) {
    std::vector<Exchange> xs(1);
    prepare(xs[0], url, std::move(headers), body, timeoutMs, once, keepHeaders);
    return exchangeAll(xs).takeFirst();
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
    const char *message;  // UTF-8; the window shows it translated (showMessage)
};

const ErrorRow kErrorTable[] = {
    {"-1", QT_TRANSLATE_NOOP("messages", "操作失败！POST内容错误")},
    {"100001", QT_TRANSLATE_NOOP("messages", "操作失败！未知错误！")},
    {"100002", QT_TRANSLATE_NOOP("messages", "操作失败！固件不支持该功能或API无效！")},
    {"100003", QT_TRANSLATE_NOOP("messages", "操作失败！没有权限！")},
    {"100004", QT_TRANSLATE_NOOP("messages", "操作失败！系统繁忙，指令未予相应！")},
    {"100005", QT_TRANSLATE_NOOP("messages", "操作失败！没有关于此错误的说明！")},
    {"100006", QT_TRANSLATE_NOOP("messages", "操作失败！提交的参数错误！")},
    {"100009", QT_TRANSLATE_NOOP("messages", "操作失败！写入错误！")},
    {"103002", QT_TRANSLATE_NOOP("messages", "操作失败！没有关于此错误的说明！")},
    {"108001", QT_TRANSLATE_NOOP("messages", "操作失败！用户名无效！")},
    {"108002", QT_TRANSLATE_NOOP("messages", "操作失败！密码无效！")},
    {"108003", QT_TRANSLATE_NOOP("messages", "操作失败！用户已登录！")},
    {"108006", QT_TRANSLATE_NOOP("messages", "操作失败！用户名或密码无效！")},
    {"108007", QT_TRANSLATE_NOOP("messages", "操作失败！用户名或密码多次错误，达到限制！")},
    {"125001", QT_TRANSLATE_NOOP("messages", "操作失败！令牌无效！")},
    {"125002", QT_TRANSLATE_NOOP("messages", "操作失败！需要登录！")},
    {"112008", QT_TRANSLATE_NOOP("messages", "操作失败！提交错误或SIM卡无效！")},
    {"112003", QT_TRANSLATE_NOOP("messages", "操作失败！提交错误，UMTS和LTE至少需选择一个频段！")},
};

} // namespace

void setRequestGuard(RequestGuard guard) { g_guard = std::move(guard); }
RequestGuard requestGuard() { return g_guard; }

void setDefaultTimeout(int ms) { g_defaultTimeoutMs = ms > 0 ? ms : 0; }
int defaultTimeoutMs() { return g_defaultTimeoutMs > 0 ? g_defaultTimeoutMs : kDefaultTimeoutMs; }

Reply get(const QString &url, int timeoutMs) { return exchange(QUrl(url), {}, nullptr, timeoutMs); }

QList<Reply> getAll(const QStringList &urls, int timeoutMs) {
    std::vector<Exchange> xs(size_t(urls.size()));
    for (qsizetype i = 0; i < urls.size(); ++i)
        prepare(xs[size_t(i)], QUrl(urls[i]), {}, nullptr, timeoutMs, false);
    return exchangeAll(xs);
}

void cancelAll() { transport::cancelAll(); }
void allowRequests() { transport::allowRequests(); }
bool requestsCancelled() { return transport::requestsCancelled(); }

Reply getOnce(const QString &url, int timeoutMs) {
    return exchange(QUrl(url), {}, nullptr, timeoutMs, true);
}

Reply getKeepingCut(const QString &url, int timeoutMs) {
    std::vector<Exchange> xs(1);
    prepare(xs[0], QUrl(url), {}, nullptr, timeoutMs, false);
    xs[0].request.keepCut = true;
    return exchangeAll(xs).takeFirst();
}

Reply getKeepingHeaders(const QString &url, int timeoutMs, bool once) {
    return exchange(QUrl(url), {}, nullptr, timeoutMs, once, true);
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

Result documentOf(const Reply &r) {
    if (!r.ok) return {Outcome::NoAnswer, QString(), QString(), r.error, 0};
    if (r.text.contains(QLatin1String("<error>")))
        return {Outcome::Refused, kNA, TextBetween(r.text, QStringLiteral("<code>"), QStringLiteral("</code>")), {},
                r.status};
    return {Outcome::Answer, finishAnswer(r.text), {}, {}, r.status};
}

Result getDocument(const QString &url, int timeoutMs) { return documentOf(get(url, timeoutMs)); }

QList<Result> getDocuments(const QStringList &urls, int timeoutMs) {
    QList<Result> out;
    for (const Reply &r : getAll(urls, timeoutMs)) out << documentOf(r);
    return out;
}
Result getDocumentOnce(const QString &url, int timeoutMs) { return documentOf(getOnce(url, timeoutMs)); }

Result postDocument(const QString &url, const QString &body, int timeoutMs) {
    const QString pair = ApiGet(baseOf(url) + QStringLiteral("/api/webserver/SesTokInfo"));
    const QString sessionId = TextBetween(pair, QStringLiteral("<SesInfo>"), QStringLiteral("</SesInfo>"));
    const QString token = TextBetween(pair, QStringLiteral("<TokInfo>"), QStringLiteral("</TokInfo>"));
    const QByteArray bytes = body.toUtf8();
    const Reply r = post(url, bytes, postHeaders(token, sessionId, url, hostOf(url), int(bytes.size())),
                         timeoutMs);
    if (!r.ok) return {Outcome::NoAnswer, kPostFailedMessage, {}, r.error, 0};
    QString t = r.text;
    // An error document is never success, even when "OK" occurs in it (inside "TOKEN", say).
    if (t.contains(QLatin1String("<error>"))) {
        const QString code = TextBetween(t, QStringLiteral("<code>"), QStringLiteral("</code>"));
        const QString message = errorMessageFor(t);
        if (!message.isEmpty()) t = message;
        return {Outcome::Refused, finishAnswer(t), code, {}, r.status};
    }
    if (t.contains(QLatin1String("OK"))) return {Outcome::Success, kPostOkMessage, {}, {}, r.status};
    return {Outcome::Answer, finishAnswer(t), {}, {}, r.status};
}

} // namespace api

QString ApiGet(const QString &url, int timeoutMs) { return api::getDocument(url, timeoutMs).text; }

QString ApiGetOnce(const QString &url, int timeoutMs) { return api::getDocumentOnce(url, timeoutMs).text; }

QString ApiPost(const QString &url, const QString &body, int timeoutMs) {
    return api::postDocument(url, body, timeoutMs).text;
}
