// Automatic refresh: the "自动刷新" box and the ticks of Timer1.
#include "api/paths.h"
#include "api/text.h"
#include "monitor/monitorpanel.h"
#include "monitor/readoutpanel.h"
#include <QCheckBox>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTimer>

namespace monitor {

bool MonitorPanel::busy() const { return context().operationDepth() > 0 || tickRunning_; }

void MonitorPanel::operationsEnded() {
    if (busy() || !autoRefreshPending_) return;
    autoRefreshPending_ = false;
    // 自动刷新 ticked while busy: what ticking it does (a full refresh, then the timer) runs
    // now, after the operation that was running, once that operation has unwound.
    QTimer::singleShot(0, this, [this] {
        if (refresh_.Check1->checkState() == Qt::Checked) Check1_Click();
    });
}

void MonitorPanel::startAutoRefresh() { refresh_.Check1->setChecked(true); }

void MonitorPanel::stopTimer() { refresh_.Timer1->stop(); }

void MonitorPanel::Check1_Click() {
    const RefreshArea &a = refresh_;
    if (a.Timer1->isActive() && a.Check1->checkState() == Qt::Checked) return;   // running already
    if (a.Check1->checkState() == Qt::Unchecked) {
        a.Timer1->stop();
        autoRefreshPending_ = false;
    }
    if (a.Check1->checkState() == Qt::Checked) {
        // Ticked while an operation runs: that operation is not interrupted by a second
        // refresh; the timer starts when it ends.
        if (busy()) {
            autoRefreshPending_ = true;
            return;
        }
        cmdRefresh_Click();
        // The box may have been unticked while the refresh waited for the device.
        if (a.Check1->checkState() == Qt::Checked) a.Timer1->start();
    }
}

void MonitorPanel::Timer1_Timer() {
    // Skipped while an operation runs or an earlier tick still waits for the device.
    if (busy()) return;
    tickRunning_ = true;
    Sample sample = newSample(Sample::Source::Tick);
    bool cancelled = false;
    const auto done = qScopeGuard([&] {
        tickRunning_ = false;
        if (!cancelled) emit sampled(sample);
        operationsEnded();
    });

    // The three reads go out together and are applied in their order once all have answered.
    const Answers answers =
        Answers::read(context().baseUrl(), {api::kPlmnPath, api::kTrafficPath, api::kSignalPath});
    if (answers.cancelled()) {   // the window closes: nothing was read
        cancelled = true;
        return;
    }
    sample.answered = answers.anyAnswered();
    sample.op = answers.op();

    readouts_.applyTechnology(*sample.op);
    readouts_.followTechnology();

    if (!trafficStep(answers, sample)) return;

    const QString answer = answers.text(api::kSignalPath);
    const SignalReading signal = *answers.signal(readouts_.currentType(), context().model());
    readouts_.applyReadouts(TickSignalHead(signal));
    if (answer == kNA && !context().isLoggedIn()) {
        // The session has expired: log in once; failing that, automatic refresh ends here.
        context().logIn();
        if (!context().isLoggedIn()) {
            sample.loginLost = true;
            refresh_.Timer1->stop();
            const QSignalBlocker quiet(refresh_.Check1);   // unticked by the tick, not by the user
            refresh_.Check1->setCheckState(Qt::Unchecked);
            return;
        }
    }
    sample.signal = signal;
    readouts_.applyReadouts(TickSignalBody(signal));
    record(sample);
}

} // namespace monitor
