// The history store at the size of thirty days (seven days of raw readings at one a second,
// the rest as per-minute summaries, events, the counters):
//   bench_history_store make FILE         writes such a store (the device http://192.168.8.1)
//   bench_history_store window FILE [N]   the history window on it: from choosing "30 天" to
//                                         the first frame drawn with its data, then N zoom and
//                                         pan steps (each a repaint), and the file's size
//   bench_history_store shots FILE DIR    screenshots of the window on it (30 days, the
//                                         events list, the usage view) into DIR
// (QT_QPA_PLATFORM=offscreen by default)
#include "history/events.h"
#include "history/historywindow.h"
#include "history/recorder.h"
#include "history/settings.h"
#include "history/store.h"
#include "widgets/prompter.h"
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QListWidget>
#include <QRandomGenerator>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace history;

namespace {

// Both the key the generated readings are stored under and the device the history window is asked
// to show, so the two must stay the same.
const QString kDevice = QStringLiteral("http://192.168.8.1");
// In milliseconds, like the timestamps.
constexpr qint64 kDay = 86400000;

struct Cell {
    int band, pci;
    qint64 cellId;
    double offset;   // its levels against the first
};
// `make` steps through this table modulo 4, so a change in its length needs a change there too.
// The bands also choose the channel numbers in `make`.
const Cell kCells[] = {{3, 337, 27440068, 0}, {3, 120, 27443362, -4}, {1, 87, 27447553, 3}, {20, 402, 27451001, -7}};

int make(const QString &path) {
    // The -wal and -shm names are SQLite's companion files. They go with the old database so that
    // no leftover log meets the new one.
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    Store store;
    StoreProblem problem;
    if (!store.open(path, Store::Access::ReadWrite, &problem)) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(path), qPrintable(problem.detail));
        return 1;
    }
    // The fixed seed repeats the same random sequence on each run, though the timestamps still
    // move with the current time.
    QRandomGenerator random(30);
    const qint64 now = QDateTime::currentMSecsSinceEpoch(), start = now - 30 * kDay, rawFrom = now - 7 * kDay;
    EventState state;
    std::vector<Reading> batch;
    std::vector<Event> events;
    qint64 totalDown = 40'000'000'000, totalUp = 3'000'000'000, connect = 3600, written = 0;
    int cell = 0;
    // The scripted incidents are set as times relative to the start or to now, and the loop
    // triggers each when `t` reaches it.
    qint64 nextHandover = start + 3 * 3600000, outageUntil = 0, silentUntil = 0, nextOutage = start + 2 * kDay;
    const qint64 resetAt = start + 12 * kDay + 5 * 3600000, restartAt = now - 3 * kDay + 2 * 3600000;
    // One day of poor signal, from ten to nine days ago.
    const qint64 stormFrom = now - 10 * kDay, stormTo = stormFrom + kDay;
    bool reset = false, restarted = false;
    QElapsedTimer timer;
    timer.start();
    for (qint64 t = start; t < now;) {
        // Ten-second steps suffice for the older 23 days, which end up as summaries; the last
        // seven get one reading a second. That makes 198,720 + 604,800 = 803,520 readings.
        const qint64 step = t < rawFrom ? 10000 : 1000;
        Reading r;
        r.utcMs = t;
        r.device = kDevice;
        r.source = Source::Tick;
        if (t >= nextHandover) {
            // Moves on by one or two places, so the new cell always differs from the old: from 3
            // it goes to 0 or 1.
            cell = (cell + 1 + int(random.bounded(2))) % 4;
            nextHandover = t + 2 * 3600000 + qint64(random.bounded(4 * 3600));
        }
        if (t >= nextOutage) {
            // An outage lasts from 2 minutes to just under 10, and the next begins three to four
            // days after this one began.
            outageUntil = t + 120000 + qint64(random.bounded(480)) * 1000;
            nextOutage = t + 3 * kDay + qint64(random.bounded(86400)) * 1000;
        }
        if (!restarted && t >= restartAt) {
            // A restart is 70 s without answers and a connection time starting again from zero.
            // The traffic totals carry on.
            restarted = true;
            silentUntil = t + 70000;
            connect = 0;
        }
        // An unanswered reading is still stored, with just its time, device and source filled in,
        // and the counters stand still meanwhile.
        r.answered = t >= silentUntil;
        if (r.answered) {
            const bool service = t >= outageUntil;
            const Cell &c = kCells[cell];
            const double hour = double(t % kDay) / 3600000.0;
            // A daily swing of 4 either way, highest at 10:00 and lowest at 22:00, in UTC because
            // `hour` comes from the epoch time.
            const double daily = 4 * std::sin((hour - 4) / 24.0 * 2 * M_PI);
            const double storm = t >= stormFrom && t < stormTo ? -9 : 0;
            const double noise = (random.generateDouble() - 0.5) * 4;
            r.technology = service ? 4 : 0;
            // Without service the cell and level fields keep their defaults, so an outage has no
            // signal values at all.
            if (service) {
                r.band = c.band;
                r.channel = c.band == 3 ? 1650 : c.band == 1 ? 100 : 6300;
                r.channelKind = ChannelKind::Earfcn;
                r.pci = c.pci;
                r.cellId = c.cellId;
                r.tac = 21550;
                r.plmn = QStringLiteral("46001");
                // On the second cell (-4) at 10:00 UTC during the storm, without noise, this gives
                // -95 - 4 + 4 - 9 = -104.
                r.levels[Rsrp] = std::round(-95 + c.offset + daily + storm + noise);
                // Doubling before rounding and halving after gives steps of 0.5: -10.3 becomes
                // -20.6, then -21, then -10.5.
                r.levels[Rsrq] = std::round((-10 + c.offset / 3 + daily / 3 + storm / 4 + noise / 2) * 2) / 2;
                r.levels[Sinr] = std::round(12 + c.offset + daily + storm + noise * 1.5);
                r.levels[Rssi] = std::round(-66 + c.offset + daily + storm / 2 + noise);
            }
            r.networkType = service ? QStringLiteral("19") : QStringLiteral("0");
            const double busy = hour > 8 && hour < 23 ? 1.0 : 0.15;
            // From 20,000 up to 80,000 a second in busy hours, 15 % of that at night and nothing
            // without service.
            const double down = service ? busy * (20000 + random.bounded(60000)) : 0, up = down / 12;
            r.dlRate = std::round(down);
            r.ulRate = std::round(up);
            if (!reset && t >= resetAt) {   // the owner resets the counters
                reset = true;
                totalDown = totalUp = 0;
            }
            // Rates are per second and `step` is in milliseconds, so a rate of 40,000 adds 400,000
            // over a ten-second step and 40,000 over a one-second step.
            totalDown += qint64(down * step / 1000);
            totalUp += qint64(up * step / 1000);
            connect += step / 1000;
            r.totalDown = totalDown;
            r.totalUp = totalUp;
            r.connectS = connect;
            r.totalConnectS = 900000 + (t - start) / 1000;
        }
        // Events come from comparing each reading with the state carried over from the ones
        // before, so readings must pass through here in time order. It also has to happen before
        // `r` is moved into the batch.
        EventStep s = nextEvents(state, r);
        state = s.state;
        events.insert(events.end(), s.events.begin(), s.events.end());
        batch.push_back(std::move(r));
        // Writing in blocks of 20,000 keeps memory bounded, and events go out with the readings of
        // their block.
        if (batch.size() >= 20000) {
            if (!store.write(batch, events, &problem)) {
                std::fprintf(stderr, "write: %s\n", qPrintable(problem.detail));
                return 1;
            }
            written += qint64(batch.size());
            batch.clear();
            events.clear();
        }
        t += step;
    }
    // The remainder that never filled a block: 3,520 readings after 40 full ones.
    store.write(batch, events, &problem);
    written += qint64(batch.size());
    // Done before the retention step, which leaves the older days nothing but their summaries.
    store.summariseUnfinished(now + 60000, &problem);
    Retention keep;
    store.applyRetention(now, keep, &problem);   // the days before the last seven: summaries only
    store.close();
    {   // the file as it stays: the log folded in
        Store again;
        again.open(path, Store::Access::ReadWrite, &problem);
    }
    std::printf("wrote %lld readings in %.1f s; %s: %.1f MB\n", qint64(written), timer.elapsed() / 1000.0,
                qPrintable(path), QFileInfo(path).size() / 1e6);
    return 0;
}

// Answers no, gives no text and shows nothing, so no dialog can hold up an unattended run.
class NoPrompter : public Prompter {
public:
    bool askYesNo(QWidget *, const QString &, const QString &) override { return false; }
    std::optional<QString> askText(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    void notice(QWidget *, const QString &, const QString &) override {}
};

// Takes a copy, so sorting leaves the caller's vector in order. For an even count it returns the
// upper of the two middle values, and for none 0.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Takes the value at position p times the count: 0.95 of 200 values is index 190. The cap keeps p
// = 1 inside the vector.
double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

int window(const QString &path, int steps) {
    Recorder recorder(path);   // not recording
    NoPrompter prompter;
    HistoryWindow w(recorder, prompter, [] { return kDevice; });
    w.resize(1100, 680);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w)) return 1;
    // Waits up to about 10 s for the window's own first load, so that it is not mistaken for the
    // one measured below.
    for (int i = 0; i < 1000 && w.loads() < 1; ++i) QTest::qWait(10);
    QTest::qWait(50);
    // "30 天" chosen: its read, and the first frame drawn with it.
    QElapsedTimer timer;
    // Taken before the range changes, since the wait below ends when the count passes it.
    const int loads = w.loads();
    timer.start();
    w.rangeBox()->setCurrentIndex(4);
    while (w.loads() <= loads) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const double loaded = timer.nsecsElapsed() / 1e6;
    // repaint() draws at once, whereas update() would only queue it, so the time includes the
    // drawing.
    w.plot()->repaint();
    const double firstFrame = timer.nsecsElapsed() / 1e6;
    // Read straight after the repaint, so the counts describe the first frame and not the zoomed
    // ones.
    const int strokes = w.plot()->drawn().strokes, marks = w.plot()->drawn().marks;
    // Zoom and pan steps, each with its repaint, over the loaded 30 days.
    std::vector<double> zoomMs, panMs;
    DaysPlot *plot = w.plot();
    for (int i = 0; i < steps; ++i) {
        const qint64 mid = plot->viewFrom() / 2 + plot->viewTo() / 2;
        timer.restart();
        // The factors 0.9 and 1/0.9 alternate and cancel in pairs, so the zoom level does not
        // drift over the run.
        plot->zoom(i % 2 ? 1 / 0.9 : 0.9, mid);
        plot->repaint();
        zoomMs.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        // Shifts by a twentieth of the view, two steps one way and two back, so the view stays
        // around the same days.
        plot->pan((i % 4 < 2 ? 1 : -1) * (plot->viewTo() - plot->viewFrom()) / 20);
        plot->repaint();
        panMs.push_back(timer.nsecsElapsed() / 1e6);
        // Pending events are handled outside both timings.
        QCoreApplication::processEvents();
    }
    // Recent writes may still sit in the log, so its size is added; a missing log counts as 0.
    const qint64 size = QFileInfo(path).size() + QFileInfo(path + QStringLiteral("-wal")).size();
    std::printf("30 days: read %.1f ms, first frame drawn %.1f ms after choosing (%d strokes, %d event marks)\n",
                loaded, firstFrame, strokes, marks);
    std::printf("zoom step: median %.2f ms, 95%% %.2f ms; pan step: median %.2f ms, 95%% %.2f ms (%d each)\n",
                median(zoomMs), percentile(zoomMs, 0.95), median(panMs), percentile(panMs, 0.95), steps);
    std::printf("file: %.1f MB\n", size / 1e6);
    return 0;
}

int shots(const QString &path, const QString &dir) {
    // An allowance of 100 GB a month, in a settings file of the benchmark's own.
    QStandardPaths::setTestModeEnabled(true);
    // Loaded after test mode is switched on, which redirects the standard paths, so the user's own
    // settings are neither read nor overwritten.
    Settings settings = loadSettings();
    // The product, 100,000,000,000, does not fit in 32 bits, hence the cast on the first factor.
    settings.allowanceBytes = qint64(100) * 1000 * 1000 * 1000;
    settings.cycleDay = 15;
    saveSettings(settings);
    Recorder recorder(path);
    NoPrompter prompter;
    HistoryWindow w(recorder, prompter, [] { return kDevice; });
    w.resize(1200, 720);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w)) return 1;
    // Waits for a load beyond the given count, then a little longer for painting. The caller must
    // read the count before the action that starts the load.
    auto settle = [&](int loads) {
        QTRY_VERIFY_WITH_TIMEOUT(w.loads() > loads, 10000);
        QTest::qWait(100);
    };
    int loads = w.loads();
    w.rangeBox()->setCurrentIndex(4);   // 30 天
    settle(loads);
    QDir().mkpath(dir);
    // The cursor over the tenth day before today: its values beside it.
    DaysPlot *plot = w.plot();
    const QRect r = plot->plotRect();
    // Nine days and 18 hours ago, which falls in the day of poor signal if the store was made
    // recently.
    const qint64 at = QDateTime::currentMSecsSinceEpoch() - 10 * kDay + 6 * 3600000;
    // Maps the time linearly onto the plot: in a 30-day view ending now and 1000 pixels wide,
    // 20.25 days from the left edge is pixel 675.
    const int x = r.left() + int(double(at - plot->viewFrom()) * r.width() / double(plot->viewTo() - plot->viewFrom()));
    QMouseEvent move(QEvent::MouseMove, QPointF(x, r.top() + 40), plot->mapToGlobal(QPointF(x, r.top() + 40)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    // Delivered synchronously, so the plot has handled the move before the window is grabbed.
    QApplication::sendEvent(plot, &move);
    w.grab().save(dir + QStringLiteral("/history-30-days.png"));
    // The events list beside a day zoomed in on, one event chosen.
    loads = w.loads();
    // A 24-hour view centred on the same moment.
    plot->setView(at - 12 * 3600000, at + 12 * 3600000);
    settle(loads);
    QListWidget *list = w.eventList();
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).toLongLong() >= at - 12 * 3600000) {
            list->setCurrentRow(i);
            loads = w.loads();
            // Selecting a row in code does not emit itemClicked, so the signal is raised by hand
            // to run what a real click would.
            emit list->itemClicked(list->item(i));
            break;
        }
    // A fixed wait, which also works when no event matched and nothing was clicked.
    QTest::qWait(400);
    w.grab().save(dir + QStringLiteral("/history-events.png"));
    w.tabs()->setCurrentIndex(1);
    QTest::qWait(100);
    w.grab().save(dir + QStringLiteral("/history-usage.png"));
    std::printf("screenshots in %s\n", qPrintable(dir));
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    // Has to precede QApplication, which picks its platform when constructed. A value already set
    // in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    // The arguments include the program name, so `make` with its file needs three.
    if (a.size() >= 3 && a[1] == QLatin1String("make")) return make(a[2]);
    if (a.size() >= 3 && a[1] == QLatin1String("window")) return window(a[2], a.size() > 3 ? a[3].toInt() : 200);
    if (a.size() >= 4 && a[1] == QLatin1String("shots")) return shots(a[2], a[3]);
    std::fprintf(stderr, "usage: bench_history_store make FILE | window FILE [STEPS] | shots FILE DIR\n");
    // Wrong usage returns 2, distinct from the 1 the commands return on failure.
    return 2;
}
