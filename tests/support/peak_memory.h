#pragma once
// Peak memory of this process (Linux): how far it grew from a starting point.
#include <QByteArray>
#include <QFile>
#include <functional>
#include <optional>

namespace testing_support {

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

// How far the peak grew while `run` ran; nothing when the peak cannot be read.
inline std::optional<qint64> peakGrowth(const std::function<void()> &run) {
    const PeakMemory peak;
    if (!peak.resetOk) return std::nullopt;
    run();
    return peak.growth();
}

} // namespace testing_support
