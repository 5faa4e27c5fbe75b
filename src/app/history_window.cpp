// The history in the window: every refresh's and tick's reading goes to the recorder, "历史"
// opens the history over days (its "实时" the live last minutes), and a store that cannot be
// used is told once while the window goes on without recording.
#include "app/form1.h"
#include "history/historywindow.h"
#include "history/recorder.h"
#include "history/settings.h"
#include "monitor/monitorpanel.h"
#include "widgets/devicecontext.h"
#include "widgets/prompter.h"

void Form1::connectHistory() {
    recorder_ = new history::Recorder(options_.historyStore, this);
    const history::Settings settings = history::loadSettings();
    recorder_->setEnabled(settings.recording);
    recorder_->setRetention(settings.retention);
    connect(monitor_, &monitor::MonitorPanel::sampled, recorder_, &history::Recorder::recordSample);
    connect(recorder_, &history::Recorder::problem, this, [this](const history::StoreProblem &problem) {
        const QString text = history::HistoryWindow::problemText(problem);
        if (auto *w = qobject_cast<history::HistoryWindow *>(historyWindow_)) w->showProblem(text);
        context_->prompter().notice(this, history::HistoryWindow::tr("历史"), text);
    });
    connect(monitor_, &monitor::MonitorPanel::historyRequested, this, [this] {
        auto *w = qobject_cast<history::HistoryWindow *>(historyWindow_);
        if (!w) {
            w = new history::HistoryWindow(*recorder_, context_->prompter(), [this] { return context_->baseUrl(); }, this);
            connect(w, &history::HistoryWindow::liveRequested, monitor_, &monitor::MonitorPanel::showLiveHistory);
            historyWindow_ = w;
        }
        w->show();
        w->raise();
        w->activateWindow();
    });
}
