// Start benchmark: brelin-monitor --demo against a minimal Qt Widgets window program.
//
// Each run starts a program with BRELIN_STARTUP_STAMP set, takes the time from just before
// the start to the moment its window is first exposed (the program prints a CLOCK_MONOTONIC
// stamp then), lets it settle, reads its resident memory (VmRSS) and thread count, and ends
// it. The two programs take turns; the medians and their ratios are printed.
//
//   bench_start [RUNS] [SETTLE_MS] [MONITOR]   (defaults 15, 1000 and the build's brelin-monitor;
//                                             another build's program may be compared)
// Runs on the display of the environment (DISPLAY with QT_QPA_PLATFORM=xcb, or offscreen);
// bench/start_bench.sh runs it under Xvfb and offscreen.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

long long nowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

long statusValue(qint64 pid, const char *key) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(int(qstrlen(key))).simplified().split(' ').value(0).toLong();
    return -1;
}

struct Sample {
    double startMs = -1;
    long rssKb = -1, threads = -1;
};

Sample runOnce(const QString &program, const QStringList &args, int settleMs) {
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BRELIN_STARTUP_STAMP"), QStringLiteral("1"));
    // A fresh HOME and runtime folder each run: no single-instance lock, no caches carried over.
    env.insert(QStringLiteral("HOME"), home.path());
    QDir().mkpath(home.path() + QStringLiteral("/runtime"));
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path() + QStringLiteral("/runtime"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setStandardErrorFile(QProcess::nullDevice());
    Sample s;
    const long long t0 = nowNs();
    p.start(program, args);
    if (!p.waitForStarted(10000)) return s;
    QByteArray out;
    long long exposed = 0;
    while (!exposed && p.waitForReadyRead(20000)) {
        out += p.readAllStandardOutput();
        const qsizetype at = out.indexOf("exposed ");
        const qsizetype end = at >= 0 ? out.indexOf('\n', at) : -1;
        if (end > at) exposed = out.mid(at + 8, end - at - 8).toLongLong();
    }
    if (exposed) {
        s.startMs = double(exposed - t0) / 1e6;
        QThread::msleep(static_cast<unsigned long>(settleMs));
        s.rssKb = statusValue(p.processId(), "VmRSS:");
        s.threads = statusValue(p.processId(), "Threads:");
    }
    p.kill();
    p.waitForFinished(10000);
    return s;
}

double median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

} // namespace

struct Series {
    const char *name;
    QString program;
    QStringList args;
    std::vector<double> ms, rss, threads;
    void add(const Sample &x) { ms.push_back(x.startMs); rss.push_back(x.rssKb); threads.push_back(x.threads); }
};

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    const int settleMs = argc > 2 ? std::max(0, atoi(argv[2])) : 1000;
    const QString monitor = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral(BRELIN_MONITOR_PATH);
    const QString minimal = QStringLiteral(BRELIN_MINIMAL_WINDOW_PATH);

    // The yardstick first, then the tool against a device (no device answers: the start does
    // not contact it) and with the built-in simulated device; the three take turns.
    std::vector<Series> series = {{"minimal Qt Widgets window", minimal, {}, {}, {}, {}},
                                  {"brelin-monitor", monitor, {}, {}, {}, {}},
                                  {"brelin-monitor --demo", monitor, {QStringLiteral("--demo")}, {}, {}, {}}};
    int failed = 0;
    for (const Series &s : series) runOnce(s.program, s.args, 0);   // warm the file cache
    for (int i = 0; i < runs; ++i) {
        std::vector<Sample> round;
        for (const Series &s : series) round.push_back(runOnce(s.program, s.args, settleMs));
        if (std::any_of(round.begin(), round.end(), [](const Sample &x) { return x.startMs < 0; })) {
            ++failed;
            continue;
        }
        for (size_t k = 0; k < series.size(); ++k) series[k].add(round[k]);
    }
    if (series[0].ms.empty()) {
        std::fprintf(stderr, "no run reached an exposed window\n");
        return 1;
    }
    const char *platform = qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ? "default"
                                                                           : qgetenv("QT_QPA_PLATFORM").constData();
    std::printf("platform %s, %zu runs each (%d failed), settle %d ms; medians\n", platform,
                series[0].ms.size(), failed, settleMs);
    std::printf("%-28s %10s %10s %8s %12s %10s %8s\n", "", "start ms", "RSS MiB", "threads",
                "start ratio", "RSS ratio", "paired");
    const double baseMs = median(series[0].ms), baseRss = median(series[0].rss);
    for (const Series &s : series) {
        // The ratio within each round, whose three starts follow one another within seconds:
        // the machine's speed drifts over minutes, and both sides of a round see the same.
        std::vector<double> paired;
        for (size_t i = 0; i < s.ms.size(); ++i) paired.push_back(s.ms[i] / series[0].ms[i]);
        std::printf("%-28s %10.1f %10.1f %8.0f %11.2fx %9.2fx %7.2fx\n", s.name, median(s.ms),
                    median(s.rss) / 1024, median(s.threads), median(s.ms) / baseMs,
                    median(s.rss) / baseRss, median(paired));
    }
    std::printf("start ratio: of the medians; paired: the median of each round's start ratio\n"
                "goal: start <= 1.5x and RSS <= 1.5x the minimal window\n");
    return 0;
}
