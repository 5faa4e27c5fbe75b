// Automatic refresh: the "自动刷新" box and the ticks of Timer1.
#include "api/http.h"
#include "api/text.h"
#include "app/form1.h"
#include "monitor/steps.h"
#include <QCheckBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTimer>

void Form1::Check1_Click() {
    if (Check1->checkState() == Qt::Unchecked) Timer1->stop();
    if (Check1->checkState() == Qt::Checked) {
        cmdRefresh_Click();
        // The box may have been unticked while the refresh waited for the device.
        if (Check1->checkState() == Qt::Checked) Timer1->start();
    }
}

void Form1::Timer1_Timer() {
    using namespace monitor;
    // Busy guard: an action of the window is running, or an earlier tick still waits.
    if (!cmdRefresh->isEnabled() || tickRunning) return;
    tickRunning = true;
    const auto done = qScopeGuard([this] { tickRunning = false; });

    applyTechnology(*this, OperatorFromAnswer(ApiGet(DeviceBaseUrl + kPlmnPath)));
    followTechnology(*this);

    if (!trafficStep(*this)) return;

    const QString answer = ApiGet(DeviceBaseUrl + kSignalPath);
    apply(*this, TickSignalHead(answer));
    if (answer == kNA && !IsLoggedIn()) {
        // The session has expired: log in once; failing that, automatic refresh ends here.
        cmdLogin_Click();
        if (!IsLoggedIn()) {
            Timer1->stop();
            const QSignalBlocker quiet(Check1);   // unticked by the tick, not by the user
            Check1->setCheckState(Qt::Unchecked);
            return;
        }
    }
    apply(*this, TickSignalBody(answer, CurrentType, caption()));
}
