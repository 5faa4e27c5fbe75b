#include "monitor/autorefresh.h"
#include "widgets/look.h"
#include <QCheckBox>
#include <QCoreApplication>
#include <QSignalBlocker>
#include <QTimer>

namespace monitor {

AutoRefresh::AutoRefresh(DeviceContext &context, QWidget *window, Host host)
    : Panel(context, window), host_(std::move(host)) {
    // The box's text keeps the monitor panel's translation context.
    box_ = place(new QCheckBox(QCoreApplication::translate("monitor::MonitorPanel", "自动刷新"), window),
                 QStringLiteral("Check1"), 2760, 30, 1140, 300);
    // Every way of ticking the box by a user runs the handler (a click, the space key, an
    // assistive tool's toggle); the window's own changes block the box's signals.
    connect(box_, &QCheckBox::stateChanged, this, &AutoRefresh::toggled);
    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, [this] { host_.tick(); });
    connect(&context, &DeviceContext::operationsEnded, this, &AutoRefresh::operationsEnded);
}

void AutoRefresh::start() { box_->setChecked(true); }

void AutoRefresh::stop() { timer_->stop(); }

void AutoRefresh::giveUp() {
    timer_->stop();
    const QSignalBlocker quiet(box_);
    box_->setCheckState(Qt::Unchecked);
}

void AutoRefresh::toggled() {
    if (box_->checkState() == Qt::Unchecked) {
        timer_->stop();
        pending_ = false;
        return;
    }
    if (box_->checkState() != Qt::Checked || timer_->isActive()) return;
    // Ticked while an operation runs: that operation is not interrupted by a second refresh;
    // the refresh and the timer follow when it ends.
    if (host_.busy()) {
        pending_ = true;
        return;
    }
    host_.refresh();
    // The box may have been unticked while the refresh waited for the device.
    if (box_->checkState() == Qt::Checked) timer_->start();
}

void AutoRefresh::operationsEnded() {
    if (host_.busy() || !pending_) return;
    pending_ = false;
    // Once the operation that was running has unwound.
    QTimer::singleShot(0, this, [this] {
        if (box_->checkState() == Qt::Checked) toggled();
    });
}

int AutoRefresh::intervalMs() const { return timer_->interval(); }

} // namespace monitor
