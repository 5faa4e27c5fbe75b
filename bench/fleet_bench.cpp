// serve in front of many devices: 1000 simulated devices (the in-process simulator, each on
// its own port), 100 of them silent, behind the real brelin-cli serve. Every scrape must
// report every answering device up, within the time-out plus 0.5 s; the serve process's
// memory per device is its resident size above that of serve with one device.
//
//   bench_fleet [DEVICES [SILENT [SCRAPES [TIMEOUT_MS]]]]     (defaults 1000 100 10 2000)
#include "sim/simdevice.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace {

// Listening on port 0 lets the system pick an unused port. The socket closes when the function
// returns, which releases the number for the serve process that startServe launches.
quint16 freePort() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// Sends one blocking GET and returns what follows the blank line after the headers. "Connection:
// close" matters because the read loop runs until the server hangs up. If no connection is made
// within 5 s the result is empty, and main then counts all devices as down.
QByteArray scrape(quint16 port) {
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    if (!s.waitForConnected(5000)) return {};
    s.write("GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray in;
    while (s.state() == QAbstractSocket::ConnectedState && s.waitForReadyRead(60000)) in += s.readAll();
    in += s.readAll();
    return in.mid(in.indexOf("\r\n\r\n") + 4);
}

// Reads one figure from Linux's /proc status file. `field` must include its colon: for "VmRSS:", a
// line "VmRSS:    51200 kB" loses the prefix and padding, and its first word gives 51200. The
// result is -1 if the process has gone or the field is not there.
long rssKiB(qint64 pid, const char *field) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ').first().toLong();
    return -1;
}

// Owns a running serve process. The destructor kills it, so the early returns in main leave no
// server behind, and waits up to 5 s for it to end.
struct Serve {
    QProcess process;
    quint16 port = 0;
    ~Serve() {
        process.kill();
        process.waitForFinished(5000);
    }
};

// serve with the configuration file `conf`; false when it did not come up. It serves once its
// first reading (the logins, what is read once) is done and it says so.
bool startServe(Serve &s, const QString &conf) {
    s.port = freePort();
    // Standard output passes through to the benchmark's own, while standard error stays readable
    // here, which is where the ready message is looked for.
    s.process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    s.process.start(QStringLiteral(BRELIN_CLI_PATH), {"serve", "--config", conf, "--listen",
                                                      QStringLiteral("127.0.0.1:%1").arg(s.port)});
    if (!s.process.waitForStarted(10000)) return false;
    QElapsedTimer t;
    t.start();
    QByteArray err;
    // Ends on the ready message, after 120 s, or when the process exits. The text is accumulated
    // because one read may deliver only part of the message.
    while (!err.contains("serving http") && t.elapsed() < 120000 && s.process.state() == QProcess::Running) {
        s.process.waitForReadyRead(200);
        err += s.process.readAllStandardError();
    }
    std::printf("serve started in %lld ms\n", static_cast<long long>(t.elapsed()));
    // The loop also ends on time-out or exit, so the message itself decides the result.
    return err.contains("serving http");
}

// Writes the time-out and one section per device for the first `count` entries, so `count` must
// not exceed the vector's size. The section names d0, d1 and so on are the labels main later
// searches for in the scrape. The file is flushed and closed when `f` goes out of scope, before
// the caller starts serve with it.
QString writeConfig(const QTemporaryDir &dir, const char *name, const std::vector<std::unique_ptr<sim::Device>> &devices,
                    std::size_t count, int timeoutMs) {
    const QString path = dir.filePath(QLatin1String(name));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("timeout = " + QByteArray::number(timeoutMs) + "\n");
    for (std::size_t i = 0; i < count; ++i)
        f.write("[device.d" + QByteArray::number(qulonglong(i)) + "]\nurl = " + devices[i]->baseUrl().toUtf8() +
                "\npassword-file = pw\n");
    return path;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    const int total = a.size() > 1 ? a[1].toInt() : 1000;
    const int silentCount = a.size() > 2 ? a[2].toInt() : 100;
    const int scrapes = a.size() > 3 ? a[3].toInt() : 10;
    const int timeoutMs = a.size() > 4 ? a[4].toInt() : 2000;

    // The simulated devices share this process and each needs a listening socket, so the soft
    // descriptor limit is raised to the hard one before they start. Child processes inherit the
    // limit, so serve gets it too.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);

    std::vector<std::unique_ptr<sim::Device>> devices;
    std::vector<bool> silent;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < total; ++i) {
        sim::Options o;
        o.drift = false;
        o.logLimit = 0;
        // The same password as in the pw file written below, which the configuration names for
        // each device.
        o.adminPassword = QStringLiteral("bench-secret");
        devices.push_back(std::make_unique<sim::Device>(o));
        silent.push_back(false);
        // The silent ones are spread among the others.
        if (i % (total / std::max(1, silentCount)) == 0 && i / (total / std::max(1, silentCount)) < silentCount) {
            // With 1000 devices and 100 silent, the spacing is 10, so 0, 10, up to 990 are silent.
            // The second condition caps the count: 300 silent gives a spacing of 3, and without
            // the cap 334 devices would match.
            sim::Fault never;
            never.never = true;
            for (const char *path : {"/api/device/signal", "/api/net/current-plmn", "/api/monitoring/status",
                                     "/api/monitoring/traffic-statistics", "/api/device/information",
                                     "/api/dialup/mobile-dataswitch", "/api/user/state-login"})
                devices.back()->setFault(QLatin1String(path), never);
            silent.back() = true;
        }
        if (!devices.back()->start()) {
            std::fprintf(stderr, "device %d did not start\n", i);
            return 1;
        }
    }
    std::printf("%d simulated devices (%d silent) started in %lld ms; time-out %d ms\n", total, silentCount,
                static_cast<long long>(t.elapsed()), timeoutMs);

    QTemporaryDir dir;
    QFile pw(dir.filePath(QStringLiteral("pw")));
    pw.open(QIODevice::WriteOnly);
    pw.write("bench-secret\n");
    pw.close();
    ::chmod(QFile::encodeName(pw.fileName()).constData(), 0600);

    // One answering device: the resident size of serve itself.
    long oneRss = 0;
    {
        // Finds the first answering device, index 1 with the defaults since 0 is silent.
        // writeConfig takes devices from the front, so that one is swapped into place 0 for this
        // run.
        std::size_t first = 0;
        while (silent[first]) ++first;
        std::swap(devices[0], devices[first]);
        Serve one;
        if (!startServe(one, writeConfig(dir, "one.conf", devices, 1, timeoutMs))) return 1;
        // Measured after a few scrapes, as the large run is, so that memory taken while answering
        // is in both figures.
        for (int i = 0; i < 3; ++i) scrape(one.port);
        oneRss = rssKiB(one.process.processId(), "VmRSS:");
        // Undoes the swap, so that `devices` and `silent` agree by index again for the full run.
        std::swap(devices[0], devices[first]);
    }

    Serve serve;
    if (!startServe(serve, writeConfig(dir, "all.conf", devices, std::size_t(total), timeoutMs))) return 1;
    QList<double> seconds;
    int allUpScrapes = 0, withinScrapes = 0;
    for (int n = 0; n < scrapes; ++n) {
        QElapsedTimer s;
        s.start();
        const QByteArray body = scrape(serve.port);
        const double took = double(s.nsecsElapsed()) / 1e9;
        int up = 0, down = 0, wrong = 0;
        for (int i = 0; i < total; ++i) {
            // The key runs through the closing quote and brace, so the search for d1 cannot match
            // d10.
            const QByteArray key = "brelin_up{device=\"d" + QByteArray::number(i) + "\"} ";
            const qsizetype at = body.indexOf(key);
            // A device whose line is absent counts as down, the same as one reported with another
            // value.
            const bool shown = at >= 0 && body.mid(at + key.size(), 1) == "1";
            if (shown) ++up;
            else ++down;
            // Both flags equal means a mismatch: a silent device shown up, or an answering one not
            // shown up.
            if (shown == silent[std::size_t(i)]) ++wrong;
        }
        // With the default 2000 ms the limit is 2.5 s.
        const bool within = took <= timeoutMs / 1000.0 + 0.5;
        allUpScrapes += wrong == 0 ? 1 : 0;
        withinScrapes += within ? 1 : 0;
        std::printf("scrape %2d: %.3f s, %d up, %d down, %d not as expected%s\n", n + 1, took, up, down, wrong,
                    within ? "" : "  (beyond the time-out + 0.5 s)");
        std::fflush(stdout);
        seconds << took;
        QThread::msleep(500);
    }
    // Both figures come from /proc, so they are read while serve is still running. VmHWM is the
    // peak resident size.
    const long rss = rssKiB(serve.process.processId(), "VmRSS:");
    const long hwm = rssKiB(serve.process.processId(), "VmHWM:");
    std::sort(seconds.begin(), seconds.end());
    std::printf("scrapes: median %.3f s, max %.3f s; every answering device up in %d of %d, within %.1f s in %d of %d\n",
                seconds[seconds.size() / 2], seconds.last(), allUpScrapes, scrapes, timeoutMs / 1000.0 + 0.5,
                withinScrapes, scrapes);
    // The one-device figure already holds one device, so the growth is divided by the others, 999
    // for 1000. The lower bound of 1 avoids dividing by zero when there is a single device.
    std::printf("serve RSS: %ld KiB with %d devices (peak %ld KiB), %ld KiB with one: %.1f KiB per device\n", rss, total,
                hwm, oneRss, double(rss - oneRss) / std::max(1, total - 1));
    // The exit code depends on the up and down states alone; slow scrapes are reported but do not
    // fail the run.
    return allUpScrapes == scrapes ? 0 : 1;
}
