#pragma once
// What several benchmarks share: their run environment, a prompter that answers every dialog
// "no" without showing it, and a clock reading in seconds.
#include "app/prompter.h"
#include <QDir>
#include <QTemporaryDir>
#include <ctime>
#include <optional>

namespace bench {

class SilentPrompter : public Prompter {
public:
    bool askYesNo(QWidget *, const QString &, const QString &) override { return false; }
    std::optional<QString> askText(QWidget *, const QString &, const QString &,
                                   const QString &) override {
        return std::nullopt;
    }
    void notice(QWidget *, const QString &, const QString &) override {}
};

// CLOCK_MONOTONIC, CLOCK_PROCESS_CPUTIME_ID or CLOCK_THREAD_CPUTIME_ID, in seconds.
inline double seconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// A fresh HOME for the run (nothing read from or left in the user's) and the offscreen
// platform unless another is set. Made before the QApplication, kept until the end of main.
struct RunEnvironment {
    RunEnvironment() {
        qputenv("HOME", home.path().toLocal8Bit());
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QTemporaryDir home{QDir::tempPath() + QStringLiteral("/brelin-bench-XXXXXX")};
};

} // namespace bench
