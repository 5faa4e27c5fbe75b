// The full refresh ("刷新") and the steps it shares with the periodic tick.
#include "api/http.h"
#include "api/paths.h"
#include "monitor/monitorpanel.h"
#include "monitor/readoutpanel.h"
#include "widgets/look.h"
#include <QCheckBox>
#include <QDateTime>
#include <QScopeGuard>
#include <algorithm>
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

Sample MonitorPanel::newSample(Sample::Source source) const {
    Sample s;
    s.utcMs = QDateTime::currentMSecsSinceEpoch();
    s.device = context().baseUrl();
    s.source = source;
    return s;
}

bool MonitorPanel::trafficStep(const QString &answer, Sample &sample) {
    if (answer.isEmpty()) return false;
    sample.traffic = ReadTraffic(answer);
    readouts_.applyReadouts(TrafficReadouts(*sample.traffic, readouts_.rateUnit()));
    return true;
}

void MonitorPanel::statusStep(const QString &answer, Sample &sample) {
    sample.status = ReadStatus(answer);
    networkType_ = sample.status->networkType();
    readouts_.applyStatus(*sample.status);
}

void MonitorPanel::signalStep(const QString &answer, Sample &sample) {
    sample.signal = ReadSignal(answer, readouts_.currentType(), context().model());
    readouts_.applyReadouts(SignalReadouts(*sample.signal));
    readouts_.drawSignalIcon(*sample.signal);
    record(sample);
}

void MonitorPanel::setDataSwitchRead(DataSwitchRead read) { dataSwitch_ = std::move(read); }

void MonitorPanel::cmdRefresh_Click() {
    const Operation operation(context());
    Sample sample = newSample(Sample::Source::Refresh);
    bool cancelled = false;
    const auto told = qScopeGuard([&] {
        if (!cancelled) emit sampled(sample);
    });
    context().setFalse();
    if (!context().ensureLoggedIn()) {
        sample.loginLost = true;
        return;
    }
    emit bandsWanted();

    // The reads after the login check do not depend on one another: they go out together and
    // are applied in their order once all have answered, each as it would be alone (an
    // unanswered one as the empty answer).
    const QString base = context().baseUrl();
    const bool readDataSwitch = dataSwitch_.wanted && dataSwitch_.wanted();
    QStringList urls{base + api::kInformationPath};
    if (readDataSwitch) urls << base + api::kMobileDataPath;
    urls << base + api::kPlmnPath << base + api::kTrafficPath << base + api::kStatusPath
         << base + api::kSignalPath;
    const QList<api::Result> answers = api::getDocuments(urls);
    if (api::requestsCancelled()) {   // the window closes: nothing was read
        cancelled = true;
        return;
    }
    sample.answered = std::any_of(answers.begin(), answers.end(), [](const api::Result &r) {
        return r.outcome != api::Outcome::NoAnswer;
    });
    qsizetype read = 0;
    const auto next = [&answers, &read] { return answers[read++].text; };

    // The device's model: the window's caption shows it, the readouts follow its quirks.
    context().setModel(api::DeviceModel::fromInformation(next()));
    if (readDataSwitch) dataSwitch_.show(next());

    const QString plmn = next();
    sample.op = ReadOperator(plmn);
    const OperatorReadout op = OperatorFromAnswer(plmn);
    readouts_.showOperatorName(op.name);
    readouts_.applyTechnology(op);

    const QString traffic = next(), status = next(), signal = next();
    if (trafficStep(traffic, sample)) {
        statusStep(status, sample);
        signalStep(signal, sample);
    }

    QLabel *lbl = context().resultLabel();
    lbl->clear();
    // A device that answered none of the reads is not asked the login state once more (it
    // would only wait out another time-out): it counts as not logged in, as its silence would.
    if (!sample.answered || !context().isLoggedIn()) showMessage(lbl, kPartialInfoMessage);
    context().SetTrue();
}

} // namespace monitor
