// The request path against the simulated device in its own process (brelin-sim), with the
// references run in the same run on the same simulator:
//  1. one request: the time of one ApiGet of the three documents a tick reads, against libcurl
//     (an easy handle, one keep-alive connection, the same headers); blocks of each take turns.
//  2. a full refresh at 20 ms answer delay per document: its time against the sum of the
//     delays and against the four answer times it waits (its reads go out together); the same
//     documents fetched one after another by libcurl for comparison.
//  3. CPU during automatic refresh (zero delay): the window (shown, and hidden) ticking 自动刷新, against
//     plain keep-alive clients making the same three requests every 100 ms (this program's
//     libcurl client and Python's http.client, each in its own process); each side measures
//     its own process CPU time. The simulator's CPU is counted nowhere.
// Build in Release. Usage: bench_request [CPU SECONDS per side (10)] [ROUNDS (3)]
//   bench_request --tick-client URL COOKIE SECONDS   the libcurl reference client of part 3
#include "api/cookiejar.h"
#include "api/http.h"
#include "app/form1.h"
#include "auth/memorystore.h"
#include "widgets/prompter.h"
#include "support.h"
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <curl/curl.h>
#include <string>
#include <thread>
#include <vector>

namespace {

const char *const kTickPaths[] = {"/api/net/current-plmn", "/api/monitoring/traffic-statistics",
                                  "/api/device/signal"};
// Every document a full refresh reads (the bands are read once, before the measured runs).
const char *const kRefreshPaths[] = {"/api/user/state-login",  "/api/device/information",
                                     "/api/net/current-plmn",   "/api/monitoring/traffic-statistics",
                                     "/api/monitoring/status",  "/api/device/signal",
                                     "/api/dialup/mobile-dataswitch"};

double cpuNow() { return bench::seconds(CLOCK_PROCESS_CPUTIME_ID); }

double monoNow() { return bench::seconds(CLOCK_MONOTONIC); }

double median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The reference: libcurl with one keep-alive connection and the headers of the device client's GET.
class CurlClient {
public:
    CurlClient(const std::string &base, const std::string &cookie) : base_(base) {
        h_ = curl_easy_init();
        headers_ = curl_slist_append(headers_, "Accept-Encoding: gzip, deflate");
        headers_ = curl_slist_append(headers_, "Accept-Language: en-US,*");
        headers_ = curl_slist_append(headers_, "User-Agent: Mozilla/5.0");
        headers_ = curl_slist_append(headers_, "Connection: Keep-Alive");
        headers_ = curl_slist_append(headers_, "Accept:");   // the device client sends none
        if (!cookie.empty()) headers_ = curl_slist_append(headers_, ("Cookie: " + cookie).c_str());
        curl_easy_setopt(h_, CURLOPT_HTTPHEADER, headers_);
        curl_easy_setopt(h_, CURLOPT_PROXY, "");
        curl_easy_setopt(h_, CURLOPT_NOPROXY, "*");
        curl_easy_setopt(h_, CURLOPT_TCP_NODELAY, 1L);
        curl_easy_setopt(h_, CURLOPT_WRITEFUNCTION, &CurlClient::write);
        curl_easy_setopt(h_, CURLOPT_WRITEDATA, &body_);
    }
    ~CurlClient() {
        curl_easy_cleanup(h_);
        curl_slist_free_all(headers_);
    }
    size_t get(const char *path) {
        body_.clear();
        curl_easy_setopt(h_, CURLOPT_URL, (base_ + path).c_str());
        if (curl_easy_perform(h_) != CURLE_OK) return 0;
        return body_.size();
    }

private:
    static size_t write(char *p, size_t, size_t n, void *to) {
        static_cast<std::string *>(to)->append(p, n);
        return n;
    }
    std::string base_;
    std::string body_;
    CURL *h_ = nullptr;
    curl_slist *headers_ = nullptr;
};

// --tick-client: three requests every 100 ms (start to start, as a periodic timer) for SECONDS
// after one second of warming; prints "cpu WALL_S CPU_S TICKS".
int tickClient(const std::string &base, const std::string &cookie, double seconds) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CurlClient client(base, cookie);
    const double start = monoNow();
    double cpu0 = 0, wall0 = 0;
    int ticks = 0;
    bool measuring = false;
    for (long k = 1;; ++k) {
        for (const char *p : kTickPaths) client.get(p);
        if (measuring) ++ticks;
        const double next = start + 0.1 * double(k);
        const double now = monoNow();
        if (!measuring && now - start >= 1.0) {
            measuring = true;
            cpu0 = cpuNow();
            wall0 = now;
        }
        if (measuring && now - wall0 >= seconds) {
            std::printf("cpu %.3f %.4f %d\n", now - wall0, cpuNow() - cpu0, ticks);
            return 0;
        }
        if (next > now) std::this_thread::sleep_for(std::chrono::duration<double>(next - now));
    }
}

using bench::SilentPrompter;

// brelin-sim in its own process; its first line is its base URL.
struct SimProcess {
    QProcess process;
    QString base;
    bool start(const QStringList &args) {
        process.setProgram(QStringLiteral(BRELIN_SIM_PATH));
        process.setArguments(args);
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start();
        if (!process.waitForStarted(5000)) return false;
        while (!process.canReadLine() && process.waitForReadyRead(5000)) {}
        base = QString::fromUtf8(process.readLine()).trimmed();
        return base.startsWith(QLatin1String("http://127.0.0.1:"));
    }
    ~SimProcess() {
        process.kill();
        process.waitForFinished(5000);
    }
};

QString sessionCookie(const QString &base) {
    for (const QNetworkCookie &c : api::cookieJar().cookiesForUrl(QUrl(base)))
        if (c.name() == "SessionID") return QStringLiteral("SessionID=") + QString::fromLatin1(c.value());
    return QString();
}

struct Window {
    MemoryPasswordStore store{QStringLiteral("admin")};
    SilentPrompter prompter;
    std::unique_ptr<Form1> form;
    explicit Window(const QString &base) {
        Form1Options o;
        o.passwordStore = &store;
        o.prompter = &prompter;
        form = std::make_unique<Form1>(o);
        QObject::connect(form.get(), &Form1::closed, [] {});
        form->setDeviceBaseUrl(base);
        form->show();
        bench::press(*form, "cmdRefresh");   // logs in, reads the bands, opens the connection
    }
};

// Part 1: blocks of one client's requests take turns with blocks of the other's.
void oneRequest(const QString &base, const std::string &cookie) {
    CurlClient curl(base.toStdString(), cookie);
    constexpr int kBlock = 300, kRounds = 15;
    std::vector<double> ours, theirs;
    for (int i = 0; i < 30; ++i) {   // warm both
        for (const char *p : kTickPaths) ApiGet(base + QLatin1String(p));
        for (const char *p : kTickPaths) curl.get(p);
    }
    for (int r = 0; r < kRounds; ++r) {
        double t = monoNow();
        for (int i = 0; i < kBlock; ++i) ApiGet(base + QLatin1String(kTickPaths[i % 3]));
        ours.push_back((monoNow() - t) * 1e3 / kBlock);
        t = monoNow();
        for (int i = 0; i < kBlock; ++i) curl.get(kTickPaths[i % 3]);
        theirs.push_back((monoNow() - t) * 1e3 / kBlock);
    }
    const double a = median(ours), b = median(theirs);
    std::printf("one request (tick documents, zero delay), median of %d blocks of %d:\n"
                "  ApiGet %.3f ms, libcurl %.3f ms: ratio %.2fx (goal <= 1.5x)\n",
                kRounds, kBlock, a, b, a / b);
}

// Part 2: refreshes at 20 ms delay per document.
void refreshAtDelay(Window &w, const QString &base, const std::string &cookie, int delayMs) {
    constexpr int kRuns = 15;
    const double sum = double(std::size(kRefreshPaths)) * delayMs;
    std::vector<double> ours, theirs;
    CurlClient curl(base.toStdString(), cookie);
    bench::press(*w.form, "cmdRefresh");
    for (int r = 0; r < kRuns; ++r) {
        double t = monoNow();
        bench::press(*w.form, "cmdRefresh");
        ours.push_back((monoNow() - t) * 1e3);
        t = monoNow();
        for (const char *p : kRefreshPaths) curl.get(p);
        theirs.push_back((monoNow() - t) * 1e3);
    }
    // The window waits four answers: the login check, two rounds of reads (five reads, four
    // connections), the login check at the end.
    const double waits = 4.0 * delayMs;
    std::printf("full refresh at %d ms delay a document (%zu documents, %.0f ms of delays), "
                "median of %d:\n"
                "  window %.2f ms (%.3fx the delays; %.3fx its four answer times, goal <= 1.08x), "
                "libcurl one after another %.2f ms (%.3fx the delays)\n",
                delayMs, std::size(kRefreshPaths), sum, kRuns, median(ours), median(ours) / sum,
                median(ours) / waits, median(theirs), median(theirs) / sum);
}

struct CpuSample {
    double wall = 0, cpu = 0;
    int ticks = 0;
    double percent() const { return wall > 0 ? 100 * cpu / wall : -1; }
};

CpuSample windowAutoRefresh(Window &w, double seconds, bool shown) {
    w.form->setVisible(shown);
    bench::press(*w.form, "Check1");
    QEventLoop loop;
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);   // warming
    loop.exec();
    CpuSample s;
    const double cpu0 = cpuNow(), wall0 = monoNow();
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    s.cpu = cpuNow() - cpu0;
    s.wall = monoNow() - wall0;
    bench::press(*w.form, "Check1");
    return s;
}

CpuSample childClient(const QString &program, const QStringList &args) {
    QProcess p;
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(program, args);
    CpuSample s;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return s;
    }
    const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split(' ');
    if (f.size() == 4 && f[0] == "cpu") {
        s.wall = f[1].toDouble();
        s.cpu = f[2].toDouble();
        s.ticks = f[3].toInt();
    }
    return s;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 5 && std::string(argv[1]) == "--tick-client")
        return tickClient(argv[2], argv[3], atof(argv[4]));

    const bench::RunEnvironment environment;
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? atof(argv[1]) : 10;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // Only the simulator on loopback is ever asked.
    api::setRequestGuard([](const QUrl &url) { return url.host() == QLatin1String("127.0.0.1"); });
    std::printf("platform %s\n", qgetenv("QT_QPA_PLATFORM").constData());

    {
        SimProcess sim;
        if (!sim.start({})) {
            std::fprintf(stderr, "bench_request: brelin-sim did not start\n");
            return 1;
        }
        Window w(sim.base);
        const std::string cookie = sessionCookie(sim.base).toStdString();
        oneRequest(sim.base, cookie);

        if (seconds > 0) {
            const QString self = QCoreApplication::applicationFilePath();
            const QString script = QStringLiteral(BRELIN_BENCH_DIR "/keepalive_client.py");
            const QString secs = QString::number(seconds);
            std::vector<double> ours, hidden, curl, python;
            for (int r = 0; r < rounds; ++r) {
                ours.push_back(windowAutoRefresh(w, seconds, true).percent());
                hidden.push_back(windowAutoRefresh(w, seconds, false).percent());
                curl.push_back(childClient(self, {QStringLiteral("--tick-client"), sim.base,
                                                  QString::fromStdString(cookie), secs})
                                   .percent());
                python.push_back(childClient(QStringLiteral("python3"),
                                             {script, sim.base, QString::fromStdString(cookie), secs})
                                     .percent());
            }
            const double a = median(ours), h = median(hidden), b = median(curl), c = median(python);
            std::printf("CPU during automatic refresh (3 documents every 100 ms, zero delay), "
                        "median of %d x %.0f s, %% of a core:\n"
                        "  window %.2f %%, Python http.client %.2f %% (ratio %.2fx, goal <= 1.3x), "
                        "libcurl %.2f %% (ratio %.2fx)\n"
                        "  the same window hidden (requests and readouts, no painting) %.2f %% "
                        "(ratio %.2fx to Python, %.2fx to libcurl)\n",
                        rounds, seconds, a, c, a / c, b, a / b, h, h / c, h / b);
        }
    }
    {
        constexpr int kDelayMs = 20;
        QStringList args;
        for (const char *p : kRefreshPaths)
            args << QStringLiteral("--fault") << QStringLiteral("%1:delay=%2").arg(QLatin1String(p)).arg(kDelayMs);
        SimProcess sim;
        if (!sim.start(args)) {
            std::fprintf(stderr, "bench_request: brelin-sim did not start\n");
            return 1;
        }
        Window w(sim.base);
        refreshAtDelay(w, sim.base, sessionCookie(sim.base).toStdString(), kDelayMs);
    }
    return 0;
}
