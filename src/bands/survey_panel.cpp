// The band survey on the band panel: "频段测试" opens the survey window, which runs as one
// operation; its readings come from the window's sampler (the tick's reading, so they show in
// the window and its history as they come). Once the window is shown, a journal left by a
// survey that never finished is offered for a restore.
#include "api/http.h"
#include "bands/bandpanel.h"
#include "bands/survey_window.h"
#include "widgets/look.h"
#include "widgets/prompter.h"
#include <QLabel>
#include <QPushButton>

namespace bands {
namespace {

const char *const kSurveyTitle = QT_TRANSLATE_NOOP("bands::BandPanel", "频段测试");

} // namespace

void BandPanel::setupSurvey() {
    // In the free space below "全不选", right of the LTE-TDD boxes: no control of the design moves.
    cmdSurvey = place(new QPushButton(tr("频段测试"), window()), QStringLiteral("cmdSurvey"), 8400, 5160, 1200, 300);
    cmdSurvey->setAutoDefault(false);
    connect(cmdSurvey, &QPushButton::clicked, this, &BandPanel::cmdSurvey_Click);
}

SurveyWindow *BandPanel::surveyWindow() const { return surveyWindow_; }

bool BandPanel::surveyLoggedIn() {
    if (context().isLoggedIn()) return true;
    context().logIn();
    return context().isLoggedIn();
}

void BandPanel::asSurveyOperation(const std::function<void()> &work) {
    // Ticks skip while it runs (the busy rule): automatic refresh pauses and goes on after.
    const Operation operation(context());
    context().setFalse();
    work();
    context().SetTrue();
}

SurveyHost BandPanel::surveyHost() {
    SurveyHost host;
    host.baseUrl = [this] { return context().baseUrl(); };
    host.loggedIn = [this] { return surveyLoggedIn(); };
    host.sample = [this] { return surveySampler_ ? surveySampler_() : survey::Sample{}; };
    host.asOperation = [this](const std::function<void()> &work) { asSurveyOperation(work); };
    host.result = [this](const QString &text) { showText(context().resultLabel(), text); };
    host.busy = [this] { return context().operationDepth() > 0; };
    return host;
}

void BandPanel::cmdSurvey_Click() {
    // A survey left its journal for this device: its restore comes first.
    if (journal::Journal(context().baseUrl()).exists()) offerSurveyRestore();
    if (!surveyWindow_) {
        surveyWindow_ = new SurveyWindow(surveyHost(), survey::OfferedLteBands(area_.boxes), window());
        surveyWindow_->setAttribute(Qt::WA_DeleteOnClose);
    }
    surveyWindow_->show();
    surveyWindow_->raise();
}

void BandPanel::offerSurveyRestore() {
    const journal::Journal journal(context().baseUrl());
    // A survey under way (brelin-cli's, say) has its journal: nothing is left to offer.
    if (journal.busy()) return;
    QString problem;
    const auto entry = journal.read(&problem);
    Prompter &prompter = context().prompter();
    if (!entry) {
        if (!problem.isEmpty()) prompter.notice(window(), tr(kSurveyTitle), tr("频段测试的记录无法使用：%1").arg(problem));
        return;
    }
    const QString settings = survey::SettingsText(entry->settings);
    if (!prompter.askYesNo(window(), tr(kSurveyTitle),
                           tr("上次频段测试（%1）没有恢复设备原来的频段设置：%2。现在恢复吗？")
                               .arg(entry->time.toLocalTime().toString(Qt::ISODate), settings)))
        return;
    bool restored = false;
    asSurveyOperation([&] {
        survey::Hooks hooks;
        hooks.loggedIn = [this] { return surveyLoggedIn(); };
        hooks.get = [this](const QString &path) { return api::getDocument(context().baseUrl() + path); };
        hooks.post = [this](const QString &path, const QString &body) {
            return api::postDocument(context().baseUrl() + path, body);
        };
        survey::Survey survey(hooks, {}, journal);
        restored = survey.restore(entry->settings, &problem);
    });
    if (restored) {
        showText(context().resultLabel(), tr("已恢复原来的频段设置"));
        return;
    }
    prompter.notice(window(), tr(kSurveyTitle),
                    tr("未能确认恢复原来的频段设置（%1）！请在设备上设置：%2。").arg(problem, settings));
}

} // namespace bands
