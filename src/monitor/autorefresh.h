#pragma once
// Automatic refresh: the 自动刷新 box and the timer whose ticks read the device. Ticking the box
// runs a full refresh and then starts the timer; ticked while an operation runs, it does so
// once that operation has ended. Unticking it stops the timer.
#include "widgets/panel.h"
#include <functional>

class QCheckBox;
class QTimer;

namespace monitor {

class AutoRefresh : public Panel {
    Q_OBJECT
public:
    struct Host {
        std::function<bool()> busy;      // an operation runs, or a tick waits for the device
        std::function<void()> refresh;   // the full refresh
        std::function<void()> tick;      // one tick
    };
    AutoRefresh(DeviceContext &context, QWidget *window, Host host);

    QCheckBox *box() const { return box_; }
    int intervalMs() const;   // the period of the ticks
    // Ticks the box as the user does.
    void start();
    // No tick runs from now on (the window closes).
    void stop();
    // The ticks give up (their login failed): the timer stops and the box is unticked, as the
    // tick's doing rather than the user's.
    void giveUp();
    // The outermost operation, or a tick, has ended (the operations' end is seen by itself).
    void operationsEnded();

private:
    void toggled();

    Host host_;
    QCheckBox *box_ = nullptr;
    QTimer *timer_ = nullptr;
    bool pending_ = false;    // ticked while busy
};

} // namespace monitor
