#pragma once
// The signal history on screen: four strips (RSRP, RSRQ, SINR, RSSI; RSCP and EC/IO on 3G)
// over one time axis, each value in the colour class its bar gave it, the bar's thresholds
// as tinted bands behind, and every cell change as a vertical line with its text.
//
// Painted by hand: a column of pixels draws one stroke per colour class however many samples
// fall into it, so a frame costs the same with ten seconds or thirty minutes of samples
// (bench/history_bench.cpp measures it).
#include "monitor/history.h"
#include <QString>
#include <QWidget>
#include <array>

class QComboBox;
class QLabel;

namespace monitor {

// How one strip is labelled and tinted: the title and unit of its bar, and the bar's four
// thresholds (R4 best .. R1).
struct SeriesLook {
    QString title, unit;
    std::array<short, 4> thresholds{};   // R4, R3, R2, R1
    bool hasThresholds = false;
};

class HistoryPlot : public QWidget {
    Q_OBJECT
public:
    explicit HistoryPlot(const SignalHistory &history, QWidget *parent = nullptr);

    // How much time the axis shows at most, ending at the newest sample.
    void setSpanMs(qint64 ms);
    qint64 spanMs() const { return spanMs_; }
    void setLooks(const std::array<SeriesLook, kSeriesCount> &looks);
    const std::array<SeriesLook, kSeriesCount> &looks() const { return looks_; }

    // What the last paint drew (for tests and the benchmark).
    struct Drawn {
        int samples = 0;                  // samples inside the time axis
        int strokes = 0;                  // lines drawn for the values
        int marks = 0;                    // cell-change lines
        QStringList markTexts;            // the texts that had room to be written
        qint64 fromMs = 0, toMs = 0;      // the time axis
    };
    const Drawn &drawn() const { return drawn_; }

    QSize sizeHint() const override { return {900, 620}; }
    QSize minimumSizeHint() const override { return {360, 280}; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    const SignalHistory &history_;
    qint64 spanMs_ = kHistoryWindowMs;
    std::array<SeriesLook, kSeriesCount> looks_;
    Drawn drawn_;
};

// The window the "历史" button opens: the span to show and the plot.
class HistoryWindow : public QWidget {
    Q_OBJECT
public:
    explicit HistoryWindow(const SignalHistory &history, QWidget *parent = nullptr);
    HistoryPlot *plot() const { return plot_; }
    QComboBox *spanBox() const { return span_; }
    // A sample was added: the plot and the cell line follow.
    void refresh();

private:
    HistoryPlot *plot_ = nullptr;
    QComboBox *span_ = nullptr;
    QLabel *cell_ = nullptr;
    const SignalHistory &history_;
};

} // namespace monitor
