#pragma once
// The monitor panel: the full refresh ("刷新"), the ticks of automatic refresh (自动刷新, its
// AutoRefresh) and the survey's reading; each reading is shown on the readout panel, handed to
// the Recorder (history and CSV log) and handed on as a Sample.
#include "api/text.h"
#include "monitor/documents.h"
#include "monitor/history.h"
#include "monitor/readings.h"
#include "widgets/panel.h"
#include <QList>
#include <QString>
#include <functional>

class QCheckBox;
class QPushButton;

namespace monitor {

class AutoRefresh;
class ReadoutPanel;
class Recorder;

class MonitorPanel : public Panel {
    Q_OBJECT
public:
    MonitorPanel(DeviceContext &context, QWidget *window, ReadoutPanel &readouts);

    // What the window joins of the panel's controls: its action button ("刷新") and its Tab
    // stops, 自动刷新, the CSV log and the history at the top, the refresh among the buttons.
    QPushButton *refreshButton() const { return refreshButton_; }
    QList<QWidget *> topTabStops() const;
    // For what is wired to the window beyond it (the tray): 自动刷新, "历史", the tick's period.
    QCheckBox *autoRefreshBox() const;
    QPushButton *historyButton() const;
    int tickIntervalMs() const;

    const SignalHistory &signalHistory() const;
    QWidget *historyWindow() const;

    // An operation is running (the action buttons are locked by it), or a tick waits.
    bool busy() const;
    bool tickRunning() const { return tickRunning_; }

    // Ticks 自动刷新 as the user does.
    void startAutoRefresh();
    // No tick runs from now on (the window closes).
    void stopTimer();
    // One reading of the technology and the signal as a tick reads them, shown and kept in the
    // history. Its signal is there when the device gave one.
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

private:
    void refresh();                          // the full refresh
    void tick();                             // a tick of automatic refresh

    // The refresh steps shared by the full refresh and the periodic tick.
    bool trafficStep(const Answers &answers, Sample &sample); // false: an empty traffic answer
    void statusStep(const Answers &answers, Sample &sample);
    void signalStep(const Answers &answers, Sample &sample);
    Sample newSample(Sample::Source source) const;

    ReadoutPanel &readouts_;
    QPushButton *refreshButton_ = nullptr;
    AutoRefresh *autoRefresh_ = nullptr;
    Recorder *recorder_ = nullptr;
    QString networkType_ = kNA;              // as the latest status answer gave it
    bool tickRunning_ = false;               // a tick is waiting for the device
    DataSwitchRead dataSwitch_;
};

} // namespace monitor
