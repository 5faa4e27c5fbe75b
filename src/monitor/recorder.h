#pragma once
// The recorder: each refresh's and each tick's reading kept in the signal history (shown in the
// history window, "历史") and written to the CSV log ("记录CSV"), as the window shows it.
#include "monitor/areas.h"
#include "monitor/csvlog.h"
#include "monitor/history.h"
#include "monitor/readings.h"
#include "widgets/panel.h"
#include <QPointer>
#include <QString>

namespace monitor {

class ReadoutPanel;

class Recorder : public Panel {
    Q_OBJECT
public:
    // Places the history button and the CSV box on `window`; the looks of the history follow
    // the bars of `readouts`.
    Recorder(DeviceContext &context, QWidget *window, const ReadoutPanel &readouts);

    QCheckBox *csvBox() const { return area_.csvBox; }
    QPushButton *historyButton() const { return area_.historyButton; }
    const SignalHistory &history() const { return history_; }
    QWidget *historyWindow() const { return historyWindow_; }

    // A reading with a signal: kept in the history, a row of the log while it runs.
    // `networkType` is the network type as the window shows it.
    void record(const Sample &sample, const QString &networkType);
    // Starts the CSV log into `path` (the box ticked); false when it cannot be written (told
    // once through the prompter, the box unticked).
    bool startCsvLog(const QString &path);
    // The live last minutes (the signal history window), shown and raised.
    void showLiveHistory();

signals:
    void historyPressed();                   // "历史"

private:
    void csvToggled();
    void csvLogFailed(const QString &error);

    const ReadoutPanel &readouts_;
    RecordingArea area_;
    SignalHistory history_;
    QPointer<QWidget> historyWindow_;        // created on first use
    CsvLogFile csv_;
    QString csvPath_;                        // the last file chosen
};

} // namespace monitor
