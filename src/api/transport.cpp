// libcurl's multi interface on the Qt event loop: curl names the sockets to watch (a
// QSocketNotifier each) and the time-out it needs (a precise QTimer); both call back into
// curl_multi_socket_action, and a finished transfer ends its caller's wait. Everything runs in
// the main thread: no network thread, no cross-thread signal per request.
//
// libcurl is opened with dlopen at the first request: linking it would map it and its TLS,
// HTTP/2, SSH and LDAP libraries into every start (about 5 MB and some milliseconds) for a
// window that has not asked the device anything yet.
#define CURL_DISABLE_TYPECHECK
#include "api/transport.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <vector>
#include <cerrno>
#include <cstring>
#include <curl/curl.h>
#include <dlfcn.h>

namespace api::transport {
namespace {

// The functions of libcurl this client uses, resolved once.
struct Curl {
    bool ok = false;
    CURLcode (*global_init)(long);
    CURL *(*easy_init)();
    CURLcode (*easy_setopt)(CURL *, CURLoption, ...);
    CURLcode (*easy_getinfo)(CURL *, CURLINFO, ...);
    void (*easy_cleanup)(CURL *);
    void (*easy_reset)(CURL *);
    const char *(*easy_strerror)(CURLcode);
    CURLM *(*multi_init)();
    CURLMcode (*multi_setopt)(CURLM *, CURLMoption, ...);
    CURLMcode (*multi_add_handle)(CURLM *, CURL *);
    CURLMcode (*multi_remove_handle)(CURLM *, CURL *);
    CURLMcode (*multi_socket_action)(CURLM *, curl_socket_t, int, int *);
    CURLMsg *(*multi_info_read)(CURLM *, int *);
    curl_slist *(*slist_append)(curl_slist *, const char *);
    void (*slist_free_all)(curl_slist *);
};

const Curl &curl() {
    static const Curl c = [] {
        Curl out{};
        void *lib = nullptr;
        for (const char *name : {"libcurl.so.4", "libcurl-gnutls.so.4"})
            if ((lib = dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
        if (!lib) return out;
        bool all = true;
        auto get = [&](auto &fn, const char *symbol) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, symbol));
            all = all && fn;
        };
        get(out.global_init, "curl_global_init");
        get(out.easy_init, "curl_easy_init");
        get(out.easy_setopt, "curl_easy_setopt");
        get(out.easy_getinfo, "curl_easy_getinfo");
        get(out.easy_cleanup, "curl_easy_cleanup");
        get(out.easy_reset, "curl_easy_reset");
        get(out.easy_strerror, "curl_easy_strerror");
        get(out.multi_init, "curl_multi_init");
        get(out.multi_setopt, "curl_multi_setopt");
        get(out.multi_add_handle, "curl_multi_add_handle");
        get(out.multi_remove_handle, "curl_multi_remove_handle");
        get(out.multi_socket_action, "curl_multi_socket_action");
        get(out.multi_info_read, "curl_multi_info_read");
        get(out.slist_append, "curl_slist_append");
        get(out.slist_free_all, "curl_slist_free_all");
        out.ok = all && out.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        return out;
    }();
    return c;
}

// One request in flight: what the callbacks collect, and the wait that ends with it.
struct Transfer {
    const Request *request = nullptr;
    CURL *easy = nullptr;
    QEventLoop *loop = nullptr;
    bool done = false;
    CURLcode code = CURLE_OK;
    bool tooLarge = false;
    bool headerDone = false;       // the answer's (final) header has been read
    qint64 bodySent = 0;           // POST body bytes handed to curl
    bool cancelled = false;        // ended by cancelAll()
    // A GET: the requests curl was about to send for it, whether its one further request
    // goes out on a fresh connection, and whether it is that one.
    int attempts = 0;
    bool againFresh = false;
    bool fresh = false;
    QElapsedTimer clock;           // since it was added (the time-out covers both requests)
    Result result;
};

class Driver {
public:
    Driver() {
        const Curl &c = curl();
        multi_ = c.multi_init();
        c.multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &Driver::onSocket);
        c.multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
        c.multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &Driver::onTimer);
        c.multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
        // A device serves few connections at once; requests beyond these wait in the queue.
        c.multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, long(kMaxConnectionsPerHost));
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
    }

    // Handles of finished requests, reset, for the next ones (making one costs more than
    // resetting it; nested waits may need several at once).
    CURL *takeHandle() {
        if (idle_.isEmpty()) return curl().easy_init();
        return idle_.takeLast();
    }
    void giveBack(CURL *h) {
        if (idle_.size() >= 4) {
            curl().easy_cleanup(h);
            return;
        }
        curl().easy_reset(h);
        idle_.append(h);
    }

    // Adds the transfers, then starts them at once (the requests go out on kept connections).
    void add(const QList<Transfer *> &transfers) {
        for (Transfer *t : transfers) {
            t->clock.start();
            curl().multi_add_handle(multi_, t->easy);
            active_.append(t);
        }
        act(CURL_SOCKET_TIMEOUT, 0);
    }
    void remove(Transfer *t) {
        curl().multi_remove_handle(multi_, t->easy);
        active_.removeOne(t);
    }
    // Ends every transfer still waiting; each caller's wait returns and removes its handle.
    void cancelAll() {
        for (Transfer *t : std::as_const(active_)) {
            if (t->done) continue;
            t->done = true;
            t->cancelled = true;
            if (t->loop) t->loop->quit();
        }
    }

private:
    struct Watch {
        QSocketNotifier *read = nullptr, *write = nullptr;
    };

    static int onSocket(CURL *, curl_socket_t s, int what, void *self, void *) {
        static_cast<Driver *>(self)->watch(s, what);
        return 0;
    }
    static int onTimer(CURLM *, long ms, void *self) {
        auto *d = static_cast<Driver *>(self);
        if (ms < 0) d->timer_.stop();
        else d->timer_.start(int(qMin<long>(ms, 24L * 3600 * 1000)));   // 0: at once, from the loop
        return 0;
    }

    // The notifiers of a socket number are kept (disabled while curl does not watch it) and
    // serve whatever socket has that number next: a kept-alive connection is watched and left
    // alone with every request, and making and dropping notifiers each time costs more.
    void watch(curl_socket_t s, int what) {
        Watch &w = watches_[s];
        const bool wantRead = what == CURL_POLL_IN || what == CURL_POLL_INOUT;
        const bool wantWrite = what == CURL_POLL_OUT || what == CURL_POLL_INOUT;
        if (wantRead && !w.read) {
            w.read = new QSocketNotifier(qintptr(s), QSocketNotifier::Read);
            QObject::connect(w.read, &QSocketNotifier::activated, [this, s] { act(s, CURL_CSELECT_IN); });
        }
        if (wantWrite && !w.write) {
            w.write = new QSocketNotifier(qintptr(s), QSocketNotifier::Write);
            QObject::connect(w.write, &QSocketNotifier::activated, [this, s] { act(s, CURL_CSELECT_OUT); });
        }
        if (w.read && w.read->isEnabled() != wantRead) w.read->setEnabled(wantRead);
        if (w.write && w.write->isEnabled() != wantWrite) w.write->setEnabled(wantWrite);
    }

    void act(curl_socket_t s, int events) {
        int running = 0;
        curl().multi_socket_action(multi_, s, events, &running);
        int left = 0;
        while (CURLMsg *m = curl().multi_info_read(multi_, &left)) {
            if (m->msg != CURLMSG_DONE) continue;
            Transfer *t = nullptr;
            curl().easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &t);
            if (!t || t->done) continue;
            if (t->againFresh && !t->fresh) {
                sendAgainFresh(t);
                continue;
            }
            t->done = true;
            t->code = m->data.result;
            if (t->loop) t->loop->quit();
        }
    }

    // The one further request of a GET whose kept-alive connection turned out closed: on a
    // connection of its own, within what is left of the time-out.
    void sendAgainFresh(Transfer *t) {
        const Curl &c = curl();
        c.multi_remove_handle(multi_, t->easy);
        t->againFresh = false;
        t->fresh = true;
        t->attempts = 0;
        t->result = Result{};
        t->headerDone = false;
        t->tooLarge = false;
        const qint64 left = qint64(qMax(1, t->request->timeoutMs)) - t->clock.elapsed();
        c.easy_setopt(t->easy, CURLOPT_FRESH_CONNECT, 1L);
        c.easy_setopt(t->easy, CURLOPT_TIMEOUT_MS, long(qMax<qint64>(1, left)));
        c.multi_add_handle(multi_, t->easy);
    }

    CURLM *multi_ = nullptr;
    QList<Transfer *> active_;
    QList<CURL *> idle_;
    QTimer timer_;
    QHash<curl_socket_t, Watch> watches_;
};

Driver *g_driver = nullptr;   // made at the first request; lives until exit, like the
                              // connections it keeps open

Driver &driver() {
    if (!g_driver) g_driver = new Driver;
    return *g_driver;
}

bool g_refused = false;   // cancelAll() until allowRequests()

// ---- the callbacks of one transfer ----------------------------------------------------------

size_t onHeader(char *data, size_t, size_t n, void *user) {
    auto *t = static_cast<Transfer *>(user);
    const QByteArray line = QByteArray(data, qsizetype(n)).trimmed();
    if (line.startsWith("HTTP/")) {   // a new answer (after an interim 100 Continue, say)
        t->result.setCookies.clear();
        t->result.contentEncoding.clear();
        t->result.headers.clear();
        t->headerDone = false;
        return n;
    }
    if (line.isEmpty()) {
        long status = 0;
        curl().easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 200) t->headerDone = true;
        return n;
    }
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0) return n;
    const QByteArray name = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (t->request->keepHeaders && t->result.headers.size() < kMaxKeptHeaders)
        t->result.headers.append({line.left(colon).trimmed(), value.left(kMaxKeptHeaderBytes)});
    if (name == "set-cookie") {
        t->result.setCookies << value;
    } else if (name == "content-encoding") {
        t->result.contentEncoding = value;
    } else if (name == "content-length") {
        bool ok = false;
        const qint64 length = value.toLongLong(&ok);
        if (ok && length > t->request->maxBytes) {   // ends the request before its body
            t->tooLarge = true;
            return 0;
        }
        if (ok && length > 0 && t->result.body.isEmpty()) t->result.body.reserve(length);
    }
    return n;
}

size_t onBody(char *data, size_t, size_t n, void *user) {
    auto *t = static_cast<Transfer *>(user);
    if (t->result.body.size() + qint64(n) > t->request->maxBytes) {
        t->tooLarge = true;
        return 0;   // stops the read
    }
    t->result.body.append(data, qsizetype(n));
    return n;
}

size_t onRead(char *out, size_t size, size_t count, void *user) {
    auto *t = static_cast<Transfer *>(user);
    const QByteArray &body = *t->request->body;
    const qint64 n = qMin<qint64>(qint64(size * count), body.size() - t->bodySent);
    memcpy(out, body.constData() + t->bodySent, size_t(n));
    t->bodySent += n;
    return size_t(n);
}

// Called before each request curl sends for a transfer. curl sends a request again when the
// kept-alive connection it went out on turned out closed, and again on the next kept one (up
// to five times in all). A GET goes out at most twice: the first time, and once more on a
// fresh connection (the transfer is sent again by the driver, see sendAgainFresh).
int onPrereq(void *user, char *, char *, int, int) {
    auto *t = static_cast<Transfer *>(user);
    if (++t->attempts == 1) return CURL_PREREQFUNC_OK;
    if (!t->fresh) t->againFresh = true;
    return CURL_PREREQFUNC_ABORT;
}

// curl rewinds the body to send the request again (after a reused connection turned out to be
// closed, say). A device command goes out at most once: only a rewind before the first byte is
// allowed, any other fails the request.
int onSeek(void *user, curl_off_t offset, int origin) {
    auto *t = static_cast<Transfer *>(user);
    if (origin == SEEK_SET && offset == 0 && t->bodySent == 0) return CURL_SEEKFUNC_OK;
    return CURL_SEEKFUNC_FAIL;
}

// HTTP header lines are never split or extended by what they carry.
QByteArray withoutControls(const QByteArray &text) {
    const auto control = [](char c) { return uchar(c) < 0x20 || uchar(c) == 0x7f; };
    if (std::none_of(text.cbegin(), text.cend(), control)) return text;   // as almost always
    QByteArray out;
    out.reserve(text.size());
    for (char c : text)
        if (uchar(c) >= 0x20 && uchar(c) != 0x7f) out += c;
    return out;
}

} // namespace

bool available() { return curl().ok; }

namespace {

// The easy handle of one transfer, set up from its request. False: the transfer ends at once
// (t.result.reason says why).
bool setUp(Transfer &t, char *error, curl_slist *&headers) {
    const Request &request = *t.request;
    const Curl &c = curl();
    if (!c.ok) {
        t.result.reason = QStringLiteral("the HTTP library (libcurl) cannot be loaded");
        return false;
    }
    if (g_refused) {
        t.result.reason = QStringLiteral("cancelled");
        return false;
    }
    t.easy = driver().takeHandle();
    if (!t.easy) {
        t.result.reason = QStringLiteral("cannot make a request");
        return false;
    }
    bool hasAccept = false;
    // A Host header of the caller's goes out where the caller put it: curl would send it first,
    // in the place of its own, but an empty "Host:" ahead of it keeps curl's own out.
    for (const auto &header : request.headers)
        if (header.first.compare("Host", Qt::CaseInsensitive) == 0) {
            headers = c.slist_append(headers, "Host:");
            break;
        }
    for (const auto &[name, value] : request.headers) {
        const QByteArray n = withoutControls(name), v = withoutControls(value);
        if (n.isEmpty() || n.contains(':')) continue;
        hasAccept = hasAccept || n.compare("Accept", Qt::CaseInsensitive) == 0;
        // "Name;" sends a header with an empty value ("Name:" would remove curl's own).
        headers = c.slist_append(headers, (v.isEmpty() ? n + ';' : n + ": " + v).constData());
    }
    if (!hasAccept) headers = c.slist_append(headers, "Accept:");   // curl's own "*/*" stays out

    c.easy_setopt(t.easy, CURLOPT_PRIVATE, &t);
    c.easy_setopt(t.easy, CURLOPT_URL, request.url.constData());
    c.easy_setopt(t.easy, CURLOPT_PROTOCOLS_STR, "http,https");
    c.easy_setopt(t.easy, CURLOPT_PROXY, "");          // never through a proxy
    c.easy_setopt(t.easy, CURLOPT_NOPROXY, "*");
    c.easy_setopt(t.easy, CURLOPT_NOSIGNAL, 1L);
    c.easy_setopt(t.easy, CURLOPT_TCP_NODELAY, 1L);
    c.easy_setopt(t.easy, CURLOPT_FOLLOWLOCATION, 0L); // a redirect is the device's answer
    c.easy_setopt(t.easy, CURLOPT_FRESH_CONNECT, request.freshConnection ? 1L : 0L);
    c.easy_setopt(t.easy, CURLOPT_FORBID_REUSE, request.freshConnection ? 1L : 0L);
    c.easy_setopt(t.easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    c.easy_setopt(t.easy, CURLOPT_TIMEOUT_MS, long(qMax(1, request.timeoutMs)));
    c.easy_setopt(t.easy, CURLOPT_BUFFERSIZE, 64L * 1024);   // the answer is read in these pieces
    c.easy_setopt(t.easy, CURLOPT_ERRORBUFFER, error);
    c.easy_setopt(t.easy, CURLOPT_HTTPHEADER, headers);
    c.easy_setopt(t.easy, CURLOPT_HEADERFUNCTION, &onHeader);
    c.easy_setopt(t.easy, CURLOPT_HEADERDATA, &t);
    c.easy_setopt(t.easy, CURLOPT_WRITEFUNCTION, &onBody);
    c.easy_setopt(t.easy, CURLOPT_WRITEDATA, &t);
    if (request.body) {
        c.easy_setopt(t.easy, CURLOPT_POST, 1L);
        c.easy_setopt(t.easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body->size()));
        c.easy_setopt(t.easy, CURLOPT_READFUNCTION, &onRead);
        c.easy_setopt(t.easy, CURLOPT_READDATA, &t);
        c.easy_setopt(t.easy, CURLOPT_SEEKFUNCTION, &onSeek);
        c.easy_setopt(t.easy, CURLOPT_SEEKDATA, &t);
        // The body follows the header at once, as from other clients: a device that does not
        // answer "Expect: 100-continue" costs no wait.
        c.easy_setopt(t.easy, CURLOPT_EXPECT_100_TIMEOUT_MS, 0L);
    } else {
        c.easy_setopt(t.easy, CURLOPT_PREREQFUNCTION, &onPrereq);
        c.easy_setopt(t.easy, CURLOPT_PREREQDATA, &t);
    }
    return true;
}

// What a finished (or cancelled) transfer gives its caller; hands its handle back.
void finish(Transfer &t, const char *error) {
    const Curl &c = curl();
    Result &r = t.result;
    c.easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
    long osErrno = 0;
    c.easy_getinfo(t.easy, CURLINFO_OS_ERRNO, &osErrno);
    if (!t.headerDone) {
        r.setCookies.clear();
        r.headers.clear();
    }
    if (t.cancelled) {
        r.end = Result::End::Failed;
        r.reason = QStringLiteral("cancelled");
        r.status = 0;
    } else if (t.tooLarge) {
        r.end = Result::End::TooLarge;
    } else if (t.code == CURLE_OPERATION_TIMEDOUT) {
        r.end = Result::End::TimedOut;
    } else if (t.code != CURLE_OK) {
        r.end = Result::End::Failed;
        r.reason = QString::fromUtf8(*error ? error : c.easy_strerror(t.code));
        if (osErrno == ECONNREFUSED && !r.reason.contains(QLatin1String("refused")))
            r.reason += QStringLiteral(": connection refused");
        r.reason += QStringLiteral(" (curl %1)").arg(int(t.code));
    } else {
        r.end = Result::End::Answer;
    }
    if (r.end != Result::End::Answer && !(r.end == Result::End::TooLarge && t.request->keepCut))
        r.body.clear();
    driver().giveBack(t.easy);
    t.easy = nullptr;
}

} // namespace

QList<Result> performAll(const QList<Request> &requests) {
    Q_ASSERT(!QCoreApplication::instance() ||
             QThread::currentThread() == QCoreApplication::instance()->thread());
    struct Slot {
        Transfer t;
        char error[CURL_ERROR_SIZE] = {};
        curl_slist *headers = nullptr;
    };
    std::vector<Slot> each(static_cast<size_t>(requests.size()));
    QEventLoop loop;
    QList<Transfer *> started;
    for (size_t i = 0; i < each.size(); ++i) {
        Slot &s = each[i];
        s.t.request = &requests[qsizetype(i)];
        if (!setUp(s.t, s.error, s.headers)) {
            s.t.done = true;
            continue;
        }
        s.t.loop = &loop;
        started << &s.t;
    }
    if (!started.isEmpty()) {
        driver().add(started);
        const auto allDone = [&] {
            return std::all_of(started.cbegin(), started.cend(), [](const Transfer *t) { return t->done; });
        };
        while (!allDone()) loop.exec();
    }
    QList<Result> out;
    out.reserve(requests.size());
    for (Slot &s : each) {
        s.t.loop = nullptr;
        if (s.t.easy) {
            driver().remove(&s.t);
            finish(s.t, s.error);
        }
        if (s.headers) curl().slist_free_all(s.headers);
        out << std::move(s.t.result);
    }
    return out;
}

Result perform(const Request &request) { return performAll({request}).takeFirst(); }

void cancelAll() {
    g_refused = true;
    if (g_driver) g_driver->cancelAll();
}

void allowRequests() { g_refused = false; }

bool requestsCancelled() { return g_refused; }

} // namespace api::transport
