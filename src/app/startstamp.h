#pragma once
// For start-up measurements (bench/start_bench): with BRELIN_STARTUP_STAMP set, a program
// prints "exposed <CLOCK_MONOTONIC nanoseconds>" on standard output when its window is first
// exposed (mapped and ready to be drawn on). Nothing happens without the variable.
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <ctime>

namespace startstamp {

class FirstExpose : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override {
        auto *window = qobject_cast<QWindow *>(watched);
        if (event->type() == QEvent::Expose && window && window->isExposed()) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("exposed %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            window->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};

// Call before the window is shown.
inline void reportFirstExpose(QWidget *window) {
    if (qEnvironmentVariableIsEmpty("BRELIN_STARTUP_STAMP")) return;
    window->winId();   // makes the native window now, so its first expose is seen
    if (QWindow *handle = window->windowHandle()) handle->installEventFilter(new FirstExpose(handle));
}

} // namespace startstamp
