// Paint time per frame of the signal history with a full 30-minute buffer (18000 samples, ten
// a second), one new sample a frame as automatic refresh brings them: the painted plot of the
// history window, and the same four series drawn by Qt Charts (when built with it) for
// comparison. A frame is: the new sample in, pending events run, the window repainted.
// Usage: bench_history [frames, default 200]   (QT_QPA_PLATFORM=offscreen by default)
#include "monitor/history.h"
#include "monitor/historyplot.h"
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>
#ifdef BRELIN_BENCH_CHARTS
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QValueAxis>
#endif

using namespace monitor;

namespace {

// 30 minutes of 60 seconds at ten samples each make 18000, which both the painted and the charted
// run load before their first timed frame.
constexpr int kSamples = 30 * 60 * 10;   // 30 minutes at ten a second
// Time between two samples. Source multiplies it by the sample number, so it has to stay in step
// with the ten a second in kSamples.
constexpr qint64 kStepMs = 100;
// One size for both windows, so the two ways of drawing fill the same area.
constexpr int kWidth = 900, kHeight = 620;

// Levels that wander like a device's, with a handover every five minutes.
struct Source {
    // A fixed start in milliseconds since the epoch instead of the clock: every sample depends on
    // `i` alone, so each new Source yields the same sequence and the runs draw the same data.
    qint64 t0 = 1'700'000'000'000;
    int i = 0;
    // Returns sample number `i`, writes the cell it belongs to through `cell` (which must not be
    // null) and moves on by one step.
    SignalSample next(CellIdentity *cell) {
        const double t = i * kStepMs / 1000.0;
        // Sample 3000 is at t = 300 s and gives cell 1; sample 9000 is at 900 s, where 3 % 3 leads
        // back to cell 0. A full buffer thus runs through the three cells twice.
        const int cellIndex = int(t / 300) % 3;
        SignalSample s;
        s.msecs = t0 + qint64(i) * kStepMs;
        s.technology = 4;
        const double shift = cellIndex * -4.0;
        const double v[kSeriesCount] = {-95 + shift + 3 * std::sin(t / 5) + std::sin(t * 3),
                                        -10 + shift / 3 + 2 * std::sin(t / 7),
                                        12 + shift + 4 * std::sin(t / 4),
                                        -65 + shift + 3 * std::sin(t / 6)};
        // The same limits, in the same series order, as looks() hands to the plot. Change both
        // together, or the classes stored in the samples no longer fit the plot's own limits.
        const short thresholds[kSeriesCount][4] = {
            {-85, -95, -105, -115}, {-6, -10, -15, -20}, {22, 15, 10, 3}, {-75, -85, -95, -105}};
        for (int k = 0; k < kSeriesCount; ++k) {
            // Rounds to half units: -94.3 becomes -188.6, then -189, then -94.5.
            s.values[size_t(k)] = float(std::round(v[k] * 2) / 2);
            const short *r = thresholds[k];
            const double x = s.values[size_t(k)];
            // The class is taken from the rounded value, and a value equal to a limit gets the
            // better class. For the first series -94.5 misses -85 but reaches -95, so it is class
            // 3; anything below -115 is 0.
            s.classes[size_t(k)] = qint8(x >= r[0] ? 4 : x >= r[1] ? 3 : x >= r[2] ? 2 : x >= r[3] ? 1 : 0);
        }
        *cell = {4, QString::number(337 + cellIndex), QStringLiteral("B3")};
        ++i;
        return s;
    }
};

struct Stats {
    double mean, median, p95, max;
};

// Takes the vector by value, so sorting leaves the caller's frame order alone. It must not be
// empty. With 200 frames the median is element 100 (the upper of the middle two) and p95 element
// 190; with 10 frames p95 is element 9, the maximum itself.
Stats statsOf(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms) sum += v;
    return {sum / ms.size(), ms[ms.size() / 2], ms[size_t(ms.size() * 0.95)], ms.back()};
}

void print(const char *what, const Stats &s) {
    std::printf("%-52s mean %7.2f ms  median %7.2f  p95 %7.2f  max %7.2f per frame\n", what,
                s.mean, s.median, s.p95, s.max);
}

std::array<SeriesLook, kSeriesCount> looks() {
    return {{{QStringLiteral("RSRP"), QStringLiteral("dBm"), {-85, -95, -105, -115}, true},
             {QStringLiteral("RSRQ"), QStringLiteral("dB"), {-6, -10, -15, -20}, true},
             {QStringLiteral("SINR"), QStringLiteral("dB"), {22, 15, 10, 3}, true},
             {QStringLiteral("RSSI"), QStringLiteral("dBm"), {-75, -85, -95, -105}, true}}};
}

// Fills the history before the window exists, so neither the loading nor the first show counts
// towards a frame. Each timed frame then adds one further sample.
Stats paintedFrames(int frames, qint64 spanMs) {
    SignalHistory history;
    Source source;
    CellIdentity cell;
    for (int i = 0; i < kSamples; ++i) history.add(source.next(&cell), cell);
    HistoryWindow window(history);
    window.plot()->setLooks(looks());
    window.plot()->setSpanMs(spanMs);
    window.resize(kWidth, kHeight);
    window.show();
    // Handles the events of the first show here, so that they don't fall into the first timed
    // frame.
    QCoreApplication::processEvents();
    std::vector<double> ms;
    QElapsedTimer clock;
    for (int f = 0; f < frames; ++f) {
        clock.start();
        history.add(source.next(&cell), cell);
        window.refresh();
        QCoreApplication::processEvents();
        // repaint() paints before it returns, so the cost lands inside the clock; update() would
        // only schedule it.
        window.repaint();
        ms.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::printf("  buffer %d samples; last frame drew %d samples in %d strokes, %d cell marks\n",
                history.size(), window.plot()->drawn().samples, window.plot()->drawn().strokes,
                window.plot()->drawn().marks);
    return statsOf(ms);
}

#ifdef BRELIN_BENCH_CHARTS
// Four charts, one line series each, in one colour (Qt Charts has no colour per segment): the
// least a chart of the four series needs. The series get their whole rolling window with
// replace(), Qt Charts' fastest way to move a series on.
Stats chartFrames(int frames) {
    Source source;
    CellIdentity cell;
    std::array<QList<QPointF>, kSeriesCount> points;
    for (int i = 0; i < kSamples; ++i) {
        const SignalSample s = source.next(&cell);
        for (int k = 0; k < kSeriesCount; ++k) points[size_t(k)].append(QPointF(s.msecs, s.values[size_t(k)]));
    }
    QWidget window;
    // The window owns everything made with new below: the layout gives it the views, each view
    // owns its chart, and each chart its series and axes. The pointers kept in the arrays are
    // valid as long as `window` lives.
    auto *layout = new QVBoxLayout(&window);
    std::array<QLineSeries *, kSeriesCount> series{};
    std::array<QDateTimeAxis *, kSeriesCount> axes{};
    // Fixed value ranges wide enough for all three cells, so no frame rescales an axis. The first
    // series can fall to about -95 - 8 - 4 = -107, still above -115.
    const double ranges[kSeriesCount][2] = {{-115, -80}, {-20, -4}, {-5, 20}, {-85, -55}};
    for (int k = 0; k < kSeriesCount; ++k) {
        auto *chart = new QChart;
        chart->legend()->hide();
        chart->setAnimationOptions(QChart::NoAnimation);
        series[size_t(k)] = new QLineSeries;
        series[size_t(k)]->replace(points[size_t(k)]);
        chart->addSeries(series[size_t(k)]);
        axes[size_t(k)] = new QDateTimeAxis;
        axes[size_t(k)]->setFormat(QStringLiteral("HH:mm"));
        auto *y = new QValueAxis;
        y->setRange(ranges[k][0], ranges[k][1]);
        chart->addAxis(axes[size_t(k)], Qt::AlignBottom);
        chart->addAxis(y, Qt::AlignLeft);
        // A series can be attached only to an axis its chart already holds, hence addSeries() and
        // addAxis() first.
        series[size_t(k)]->attachAxis(axes[size_t(k)]);
        series[size_t(k)]->attachAxis(y);
        auto *view = new QChartView(chart);
        view->setRenderHint(QPainter::Antialiasing, false);
        layout->addWidget(view);
    }
    window.resize(kWidth, kHeight);
    window.show();
    QCoreApplication::processEvents();
    std::vector<double> ms;
    QElapsedTimer clock;
    for (int f = 0; f < frames; ++f) {
        clock.start();
        const SignalSample s = source.next(&cell);
        for (int k = 0; k < kSeriesCount; ++k) {
            QList<QPointF> &p = points[size_t(k)];
            // One point out and one in keeps the list at 18000 points, spanning 17999 steps of 100
            // ms.
            p.removeFirst();
            p.append(QPointF(s.msecs, s.values[size_t(k)]));
            series[size_t(k)]->replace(p);
            // The time axis has to follow the points, otherwise the new ones would run off the
            // right edge.
            axes[size_t(k)]->setRange(QDateTime::fromMSecsSinceEpoch(qint64(p.first().x())),
                                      QDateTime::fromMSecsSinceEpoch(qint64(p.last().x())));
        }
        QCoreApplication::processEvents();
        window.repaint();
        ms.push_back(clock.nsecsElapsed() / 1e6);
    }
    return statsOf(ms);
}
#endif

} // namespace

int main(int argc, char **argv) {
    // Has to come before QApplication, which picks its platform plugin when constructed. A value
    // already set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // At least 10 frames, so statsOf() never gets an empty list; text that isn't a number reads as
    // 0 and also gives 10.
    const int frames = argc > 1 ? std::max(10, atoi(argv[1])) : 200;
    std::printf("signal history: %d samples held (%.0f KiB of samples), %dx%d window, %d frames\n",
                kSamples, kHistoryCapacity * sizeof(SignalSample) / 1024.0, kWidth, kHeight,
                frames);
    print("painted plot, span 30 min", paintedFrames(frames, kHistoryWindowMs));
    // The buffer is as full as before, but only about 600 samples (60 s at ten a second) fall into
    // the span.
    print("painted plot, span 1 min", paintedFrames(frames, 60 * 1000));
#ifdef BRELIN_BENCH_CHARTS
    print("Qt Charts, 4 line series, span 30 min", chartFrames(frames));
#else
    std::printf("Qt Charts: not built (no Qt6Charts development package)\n");
#endif
    std::printf("budget at ten samples a second: 100 ms a frame; smooth: well under 16 ms\n");
    return 0;
}
