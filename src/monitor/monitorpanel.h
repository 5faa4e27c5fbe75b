#pragma once
// The monitor panel: the full refresh ("刷新"), automatic refresh (自动刷新 and the ticks of
// Timer1), the signal history and the CSV log. It shows what it reads on the readout panel.
#include "monitor/areas.h"
#include "monitor/csvlog.h"
#include "monitor/documents.h"
#include "monitor/history.h"
#include "monitor/readings.h"
#include "monitor/readouts.h"
#include "api/text.h"
#include "widgets/panel.h"
#include <QCheckBox>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <functional>

namespace monitor {

class ReadoutPanel;

class MonitorPanel : public Panel {
    Q_OBJECT
public:
    MonitorPanel(DeviceContext &context, QWidget *window, ReadoutPanel &readouts);

    // What the window joins of the panel's controls: its action button ("刷新") and its Tab
    // stops, 自动刷新, the CSV log and the history at the top, the refresh among the buttons.
    QPushButton *refreshButton() const { return refresh_.cmdRefresh; }
    QList<QWidget *> topTabStops() const { return {refresh_.Check1, recording_.chkCsv, recording_.cmdHistory}; }

    const SignalHistory &signalHistory() const { return history_; }
    QWidget *historyWindow() const { return historyWindow_; }

    // An operation is running (the action buttons are locked by it), or a tick waits.
    bool busy() const;
    bool tickRunning() const { return tickRunning_; }

    // Ticks 自动刷新 as the user does.
    void startAutoRefresh();
    // No tick runs from now on (the window closes).
    void stopTimer();
    // One reading of the technology and the signal as a tick reads them, shown and kept in the
    // history (src/monitor/reading.cpp). Its signal is there when the device gave one.
    Sample signalReading();
    // Starts the CSV log into `path` (the box ticked); false when it cannot be written (told
    // once through the prompter, the box unticked).
    bool startCsvLog(const QString &path);
    // The live last minutes (the signal history window), shown and raised.
    void showLiveHistory();

    // The mobile-data box's read, which the refresh makes among its own while the box does not
    // know the device's state.
    struct DataSwitchRead {
        std::function<bool()> wanted;                 // the box waits for the device's state
        std::function<void(const QString &)> show;    // the answer of the mobile-data document
    };
    void setDataSwitchRead(DataSwitchRead read);

signals:
    // The refresh, after its login check: the band panel reads the bands unless it has them.
    void bandsWanted();
    // After every refresh and every tick (and the survey's readings), also when the device did
    // not answer: what was read, typed.
    void sampled(const monitor::Sample &sample);
    // "历史" was pressed and the window shows the history over days (connected in src/app);
    // unconnected, the button opens the live last minutes.
    void historyRequested();

private slots:
    void cmdRefresh_Click();
    void Check1_Click();
    void Timer1_Timer();
    void cmdHistory_Click();                 // opens the signal history window
    void chkCsv_Click();                     // the CSV log switch

private:
    void setupRefreshArea();
    void setupRecordingArea();
    void operationsEnded();                  // the outermost operation (or a tick) has ended

    // The refresh steps shared by the full refresh and the periodic tick.
    bool trafficStep(const Answers &answers, Sample &sample); // false: an empty traffic answer
    void statusStep(const Answers &answers, Sample &sample);
    void signalStep(const Answers &answers, Sample &sample);
    Sample newSample(Sample::Source source) const;
    // After the readouts of a refresh or a tick are shown: the history sample and the CSV row.
    void record(const Sample &sample);
    void csvLogFailed(const QString &error);

    ReadoutPanel &readouts_;
    RefreshArea refresh_;
    RecordingArea recording_;
    SignalHistory history_;
    QPointer<QWidget> historyWindow_;        // created on first use
    CsvLogFile csv_;
    QString csvPath_;                        // the last file chosen
    QString networkType_ = kNA;              // as the latest status answer gave it
    bool tickRunning_ = false;               // a tick is waiting for the device
    bool autoRefreshPending_ = false;        // 自动刷新 was ticked while busy
    DataSwitchRead dataSwitch_;
};

} // namespace monitor
