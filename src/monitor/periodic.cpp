// Automatic refresh: the "自动刷新" box and the ticks of Timer1.
#include "api/http.h"
#include "api/text.h"
#include "app/form1.h"
#include <QCheckBox>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTimer>

using namespace monitor;

void Form1::Check1_Click() {
    const RefreshArea &a = refresh_;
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

void Form1::Timer1_Timer() {
    // Skipped while an operation runs or an earlier tick still waits for the device.
    if (busy()) return;
    tickRunning_ = true;
    const auto done = qScopeGuard([this] {
        tickRunning_ = false;
        operationsEnded();
    });

    applyTechnology(OperatorFromAnswer(ApiGet(DeviceBaseUrl + kPlmnPath)));
    followTechnology();

    if (!trafficStep()) return;

    const QString answer = ApiGet(DeviceBaseUrl + kSignalPath);
    applyReadouts(TickSignalHead(answer));
    if (answer == kNA && !IsLoggedIn()) {
        // The session has expired: log in once; failing that, automatic refresh ends here.
        cmdLogin_Click();
        if (!IsLoggedIn()) {
            refresh_.Timer1->stop();
            const QSignalBlocker quiet(refresh_.Check1);   // unticked by the tick, not by the user
            refresh_.Check1->setCheckState(Qt::Unchecked);
            return;
        }
    }
    applyReadouts(TickSignalBody(answer, CurrentType, caption()));
    recordReadouts();
}
