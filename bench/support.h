#pragma once
// What several benchmarks share: their run environment, a prompter that answers every dialog
// "no" without showing it, a clock reading in seconds, and the window's controls by name.
#include "api/cookiejar.h"
#include "widgets/prompter.h"
#include <QAbstractButton>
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
        // The requests keep their cookies in the jar of this process.
        api::setCookieStoreSource([]() -> api::CookieStore * { return &api::jarStore(); });
    }
    QTemporaryDir home{QDir::tempPath() + QStringLiteral("/brelin-bench-XXXXXX")};
};

// The window's control of this object name ("cmdRefresh", "Check1"); aborts when there is none.
template <class T = QWidget> T *control(const QObject &window, const char *name) {
    T *found = window.findChild<T *>(QLatin1String(name));
    if (!found) qFatal("the window has no control named %s", name);
    return found;
}

// Presses the named button or box as a click does: its connected handler runs, and returns.
inline void press(const QObject &window, const char *name) { control<QAbstractButton>(window, name)->click(); }

} // namespace bench
