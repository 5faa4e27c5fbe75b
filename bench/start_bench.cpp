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

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    const int settleMs = argc > 2 ? std::max(0, atoi(argv[2])) : 1000;
    const QString monitor = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral(BRELIN_MONITOR_PATH);
    const QString minimal = QStringLiteral(BRELIN_MINIMAL_WINDOW_PATH);

    std::vector<double> tMon, tMin, rMon, rMin, thMon, thMin;
    int failed = 0;
    runOnce(minimal, {}, 0);   // warm the file cache for both
    runOnce(monitor, {QStringLiteral("--demo")}, 0);
    for (int i = 0; i < runs; ++i) {
        const Sample a = runOnce(minimal, {}, settleMs);
        const Sample b = runOnce(monitor, {QStringLiteral("--demo")}, settleMs);
        if (a.startMs < 0 || b.startMs < 0) { ++failed; continue; }
        tMin.push_back(a.startMs); rMin.push_back(a.rssKb); thMin.push_back(a.threads);
        tMon.push_back(b.startMs); rMon.push_back(b.rssKb); thMon.push_back(b.threads);
    }
    if (tMon.empty()) {
        std::fprintf(stderr, "no run reached an exposed window\n");
        return 1;
    }
    const char *platform = qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ? "default"
                                                                           : qgetenv("QT_QPA_PLATFORM").constData();
    std::printf("platform %s, %zu runs each (%d failed), settle %d ms; medians\n", platform,
                tMon.size(), failed, settleMs);
    std::printf("%-28s %10s %10s %8s\n", "", "start ms", "RSS MiB", "threads");
    std::printf("%-28s %10.1f %10.1f %8.0f\n", "minimal Qt Widgets window", median(tMin),
                median(rMin) / 1024, median(thMin));
    std::printf("%-28s %10.1f %10.1f %8.0f\n", "brelin-monitor --demo", median(tMon),
                median(rMon) / 1024, median(thMon));
    const double startRatio = median(tMon) / median(tMin), rssRatio = median(rMon) / median(rMin);
    std::printf("ratio start %.2fx (goal <= 1.5x), RSS %.2fx (goal <= 1.5x)\n", startRatio, rssRatio);
    return 0;
}
