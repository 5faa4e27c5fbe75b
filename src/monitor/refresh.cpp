// The full refresh ("刷新") and the steps it shares with the periodic tick.
#include "api/http.h"
#include "api/paths.h"
#include "monitor/monitorpanel.h"
#include "monitor/readoutpanel.h"
#include "widgets/look.h"
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace monitor {

MonitorPanel::MonitorPanel(DeviceContext &context, QWidget *window, ReadoutPanel &readouts)
    : Panel(context, window), readouts_(readouts) {
    setupRefreshArea();
    setupRecordingArea();
    connect(&context, &DeviceContext::operationsEnded, this, &MonitorPanel::operationsEnded);
}

void MonitorPanel::setupRefreshArea() {
    RefreshArea &a = refresh_;
    a.cmdRefresh = makeActionButton(QStringLiteral("cmdRefresh"), tr("刷新"),
                                    twipsRect(5160, 5985, 1320, 300));
    connect(a.cmdRefresh, &QPushButton::clicked, this, &MonitorPanel::cmdRefresh_Click);

    a.Check1 = place(new QCheckBox(tr("自动刷新"), window()), QStringLiteral("Check1"),
                     2760, 30, 1140, 300);
    // Every way of ticking the box by a user runs the handler (a click, the space key, an
    // assistive tool's toggle); the window's own changes block the box's signals.
    connect(a.Check1, &QCheckBox::stateChanged, this, &MonitorPanel::Check1_Click);
    a.Timer1 = new QTimer(this);
    a.Timer1->setObjectName(QStringLiteral("Timer1"));
    a.Timer1->setInterval(100);
    connect(a.Timer1, &QTimer::timeout, this, &MonitorPanel::Timer1_Timer);
}

bool MonitorPanel::trafficStep() {
    const QString answer = ApiGet(context().baseUrl() + api::kTrafficPath);
    if (answer.isEmpty()) return false;
    trafficRates_ = TrafficRatesOf(answer);   // the numbers, for the CSV log
    readouts_.applyReadouts(TrafficReadouts(answer, readouts_.rateUnit()));
    return true;
}

void MonitorPanel::statusStep() {
    readouts_.applyStatus(StatusFromAnswer(ApiGet(context().baseUrl() + api::kStatusPath)));
}

void MonitorPanel::signalStep() {
    const QString answer = ApiGet(context().baseUrl() + api::kSignalPath);
    readouts_.applyReadouts(SignalReadouts(answer, readouts_.currentType(), context().model()));
    readouts_.drawSignalIcon();
    recordReadouts();
}

void MonitorPanel::cmdRefresh_Click() {
    const Operation operation(context());
    context().setFalse();
    if (!context().ensureLoggedIn()) return;
    emit bandsWanted();

    // The device's model: the window's caption shows it, the readouts follow its quirks.
    context().setModel(
        api::DeviceModel::fromInformation(ApiGet(context().baseUrl() + api::kInformationPath)));
    emit dataSwitchWanted();

    const OperatorReadout op = OperatorFromAnswer(ApiGet(context().baseUrl() + api::kPlmnPath));
    readouts_.showOperatorName(op.name);
    readouts_.applyTechnology(op);

    if (trafficStep()) {
        statusStep();
        signalStep();
    }

    QLabel *lbl = context().resultLabel();
    lbl->clear();
    if (!context().isLoggedIn()) showMessage(lbl, kPartialInfoMessage);
    context().SetTrue();
}

} // namespace monitor
