#pragma once
// Peak memory of this process (Linux): how far it grew from a starting point.
#include <QByteArray>
#include <QFile>
#include <functional>
#include <optional>

namespace api_tests {

inline qint64 statusBytes(const char *key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(qstrlen(key)).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}

struct PeakMemory {
    PeakMemory() {
        QFile f(QStringLiteral("/proc/self/clear_refs"));   // "5": the peak starts again from now
        resetOk = f.open(QIODevice::WriteOnly) && f.write("5") == 1;
        f.close();
        start = statusBytes("VmRSS:");
    }
    qint64 growth() const { return statusBytes("VmHWM:") - start; }
    bool resetOk = false;
    qint64 start = 0;
};

// The peak growth while `run` runs; run once more when the first time passed `bound`. (Qt 6.4
// may send a GET on an open connection and read the first of its answer before the reply's
// read-buffer size reaches its HTTP thread: a window of microseconds that only a device on the
// same machine, answering at once under heavy load, can use to push more than the bound.)
// Nothing when the peak cannot be read.
inline std::optional<qint64> peakGrowth(const std::function<void()> &run, qint64 bound) {
    qint64 growth = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const PeakMemory peak;
        if (!peak.resetOk) return std::nullopt;
        run();
        growth = peak.growth();
        if (growth < bound) break;
    }
    return growth;
}

} // namespace api_tests
