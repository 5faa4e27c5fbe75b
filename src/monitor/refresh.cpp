// The full refresh ("刷新") and the steps it shares with the periodic tick.
#include "api/paths.h"
#include "monitor/monitorpanel.h"
#include "monitor/readoutpanel.h"
#include "widgets/look.h"
#include <QCheckBox>
#include <QDateTime>
#include <QScopeGuard>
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

bool MonitorPanel::trafficStep(const Answers &answers, Sample &sample) {
    if (answers.text(api::kTrafficPath).isEmpty()) return false;
    sample.traffic = answers.traffic();
    readouts_.applyReadouts(TrafficReadouts(*sample.traffic, readouts_.rateUnit()));
    return true;
}

void MonitorPanel::statusStep(const Answers &answers, Sample &sample) {
    sample.status = answers.status();
    networkType_ = sample.status->networkType();
    readouts_.applyStatus(*sample.status);
}

void MonitorPanel::signalStep(const Answers &answers, Sample &sample) {
    sample.signal = answers.signal(readouts_.currentType(), context().model());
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
    const bool readDataSwitch = dataSwitch_.wanted && dataSwitch_.wanted();
    QStringList paths{api::kInformationPath};
    if (readDataSwitch) paths << api::kMobileDataPath;
    paths << api::kPlmnPath << api::kTrafficPath << api::kStatusPath << api::kSignalPath;
    const Answers answers = Answers::read(context().baseUrl(), paths);
    if (answers.cancelled()) {   // the window closes: nothing was read
        cancelled = true;
        return;
    }
    sample.answered = answers.anyAnswered();

    // The device's model: the window's caption shows it, the readouts follow its quirks.
    context().setModel(*answers.model());
    if (readDataSwitch) dataSwitch_.show(answers.text(api::kMobileDataPath));

    sample.op = answers.op();
    readouts_.showOperatorName(sample.op->name);
    readouts_.applyTechnology(*sample.op);

    if (trafficStep(answers, sample)) {
        statusStep(answers, sample);
        signalStep(answers, sample);
    }

    QLabel *lbl = context().resultLabel();
    lbl->clear();
    // A device that answered none of the reads is not asked the login state once more (it
    // would only wait out another time-out), and no login failed: it is told that it did
    // not answer.
    if (!sample.answered) showMessage(lbl, kNoAnswerMessage);
    else if (!context().isLoggedIn()) showMessage(lbl, kPartialInfoMessage);
    context().SetTrue();
}

} // namespace monitor
