#include "api/http.h"
#include "api/cookies.h"
#include "api/decode.h"
#include "api/log.h"
#include "api/text.h"
#include <QCoreApplication>
#include <QEventLoop>
#include <QIODevice>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>

namespace api {
namespace {

QNetworkAccessManager *g_network = nullptr;
QNetworkCookieJar *g_jar = nullptr;
RequestGuard g_guard;
int g_testTimeoutMs = 0;

// The body of a POST, readable once. Qt's client re-sends a request when the connection closes
// before the answer; it rewinds the body first, and refusing the rewind makes the re-send fail
// (ContentReSendError) so a device command reaches the device at most once. Deliberately not a
// QBuffer: the client reads a QBuffer's bytes directly and rewinds on its own.
class OnceBody : public QIODevice {
public:
    explicit OnceBody(const QByteArray &data) : m_data(data) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_data.size(); }
    bool seek(qint64 pos) override {
        if (m_started && pos != this->pos()) return false;
        return QIODevice::seek(pos);
    }
    bool reset() override { return seek(0); }
    std::function<void()> beforeRead;   // called each time the client takes bytes

protected:
    qint64 readData(char *out, qint64 max) override {
        if (beforeRead) beforeRead();
        m_started = true;
        const qint64 n = qMin(max, m_data.size() - pos());
        if (n <= 0) return n == 0 ? 0 : -1;
        memcpy(out, m_data.constData() + pos(), size_t(n));
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    bool m_started = false;
};

// Transport failures (no complete answer) as opposed to HTTP statuses the client maps to errors
// (404, 500, ...), whose bodies are answers like any other.
bool isTransportError(QNetworkReply::NetworkError e) {
    return e < QNetworkReply::ContentAccessDenied        // connection, proxy, TLS, cancel
           || e == QNetworkReply::ContentReSendError
           || e == QNetworkReply::ProtocolUnknownError
           || e == QNetworkReply::ProtocolFailure;
}

enum class Stop { None, TimedOut, TooLarge };

// How much of an answer the client reads ahead of the caller.
constexpr qint64 kReadPieceBytes = 64 * 1024;

// Sends one request and waits for its end while the application keeps processing events.
// Handlers that run meanwhile may start and finish requests of their own (nested waits); each
// wait ends on its own reply's signal, so an outer reply that finishes during an inner wait is
// noticed as soon as the inner one returns.
Reply exchange(QNetworkRequest request, const QByteArray *body, int timeoutMs) {
    Reply out;
    const QUrl url = request.url();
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
    // Compressed answers are decoded here, always: the client decodes on its own only when it
    // chose Accept-Encoding itself (and not after an interim 100 Continue). Same value as its own.
    if (!request.hasRawHeader("Accept-Encoding"))
        request.setRawHeader("Accept-Encoding", "gzip, deflate");
    // A redirect is the device's answer like any other status: its Location is never visited
    // (it could name any address, on the local network or beyond).
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);

    // The answer is read in pieces as it comes, the client holding no more than one piece ahead
    // of what was read, and the request ends as soon as the cap is passed: a device that sends
    // without end never costs more memory than the cap. The size goes to the client's HTTP
    // thread at once (a GET may go out on an open connection right away); a POST starts from
    // the event loop, and its HTTP thread does not learn a size set before: it is set again as
    // the client takes the body, before the device can have answered.
    QNetworkReply *reply = nullptr;
    if (body) {
        auto *device = new OnceBody(*body);
        reply = network().post(request, device);
        device->setParent(reply);
        device->beforeRead = [reply] { reply->setReadBufferSize(kReadPieceBytes); };
    } else {
        reply = network().get(request);
    }
    reply->setReadBufferSize(kReadPieceBytes);

    QEventLoop loop;
    QTimer timer;
    QByteArray data;
    bool done = false;
    Stop stop = Stop::None;
    auto end = [&](Stop why) {
        if (done) return;
        if (why != Stop::None) {
            stop = why;
            reply->abort();
        }
        done = true;
        loop.quit();
    };
    QObject::connect(reply, &QNetworkReply::finished, &loop, [&] { end(Stop::None); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!length.isValid()) return;
        if (length.toLongLong() > kMaxAnswerBytes) end(Stop::TooLarge);
        else if (data.isEmpty() && length.toLongLong() > 0) data.reserve(length.toLongLong());
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        while (!done && reply->bytesAvailable() > 0) {
            data += reply->read(kReadPieceBytes);
            if (data.size() > kMaxAnswerBytes) end(Stop::TooLarge);
        }
    });
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] { end(Stop::TimedOut); });
    const int bound = timeoutMs > 0 ? timeoutMs : defaultTimeoutMs();
    timer.start(bound);

    if (!done) loop.exec();
    timer.stop();

    QObject::disconnect(reply, nullptr, &loop, nullptr);
    if (stop == Stop::None) data += reply->readAll();
    const auto error = reply->error();
    const bool hasStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    const QByteArray encoding = reply->rawHeader("Content-Encoding");
    const QString errorText = reply->errorString();
    delete reply;  // finished or aborted: nothing of it runs any more

    switch (stop) {
    case Stop::TimedOut: return fail(QStringLiteral("no answer within %1 ms").arg(bound));
    case Stop::TooLarge: return fail(QStringLiteral("answer larger than %1 bytes").arg(kMaxAnswerBytes));
    case Stop::None: break;
    }
    if (error != QNetworkReply::NoError && (!hasStatus || isTransportError(error))) {
        // The client's text may quote the URL: it is shown without its query.
        QString reason = errorText;
        for (const QString &form : {url.toString(), QString::fromLatin1(url.toEncoded())})
            if (!form.isEmpty()) reason.replace(form, shownUrl);
        const char *key = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
        if (key) reason += QStringLiteral(" (%1)").arg(QLatin1String(key));
        return fail(reason);
    }
    QByteArray decoded;
    switch (decodeBody(encoding, data, kMaxAnswerBytes, &decoded)) {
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

QNetworkAccessManager &network() {
    if (!g_network) {
        Q_ASSERT(!QCoreApplication::instance() ||
                 QThread::currentThread() == QCoreApplication::instance()->thread());
        g_network = new QNetworkAccessManager;
        // The device is on the local network: never through a proxy (which would also take
        // test traffic off loopback).
        g_network->setProxy(QNetworkProxy::NoProxy);
        g_jar = new BoundedCookieJar;
        g_network->setCookieJar(g_jar);  // the client owns the store; both live until exit
    }
    return *g_network;
}

QNetworkCookieJar &cookieJar() {
    network();
    return *g_jar;
}

void setRequestGuard(RequestGuard guard) { g_guard = std::move(guard); }
RequestGuard requestGuard() { return g_guard; }

void setDefaultTimeoutForTesting(int ms) { g_testTimeoutMs = ms > 0 ? ms : 0; }
int defaultTimeoutMs() { return g_testTimeoutMs > 0 ? g_testTimeoutMs : kDefaultTimeoutMs; }

Reply get(const QString &url, int timeoutMs) {
    return exchange(QNetworkRequest(QUrl(url)), nullptr, timeoutMs);
}

Reply post(const QString &url, const QByteArray &body,
           const QList<QPair<QByteArray, QByteArray>> &headers, int timeoutMs) {
    const QUrl target(url);
    QNetworkRequest request(target);
    for (const auto &[name, given] : headers) {
        QByteArray value = given;
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            value = QByteArray::number(body.size());  // a wrong length would stall the request
        } else if (name.compare("Cookie", Qt::CaseInsensitive) == 0) {
            // The client would replace this header by the store's cookies; send it as given and
            // let the store's other cookies for the URL follow it (the store keeps only cookies
            // made of cookie characters; cookieSafe once more all the same).
            request.setAttribute(QNetworkRequest::CookieLoadControlAttribute,
                                 QNetworkRequest::Manual);
            QList<QByteArray> named;
            for (const QByteArray &pair : value.split(';'))
                named << pair.left(pair.indexOf('=')).trimmed();
            if (target.isValid()) {
                for (const QNetworkCookie &c : cookieJar().cookiesForUrl(target)) {
                    if (named.contains(c.name())) continue;
                    value += ' ' + cookieSafe(QString::fromLatin1(c.name())) + '=' +
                             cookieSafe(QString::fromLatin1(c.value())) + ';';
                }
            }
        }
        request.setRawHeader(name, value);
    }
    return exchange(request, &body, timeoutMs);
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

QString ApiGet(const QString &url, int timeoutMs) {
    const api::Reply r = api::get(url, timeoutMs);
    if (!r.ok) return QString();
    if (r.text.contains(QLatin1String("<error>"))) return kNA;
    return api::finishAnswer(r.text);
}

QString ApiPost(const QString &url, const QString &body, int timeoutMs) {
    const QString pair = ApiGet(api::baseOf(url) + QStringLiteral("/api/webserver/SesTokInfo"));
    const QString sessionId = TextBetween(pair, QStringLiteral("<SesInfo>"), QStringLiteral("</SesInfo>"));
    const QString token = TextBetween(pair, QStringLiteral("<TokInfo>"), QStringLiteral("</TokInfo>"));
    const QByteArray bytes = body.toUtf8();
    const api::Reply r =
        api::post(url, bytes, api::postHeaders(token, sessionId, url, api::hostOf(url), int(bytes.size())),
                  timeoutMs);
    if (!r.ok) return api::kPostFailedMessage;
    QString t = r.text;
    // An error document is never success, even when "OK" occurs in it (inside "TOKEN", say).
    if (t.contains(QLatin1String("<error>"))) {
        const QString message = api::errorMessageFor(t);
        if (!message.isEmpty()) t = message;
    } else if (t.contains(QLatin1String("OK"))) {
        return api::kPostOkMessage;
    }
    return api::finishAnswer(t);
}
