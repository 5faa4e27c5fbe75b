#pragma once
// The history window over days: a range chooser (30 minutes to 30 days, or from–to), the
// plot of the levels with the events marked on its axis and listed beside it (a click centres
// the plot there), the data usage (a bar a day, the billing month against the allowance),
// export of the shown range as PNG and CSV, recording on or off and the settings. The
// window's reads run on a worker thread: the window never waits for the disk.
#include "history/daysplot.h"
#include "history/settings.h"
#include "history/usage.h"
#include <QWidget>
#include <functional>
#include <memory>

class Prompter;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTimer;

namespace history {

class Recorder;

// The usage view: a bar a day (download and upload stacked), the billing month's total
// against the allowance.
class UsageView : public QWidget {
    Q_OBJECT
public:
    explicit UsageView(QWidget *parent = nullptr);
    void setUsage(std::vector<DayUsage> days, std::optional<MonthUsage> month);
    const std::vector<DayUsage> &days() const { return days_; }
    const std::optional<MonthUsage> &month() const { return month_; }
    QSize sizeHint() const override { return {900, 560}; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    std::vector<DayUsage> days_;
    std::optional<MonthUsage> month_;
};

class HistoryWindow : public QWidget {
    Q_OBJECT
public:
    // `device`: the device whose history is shown (its base URL; empty: every device).
    HistoryWindow(Recorder &recorder, Prompter &prompter, std::function<QString()> device, QWidget *parent = nullptr);
    ~HistoryWindow() override;

    DaysPlot *plot() const { return plot_; }
    UsageView *usageView() const { return usage_; }
    QComboBox *rangeBox() const { return range_; }
    QListWidget *eventList() const { return events_; }
    QTabWidget *tabs() const { return tabs_; }
    QCheckBox *recordingBox() const { return recording_; }
    QLabel *statusLabel() const { return status_; }
    QPushButton *liveButton() const { return live_; }
    // The range's spans in the chooser's order; the last entry is from–to.
    static const std::vector<qint64> &rangeSpans();
    // One clear message for a store that cannot be used or written.
    static QString problemText(const StoreProblem &problem);

    // Reads what the range (or the zoomed view) shows, on a worker thread.
    void reload();
    // Reads shown since the window was made (a read overtaken by a later one is not).
    int loads() const { return loads_; }
    // The store cannot be used: the window says why (and goes on without recording).
    void showProblem(const QString &message);
    // Exports to these files (the buttons ask for the names first).
    bool exportPng(const QString &path);
    void exportCsv(const QString &path);

signals:
    void liveRequested();          // "实时": the live last minutes
    void csvExported(bool ok, const QString &path);

protected:
    void showEvent(QShowEvent *e) override;

private:
    void rangeChosen();
    void viewChanged(qint64 from, qint64 to);
    void loaded(quint64 generation, std::shared_ptr<const SeriesData> data, std::vector<DayUsage> days);
    void fillEvents();
    void editSettings();
    void applySettings();
    void askPng();
    void askCsv();

    Recorder &recorder_;
    Prompter &prompter_;
    std::function<QString()> device_;
    Settings settings_;
    DaysPlot *plot_ = nullptr;
    UsageView *usage_ = nullptr;
    QComboBox *range_ = nullptr;
    QDateTimeEdit *from_ = nullptr, *to_ = nullptr;
    QListWidget *events_ = nullptr;
    QTabWidget *tabs_ = nullptr;
    QCheckBox *recording_ = nullptr;
    QLabel *status_ = nullptr;
    QPushButton *live_ = nullptr;
    QTimer *debounce_ = nullptr;
    quint64 generation_ = 0;
    int loads_ = 0;
    qint64 loadedFrom_ = 0, loadedTo_ = 0;
    bool loadedPerMinute_ = false;
    qint64 lastWrittenReload_ = 0;
    struct Alive;
    std::shared_ptr<Alive> alive_;   // the worker's answers reach a window that still exists
};

} // namespace history
