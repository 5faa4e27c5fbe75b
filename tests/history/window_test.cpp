// The history window with real events: over a store of two days it zooms with the wheel, pans
// with a drag, centres on an event clicked in the list, and shows the usage; in the main
// window "历史" opens it, every refresh is recorded, and "实时" shows the live last minutes.
#include "history/historywindow.h"
#include "history/recorder.h"
#include "history/store.h"
#include "support/fixtures.h"
#include <QComboBox>
#include <QDateTime>
#include <QListWidget>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using namespace history;

namespace {

const QString kDevice = QStringLiteral("http://127.0.0.1:7");

// Two days of readings every 30 s, a handover every six hours, the counter growing.
void fill(const QString &path, qint64 now, int *events) {
    Store store;
    StoreProblem problem;
    ASSERT_TRUE(store.open(path, Store::Access::ReadWrite, &problem));
    std::vector<Reading> rs;
    std::vector<Event> es;
    EventState state;
    for (qint64 t = now - 2 * 86400000LL; t < now; t += 30000) {
        Reading r;
        r.utcMs = t;
        r.device = kDevice;
        r.answered = true;
        r.technology = 4;
        r.band = 3;
        r.pci = (t / 21600000) % 2 ? 120 : 337;
        r.levels[Rsrp] = -95 + 6 * std::sin(t / 3.6e6);
        r.levels[Rsrq] = -10;
        r.levels[Sinr] = 12 + 3 * std::cos(t / 7.2e6);
        r.levels[Rssi] = -65;
        r.totalDown = (t - now) / 1000 * 5000 + 1'000'000'000'000;
        EventStep step = nextEvents(state, r);
        state = step.state;
        es.insert(es.end(), step.events.begin(), step.events.end());
        rs.push_back(r);
    }
    ASSERT_TRUE(store.write(rs, es, &problem));
    *events = int(es.size());
}

void waitLoads(HistoryWindow &w, int count) {
    QTRY_VERIFY_WITH_TIMEOUT(w.loads() >= count, 10000);
    QTest::qWait(20);
}

} // namespace

TEST(HistoryWindow, ZoomPanEventsAndUsageOverDays) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("brelin-monitor/history.sqlite"));
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    int events = 0;
    fill(path, now, &events);
    ASSERT_GE(events, 6);
    Recorder recorder(path);   // not recording: the window only reads
    QueuedPrompter prompter;
    HistoryWindow w(recorder, prompter, [] { return kDevice; });
    w.resize(1000, 640);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    // "7 天" chosen with the keyboard: summaries, every event of the two days listed and marked.
    w.rangeBox()->setFocus();
    int loads = w.loads();
    QTest::keyClick(w.rangeBox(), Qt::Key_Down);   // 24 h -> 7 days
    ASSERT_EQ(w.rangeBox()->currentIndex(), 3);
    waitLoads(w, loads + 1);
    DaysPlot *plot = w.plot();
    ASSERT_TRUE(plot->data());
    EXPECT_TRUE(plot->data()->perMinute);
    EXPECT_EQ(w.eventList()->count(), events);
    plot->repaint();
    EXPECT_EQ(plot->drawn().marks, events);
    EXPECT_GT(plot->drawn().strokes, 100);   // a min/max stroke per column with readings

    // The wheel zooms in around the cursor.
    const qint64 span = plot->viewTo() - plot->viewFrom();
    const QPoint middle = plot->plotRect().center();
    const qint64 under = plot->viewFrom() + (plot->viewTo() - plot->viewFrom()) * (middle.x() - plot->plotRect().left()) /
                                                plot->plotRect().width();
    QWheelEvent wheel(middle, plot->mapToGlobal(middle), QPoint(), QPoint(0, 120 * 3), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(plot, &wheel);
    const qint64 zoomed = plot->viewTo() - plot->viewFrom();
    EXPECT_NEAR(double(zoomed), span * 0.512, span * 0.01);
    EXPECT_LT(std::abs(plot->viewFrom() + (zoomed * (middle.x() - plot->plotRect().left())) / plot->plotRect().width() - under),
              zoomed / 50);

    // A drag to the right pans back in time by what it spans.
    const qint64 before = plot->viewFrom();
    QTest::mousePress(plot, Qt::LeftButton, Qt::NoModifier, middle);
    QTest::mouseMove(plot, middle + QPoint(100, 0));
    QTest::mouseRelease(plot, Qt::LeftButton, Qt::NoModifier, middle + QPoint(100, 0));
    EXPECT_NEAR(double(before - plot->viewFrom()), double(zoomed) * 100 / plot->plotRect().width(), zoomed / 100.0);

    // The values under the cursor, where there are readings.
    plot->centreOn(now - 86400000);
    QMouseEvent move(QEvent::MouseMove, middle, plot->mapToGlobal(middle), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(plot, &move);
    plot->repaint();
    EXPECT_TRUE(plot->drawn().cursorText.contains(QStringLiteral("RSRP"))) << plot->drawn().cursorText.toStdString();

    // A click on an event centres the plot on it.
    QListWidgetItem *item = w.eventList()->item(1);
    const qint64 at = item->data(Qt::UserRole).toLongLong();
    const QRect rect = w.eventList()->visualItemRect(item);
    QTest::mouseClick(w.eventList()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    EXPECT_NEAR(double(plot->viewFrom() + (plot->viewTo() - plot->viewFrom()) / 2), double(at), 1000.0);

    // Zoomed in below six hours the raw readings come.
    loads = w.loads();
    plot->setView(at - 3600000, at + 3600000);
    waitLoads(w, loads + 1);
    EXPECT_FALSE(plot->data()->perMinute);

    // The usage: a bar a day of the two days (and today's part).
    QTest::mouseClick(w.tabs()->tabBar(), Qt::LeftButton, Qt::NoModifier, w.tabs()->tabBar()->tabRect(1).center());
    EXPECT_EQ(w.tabs()->currentIndex(), 1);
    ASSERT_GE(w.usageView()->days().size(), 2u);
    qint64 total = 0;
    for (const DayUsage &d : w.usageView()->days()) total += d.down;
    EXPECT_NEAR(double(total), 2 * 86400 * 5000.0, 30 * 5000.0 + 1);

    // Export of what is shown.
    const QString png = dir.filePath(QStringLiteral("shown.png")), csv = dir.filePath(QStringLiteral("shown.csv"));
    EXPECT_TRUE(w.exportPng(png));
    EXPECT_GT(QFileInfo(png).size(), 1000);
    bool exported = false;
    QObject::connect(&w, &HistoryWindow::csvExported, [&](bool ok, const QString &) { exported = ok; });
    w.exportCsv(csv);
    QTRY_VERIFY_WITH_TIMEOUT(exported, 10000);
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    EXPECT_TRUE(lines[0].startsWith("time,utc_ms,device,"));
    EXPECT_NEAR(double(lines.size()), 2 * 3600 / 30.0 + 2, 3);
}

TEST(HistoryWindow, OpensFromHistoryAndRecordsTheRefreshes) {
    auto sim = startSim();
    TestWindow w = makeWindow(*sim);
    Recorder *recorder = w->historyRecorder();
    ASSERT_TRUE(recorder);
    EXPECT_EQ(recorder->path(), defaultStorePath());   // the user's store (the test's own home)
    QList<Event> told;
    QObject::connect(recorder, &Recorder::eventDetected, [&](const Event &e) { told << e; });
    click(*w, QStringLiteral("cmdRefresh"));
    click(*w, QStringLiteral("cmdRefresh"));
    ASSERT_TRUE(recorder->waitWritten(10000));
    EXPECT_EQ(recorder->writtenCount(), 2);
    Store store;
    StoreProblem problem;
    ASSERT_TRUE(store.open(recorder->path(), Store::Access::ReadOnly, &problem));
    const auto rs = store.readings(sim->baseUrl(), 0, std::numeric_limits<qint64>::max());
    ASSERT_EQ(rs.size(), 2u);
    EXPECT_EQ(rs[0].technology, 4);
    EXPECT_TRUE(rs[0].levels[Rsrp]);
    EXPECT_TRUE(rs[0].totalDown);
    EXPECT_EQ(rs[0].source, Source::Refresh);

    click(*w, QStringLiteral("cmdHistory"));
    auto *window = qobject_cast<HistoryWindow *>(w->historyWindow());
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(Form1Probe::monitor(*w).historyWindow());   // the live window stays closed
    click(window->liveButton());
    ASSERT_TRUE(Form1Probe::monitor(*w).historyWindow());
    EXPECT_TRUE(Form1Probe::monitor(*w).historyWindow()->isVisible());
    window->close();
}
