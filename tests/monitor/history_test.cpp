// The signal history: the ring buffer's bounds and its cell-change marks, and the history
// window fed by automatic refresh against the simulated device.
#include "monitor/history.h"
#include "monitor/historyplot.h"
#include "support/fixtures.h"
#include "widgets/bar.h"
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace monitor;

namespace {

std::string s(const QString &t) { return t.toStdString(); }

// Only slot 0 gets a value and a class; the class stays 3 whatever rsrp is. Tests of the buffer
// care about the time and the cell passed beside the sample.
SignalSample sampleAt(qint64 msecs, float rsrp = -95) {
    SignalSample sample;
    sample.msecs = msecs;
    sample.technology = 4;
    sample.values[0] = rsrp;
    sample.classes[0] = 3;
    return sample;
}

// Passing the same cell with every sample keeps marks out of tests that are about sizes and times.
const CellIdentity kCell{4, QStringLiteral("337"), QStringLiteral("B3")};

QStringList changeTexts(const SignalHistory &h) {
    QStringList texts;
    for (const CellChange &c : h.changes()) texts << CellChangeText(c);
    return texts;
}

} // namespace

// ---- the buffer

TEST(SignalHistory, CapacityBoundsTheSamplesHowLongItRuns) {
    // The samples are 1 ms apart, so the capacity of 100 is what drops the old ones, not their
    // age. Of 0 to 999, the times 900 to 999 remain.
    SignalHistory h(kHistoryWindowMs, 100);
    for (int i = 0; i < 1000; ++i) h.add(sampleAt(i), kCell);
    EXPECT_EQ(h.size(), 100);
    EXPECT_EQ(h.at(0).msecs, 900);          // the oldest went first
    EXPECT_EQ(h.newest().msecs, 999);
    for (int i = 1; i < h.size(); ++i) ASSERT_LT(h.at(i - 1).msecs, h.at(i).msecs);

    // Three hours of ticks at ten a second into the default history.
    SignalHistory full;
    // Here age is the limit. A sample exactly kHistoryWindowMs old is still kept, so both ends
    // count and the size is one more than the number of 100 ms steps. The default capacity must
    // have room for that many.
    for (qint64 t = 0; t <= 3 * 3600 * 1000; t += 100) full.add(sampleAt(t), kCell);
    EXPECT_LE(full.size(), kHistoryCapacity);
    EXPECT_EQ(full.size(), int(kHistoryWindowMs / 100) + 1);
    EXPECT_EQ(full.newest().msecs - full.at(0).msecs, kHistoryWindowMs);
}

TEST(SignalHistory, SamplesOlderThanTheWindowAreDropped) {
    // With a window of 60 s and one sample a second, the times from 240 s to 300 s remain, both
    // included: 61 samples.
    SignalHistory h(60 * 1000, 1000);
    for (qint64 t = 0; t <= 300 * 1000; t += 1000) h.add(sampleAt(t), kCell);
    EXPECT_EQ(h.size(), 61);
    EXPECT_EQ(h.at(0).msecs, 240 * 1000);
    // A long pause: only the new sample is left.
    h.add(sampleAt(10 * 3600 * 1000), kCell);
    EXPECT_EQ(h.size(), 1);
    // lowerBound gives the index of the first sample at or after the time asked for, and size()
    // when there is none, as the next line shows with a time 1 ms past the only sample.
    EXPECT_EQ(h.lowerBound(0), 0);
    EXPECT_EQ(h.lowerBound(10 * 3600 * 1000 + 1), 1);
}

TEST(SignalHistory, AClockSetBackKeepsTheSamplesInOrder) {
    // A time earlier than the newest sample is raised to that sample's time, so 10'000 is stored
    // as 50'000. Searching by time depends on this order: 50'000 finds the first of the two equal
    // times, and 50'001 skips both.
    SignalHistory h;
    h.add(sampleAt(50'000), kCell);
    h.add(sampleAt(10'000), kCell);   // the clock went back 40 s
    h.add(sampleAt(50'100), kCell);
    EXPECT_EQ(h.size(), 3);
    EXPECT_EQ(h.at(1).msecs, 50'000);
    EXPECT_EQ(h.at(2).msecs, 50'100);
    EXPECT_EQ(h.lowerBound(50'000), 0);
    EXPECT_EQ(h.lowerBound(50'001), 2);
}

TEST(SignalHistory, CellChangesAreMarked) {
    const QString na = QStringLiteral("N/A");
    // Each step is compared with the last known cell, not simply with the sample before. Within
    // one technology an "N/A" or empty field means not known and leaves the old value in place, so
    // losing and regaining the same cell makes no mark. When the technology changes, unknown
    // fields do replace the old ones.
    const struct {
        CellIdentity cell;
        const char *mark;   // nullptr: no mark
    } steps[] = {
        {{4, "337", "B3"}, nullptr},                     // the first sample compares with nothing
        {{4, "337", "B3"}, nullptr},
        {{4, "120", "B3"}, "PCI 337→120"},
        {{4, na, na}, nullptr},                          // an error answer: nothing known
        {{4, "120", "B3"}, nullptr},                     // back: still the same cell
        {{4, "", "B1"}, "B3→B1"},                        // the band alone, PCI kept
        {{4, "87", "B3"}, "PCI 120→87  B1→B3"},
        {{3, "123", "B1"}, "4G→3G  PCI 87→123  B3→B1"},
        {{3, "123", na}, nullptr},
        {{2, na, na}, "3G→2G  PCI 123→N/A  B1→N/A"},   // a new technology starts afresh
        {{0, na, na}, "2G→无服务"},
        {{4, "337", "B3"}, "无服务→4G  PCI N/A→337  N/A→B3"},
    };
    SignalHistory h;
    QStringList expected;
    qint64 t = 0;
    for (const auto &step : steps) {
        SCOPED_TRACE(s(step.cell.pci + u' ' + step.cell.band));
        t += 100;
        // The result of add tells whether this sample made a mark, and the mark carries that
        // sample's time.
        EXPECT_EQ(h.add(sampleAt(t), step.cell), step.mark != nullptr);
        if (step.mark) {
            expected << QString::fromUtf8(step.mark);
            EXPECT_EQ(h.changes().back().msecs, t);
        }
    }
    EXPECT_EQ(s(changeTexts(h).join(u'|')), s(expected.join(u'|')));
    EXPECT_EQ(h.currentCell(), (CellIdentity{4, QStringLiteral("337"), QStringLiteral("B3")}));
}

TEST(SignalHistory, MarksLeaveWithTheirSamplesAndStayBounded) {
    // Ten samples fit, and the mark belongs to the second, at time 1. Adding time 10 pushes out
    // only time 0, so the mark stays; adding time 11 pushes out time 1 and its mark with it.
    SignalHistory h(kHistoryWindowMs, 10);
    h.add(sampleAt(0), kCell);
    h.add(sampleAt(1), {4, QStringLiteral("120"), QStringLiteral("B3")});
    for (int i = 2; i < 10; ++i) h.add(sampleAt(i), {4, QStringLiteral("120"), QStringLiteral("B3")});
    ASSERT_EQ(h.changes().size(), 1u);
    h.add(sampleAt(10), {4, QStringLiteral("120"), QStringLiteral("B3")});   // drops sample 0
    EXPECT_EQ(h.changes().size(), 1u);
    h.add(sampleAt(11), {4, QStringLiteral("120"), QStringLiteral("B3")});   // drops the marked one
    EXPECT_TRUE(h.changes().empty());

    // A cell that flips at every sample: never more marks than samples held.
    SignalHistory flipping(kHistoryWindowMs, 50);
    // The PCI alternates between "0" and "1", so every sample after the first makes a mark. Once
    // the buffer is full even the oldest sample held has one, which is why the first mark and the
    // first sample share a time.
    for (int i = 0; i < 5000; ++i)
        flipping.add(sampleAt(i), {4, QString::number(i % 2), QStringLiteral("B3")});
    EXPECT_EQ(flipping.size(), 50);
    EXPECT_LE(flipping.changes().size(), 50u);
    EXPECT_EQ(flipping.changes().front().msecs, flipping.at(0).msecs);

    // Device text is not trusted for size.
    SignalHistory longText;
    // A normal cell comes first because the first sample never makes a mark. The second then
    // yields a change whose PCI and band are cut to kMaxCellFieldChars.
    longText.add(sampleAt(0), kCell);
    longText.add(sampleAt(1), {4, QString(100000, u'7'), QString(100000, u'B')});
    EXPECT_EQ(longText.changes().back().to.pci.size(), kMaxCellFieldChars);
    EXPECT_EQ(longText.changes().back().to.band.size(), kMaxCellFieldChars);
}

// ---- the window

namespace {

class History : public StillWindowTest {
protected:
    void SetUp() override {
        StillWindowTest::SetUp();
        w->show();
    }
    HistoryWindow *openHistory() {
        QTest::mouseClick(child<QPushButton>(*w, "cmdHistory"), Qt::LeftButton);
        // "历史" opens the history over days; its "实时" the live last minutes.
        if (QWidget *days = w->historyWindow())
            QTest::mouseClick(child<QPushButton>(*days, "historyLive"), Qt::LeftButton);
        return qobject_cast<HistoryWindow *>(Form1Probe::monitor(*w).historyWindow());
    }
    // The plot as painted now.
    QImage paintedPlot(HistoryWindow *window) {
        return window->plot()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    static int pixelsOf(const QImage &image, const QColor &colour) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == colour;
        return n;
    }

};

} // namespace

TEST_F(History, TheButtonOpensALivePlotThatMarksCellChanges) {
    HistoryWindow *window = openHistory();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->objectName(), QStringLiteral("frmHistory"));
    runTicks(5);

    // The samples are what the bars showed, with the bars' classes.
    const SignalSample &last = Form1Probe::monitor(*w).signalHistory().newest();
    // Slot 0 is compared with the RSRP bar and slot 3 with the RSSI bar. Both comparisons are made
    // on text, so the stored number must print just as the bar shows it.
    const Bar *rsrp = child<Bar>(*w, "barRSRP");
    EXPECT_EQ(last.technology, 4);
    EXPECT_EQ(QString::number(last.values[0]), rsrp->Val());
    EXPECT_EQ(last.classes[0], rsrp->Rank());
    EXPECT_EQ(QString::number(last.values[3]), shown(*w, "barRSSI"));
    EXPECT_TRUE(Form1Probe::monitor(*w).signalHistory().changes().empty());

    // The cell moves: PCI, then band, then technology.
    sim->setElement(api::kSignalPath, "pci", "120");
    // Three ticks follow each change, yet only one mark may come of it: the later ticks see the
    // cell already recorded.
    runTicks(3);
    sim->setElement(api::kSignalPath, "band", "1");
    runTicks(3);
    // The overrides set above go first; a PCI still forced to 120 would hide the 123 that the last
    // mark expects.
    sim->clearElements();
    sim->setProfile(sim::Profile::Umts);
    runTicks(3);
    const QStringList marks = changeTexts(Form1Probe::monitor(*w).signalHistory());
    ASSERT_EQ(marks.size(), 3) << s(marks.join(u'|'));
    EXPECT_EQ(s(marks[0]), "PCI 337→120");
    EXPECT_EQ(s(marks[1]), "B3→B1");
    EXPECT_EQ(s(marks[2]), "4G→3G  PCI 120→123");

    // The plot draws the marks, titles follow the technology, and it moves with each sample.
    window->plot()->repaint();
    // drawn() describes the latest painting, so the plot is repainted at once before reading it,
    // and again after the next ticks.
    HistoryPlot::Drawn drawn = window->plot()->drawn();
    EXPECT_EQ(drawn.marks, 3);
    EXPECT_TRUE(drawn.markTexts.contains(QStringLiteral("PCI 337→120")))
        << s(drawn.markTexts.join(u'|'));
    EXPECT_EQ(window->plot()->looks()[0].title, QStringLiteral("RSCP"));
    EXPECT_EQ(window->plot()->looks()[1].title, QStringLiteral("EC/IO"));
    // The right end of the time axis is kept here, as it must have moved on after two more
    // samples.
    const qint64 before = drawn.toMs;
    runTicks(2);
    window->plot()->repaint();
    EXPECT_GT(window->plot()->drawn().toMs, before);
    // The history is still short enough for the plot's span, so all of its samples are drawn.
    EXPECT_EQ(window->plot()->drawn().samples, Form1Probe::monitor(*w).signalHistory().size());
    EXPECT_TRUE(window->findChild<QLabel *>(QStringLiteral("lblHistoryCell"))
                    ->text().contains(QStringLiteral("PCI 123")));
}

TEST_F(History, ThePlotsColoursAreTheBarsClasses) {
    HistoryWindow *window = openHistory();
    runTicks(3);
    const Bar *rsrp = child<Bar>(*w, "barRSRP");
    const QColor before = Bar::classColour(rsrp->Rank());   // -95: class 3
    EXPECT_GT(pixelsOf(paintedPlot(window), before), 0);

    sim->setElement(api::kSignalPath, "rsrp", "-117dBm");
    sim->setElement(api::kSignalPath, "sinr", "-5dB");
    runTicks(3);
    // This must hold before the colours are looked at: it proves that -117 dBm reached the bar and
    // put it in class 0, whose colour is searched for in the plot.
    ASSERT_EQ(rsrp->Rank(), 0);
    const QColor red = Bar::classColour(0);
    const QImage image = paintedPlot(window);
    EXPECT_GT(pixelsOf(image, red), 0);
    // The strips are the bars' own thresholds, and a span choice narrows the axis.
    EXPECT_EQ(window->plot()->looks()[0].thresholds, (std::array<short, 4>{rsrp->R4(), rsrp->R3(), rsrp->R2(), rsrp->R1()}));
    // The first entry of the span box is one minute, the 60 * 1000 ms expected below.
    window->spanBox()->setCurrentIndex(0);
    EXPECT_EQ(window->plot()->spanMs(), 60 * 1000);
}

TEST_F(History, UnansweredTicksLeaveGapsAndNoMarks) {
    // Good answers come first so that a cell is known before the fault; otherwise there would be
    // nothing to keep.
    runTicks(3);
    sim::Fault f;
    f.errorCode = 100002;   // logged in, the device refuses the signal document
    // The fault wears off after three uses, and the six ticks below leave room for answered ones
    // after it.
    f.times = 3;
    sim->setFault(api::kSignalPath, f);
    runTicks(6);
    const SignalHistory &h = Form1Probe::monitor(*w).signalHistory();
    int gaps = 0;
    // A refused tick still adds a sample, but one without a value in slot 0. Those are the gaps
    // counted here.
    for (int i = 0; i < h.size(); ++i) gaps += !h.at(i).hasValue(0);
    EXPECT_GE(gaps, 3);
    EXPECT_TRUE(h.changes().empty()) << s(changeTexts(h).join(u'|'));
    // The known cell survives the gap, so the first good answer afterwards is not taken for a
    // change. The newest sample has a value again, which shows that the device did recover.
    EXPECT_EQ(h.currentCell().pci, QStringLiteral("337"));
    EXPECT_TRUE(h.newest().hasValue(0));
}

// The simulated device's handovers (as the demo runs them) reach the marks.
TEST(HistoryDemo, TheSimulatedHandoversAreMarked) {
    sim::Options o;
    // With drift off and a handover every 2 s, two marks are due well within the 10 s limit below.
    o.drift = false;
    o.handoverSec = 2;
    auto device = startSim(o);
    TestWindow w = makeWindow(*device);
    Form1Probe::setBandsLoaded(*w, true);
    child<QCheckBox>(*w, "Check1")->click();
    // Nothing calls the ticks by hand here: the wait runs the event loop, so Timer1 drives the
    // refresh in real time.
    const bool moved = QTest::qWaitFor([&] { return Form1Probe::monitor(*w).signalHistory().changes().size() >= 2; }, 10000);
    // Stopped before anything is read, so that no further tick can bring the next handover into
    // the label checked at the end.
    child<QTimer>(*w, "Timer1")->stop();
    ASSERT_TRUE(moved);
    const QStringList marks = changeTexts(Form1Probe::monitor(*w).signalHistory());
    EXPECT_EQ(s(marks[0]), "PCI 337→120");
    EXPECT_EQ(s(marks[1]), "PCI 120→87  B3→B1");
    EXPECT_EQ(s(shown(*w, "lblARFCN")), "100");
}
