// The monitor panel: the full refresh, the tick and the survey's reading, over the readout
// panel; automatic refresh and the recorder are its parts.
#include "monitor/monitorpanel.h"
#include "api/paths.h"
#include "api/text.h"
#include "monitor/autorefresh.h"
#include "monitor/readoutpanel.h"
#include "monitor/recorder.h"
#include "widgets/look.h"
#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QMetaMethod>
#include <QPushButton>
#include <QScopeGuard>

namespace monitor {

MonitorPanel::MonitorPanel(DeviceContext &context, QWidget *window, ReadoutPanel &readouts)
    : Panel(context, window), readouts_(readouts) {
    refreshButton_ = makeActionButton(QStringLiteral("cmdRefresh"), tr("刷新"), twipsRect(5160, 5985, 1320, 300));
    connect(refreshButton_, &QPushButton::clicked, this, &MonitorPanel::refresh);
    autoRefresh_ = new AutoRefresh(context, window,
                                   {[this] { return busy(); }, [this] { refresh(); }, [this] { tick(); }});
    recorder_ = new Recorder(context, window, readouts);
    // "历史": the history over days where the window connects it, else the live last minutes.
    connect(recorder_, &Recorder::historyPressed, this, [this] {
        if (isSignalConnected(QMetaMethod::fromSignal(&MonitorPanel::historyRequested))) emit historyRequested();
        else recorder_->showLiveHistory();
    });
    // Parts of this panel: they end with it, and its children are theirs.
    autoRefresh_->setParent(this);
    recorder_->setParent(this);
}

bool MonitorPanel::busy() const { return context().operationDepth() > 0 || tickRunning_; }

QList<QWidget *> MonitorPanel::topTabStops() const {
    return {autoRefresh_->box(), recorder_->csvBox(), recorder_->historyButton()};
}

QCheckBox *MonitorPanel::autoRefreshBox() const { return autoRefresh_->box(); }

QPushButton *MonitorPanel::historyButton() const { return recorder_->historyButton(); }

int MonitorPanel::tickIntervalMs() const { return autoRefresh_->intervalMs(); }

const SignalHistory &MonitorPanel::signalHistory() const { return recorder_->history(); }
QWidget *MonitorPanel::historyWindow() const { return recorder_->historyWindow(); }
void MonitorPanel::showLiveHistory() { recorder_->showLiveHistory(); }
void MonitorPanel::startAutoRefresh() { autoRefresh_->start(); }
void MonitorPanel::stopTimer() { autoRefresh_->stop(); }
bool MonitorPanel::startCsvLog(const QString &path) { return recorder_->startCsvLog(path); }
void MonitorPanel::setDataSwitchRead(DataSwitchRead read) { dataSwitch_ = std::move(read); }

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
    recorder_->record(sample, networkType_);
}

// ---- the full refresh ("刷新")

void MonitorPanel::refresh() {
    const Operation operation(context());
    Sample sample = newSample(Sample::Source::Refresh);
    bool cancelled = false;
    const auto told = qScopeGuard([&] {
        if (!cancelled) emit sampled(sample);
    });
    context().setFalse();
    // A refused login is an answer: the device is there, the session is lost. A login check
    // that got no answer hands on an unanswered sample.
    if (const LoginCheck check = context().ensureLogin(); check != LoginCheck::LoggedIn) {
        sample.answered = check == LoginCheck::Refused;
        sample.loginLost = check == LoginCheck::Refused;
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

// ---- a tick of automatic refresh

void MonitorPanel::tick() {
    // Skipped while an operation runs or an earlier tick still waits for the device.
    if (busy()) return;
    tickRunning_ = true;
    Sample sample = newSample(Sample::Source::Tick);
    bool cancelled = false;
    const auto done = qScopeGuard([&] {
        tickRunning_ = false;
        if (!cancelled) emit sampled(sample);
        autoRefresh_->operationsEnded();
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
            autoRefresh_->giveUp();
            return;
        }
    }
    sample.signal = signal;
    readouts_.applyReadouts(TickSignalBody(signal));
    recorder_->record(sample, networkType_);
}

// ---- one reading on request, for a panel that samples the readouts between ticks (the band
// survey, while its operation keeps the ticks away): shown and kept as a tick's reading is

Sample MonitorPanel::signalReading() {
    Sample sample = newSample(Sample::Source::Tick);
    const Answers answers = Answers::read(context().baseUrl(), {api::kPlmnPath, api::kSignalPath});
    sample.answered = answers.allAnswered();
    const auto told = qScopeGuard([&] { emit sampled(sample); });
    if (!sample.answered) return sample;
    sample.op = answers.op();
    readouts_.applyTechnology(*sample.op);
    readouts_.followTechnology();
    const SignalReading signal = *answers.signal(readouts_.currentType(), context().model());
    readouts_.applyReadouts(TickSignalHead(signal));
    if (answers.text(api::kSignalPath) == kNA) {
        if (!context().isLoggedIn()) context().logIn();   // a session the device forgot (a restart)
        return sample;
    }
    sample.signal = signal;
    readouts_.applyReadouts(TickSignalBody(signal));
    recorder_->record(sample, networkType_);
    return sample;
}

} // namespace monitor
