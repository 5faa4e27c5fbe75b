// "频段测试" in the window, pressed as a user presses it, against the simulated device: the
// survey window fills its table band by band while the main window stays responsive and
// locked, cancelling and closing put the device back, "锁定此频段" locks the chosen band, and a
// journal left behind is offered for a restore at start.
#include "bands/journal.h"
#include "bands/surveywindow.h"
#include "bands/bandpanel.h"
#include "monitor/monitorpanel.h"
#include "support/fixtures.h"
#include "api/http.h"
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

std::string s(const QString &t) { return t.toStdString(); }

class SurveyWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        sim::Options o;
        o.drift = false;
        o.servingDelayMs = 200;
        sim = startSim(o);
        w = makeWindow(*sim);
        w->show();
        click(*w, "cmdShowHardwareBand");   // the bands the device offers
    }
    void TearDown() override {
        if (w.form && Form1Probe::bands(*w).surveyWindow()) Form1Probe::bands(*w).surveyWindow()->close();
    }

    bands::SurveyWindow *open() {
        click(*w, "cmdSurvey");
        bands::SurveyWindow *sw = Form1Probe::bands(*w).surveyWindow();
        EXPECT_TRUE(sw && sw->isVisible());
        child<QSpinBox>(*sw, "txtDwell")->setValue(1);
        child<QSpinBox>(*sw, "txtSettle")->setValue(2);
        return sw;
    }
    // Leaves only these bands ticked, by clicking the boxes.
    void only(bands::SurveyWindow *sw, const QList<int> &bands) {
        for (QCheckBox *box : sw->findChildren<QCheckBox *>())
            if (box->isChecked() != bands.contains(box->property("band").toInt())) click(box);
    }
    QStringList column(bands::SurveyWindow *sw, int c) const {
        auto *t = child<QTableWidget>(*sw, "tblSurvey");
        QStringList out;
        for (int r = 0; r < t->rowCount(); ++r) out << t->item(r, c)->text();
        return out;
    }
    void expectOriginal() {
        EXPECT_EQ(s(sim->netMode()), "00");
        EXPECT_EQ(s(sim->networkBand()), "3FFFFFFF");
        EXPECT_EQ(s(sim->lteBand()), "800C5");
        EXPECT_FALSE(bands::journal::Journal(sim->baseUrl()).exists());
    }
    // Runs `f` once from inside the survey's waits, as soon as `ready` holds.
    void when(std::function<bool()> ready, std::function<void()> f) {
        auto *t = new QTimer(w.form.get());
        t->setInterval(20);
        QObject::connect(t, &QTimer::timeout, [t, ready, f] {
            if (!ready()) return;
            t->stop();
            t->deleteLater();
            f();
        });
        t->start();
    }

    std::unique_ptr<sim::Device> sim;
    TestWindow w;
};

} // namespace

TEST_F(SurveyWindowTest, RunsFillsTheTableAndRanks) {
    bands::SurveyWindow *sw = open();
    EXPECT_EQ(sw->findChildren<QCheckBox *>().size(), 5);   // B1, B3, B7, B8, B20, all ticked
    // While it runs: the window answers its timers, the action buttons are locked, and the
    // table grows band by band.
    QList<int> rowsSeen;
    bool lockedWhileRunning = true;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!sw->running()) return;
        const int rows = child<QTableWidget>(*sw, "tblSurvey")->rowCount();
        if (rowsSeen.isEmpty() || rowsSeen.last() != rows) rowsSeen << rows;
        for (QPushButton *b : actionButtons(*w)) lockedWhileRunning = lockedWhileRunning && !b->isEnabled();
    });
    watch.start(20);
    click(child<QPushButton>(*sw, "cmdSurveyStart"));
    watch.stop();

    EXPECT_EQ(rowsSeen.mid(0, 5), (QList<int>{0, 1, 2, 3, 4}));   // (the fifth comes as it restores)
    EXPECT_TRUE(lockedWhileRunning);
    EXPECT_EQ(column(sw, 1), (QStringList{"B1", "B3", "B20", "B7", "B8"}));
    EXPECT_EQ(column(sw, 0), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(column(sw, 2).last(), QStringLiteral("无服务"));
    EXPECT_EQ(s(column(sw, 3).first()), "19 (19…19)");
    const QString note = child<QLabel>(*sw, "lblSurveyNote")->text();
    EXPECT_TRUE(note.contains(QStringLiteral("按SINR中位数排序"))) << s(note);
    EXPECT_TRUE(note.contains(QStringLiteral("已恢复原来的频段设置（network mode 00, NetworkBand 3FFFFFFF, LTEBand 800C5）")))
        << s(note);
    EXPECT_EQ(s(child<QProgressBar>(*sw, "prgSurvey")->format()), "完成");
    expectOriginal();
    for (QPushButton *b : actionButtons(*w)) EXPECT_TRUE(b->isEnabled() || b->objectName() == "cmdLockBand") << s(b->objectName());
    // The readings went through the window: the history holds each band's stretch.
    QStringList marks;
    for (const monitor::CellChange &c : Form1Probe::monitor(*w).signalHistory().changes()) marks << monitor::CellChangeText(c);
    EXPECT_TRUE(marks.join(u' ').contains(QStringLiteral("B1→B3"))) << s(marks.join(u' '));

    if (const QByteArray dir = qgetenv("BRELIN_SCREENSHOT_DIR"); !dir.isEmpty()) {
        sw->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/band-survey.png"));
        w->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/band-survey-main.png"));
    }

    // "锁定此频段" for the selected row.
    child<QTableWidget>(*sw, "tblSurvey")->selectRow(1);
    ASSERT_TRUE(child<QPushButton>(*sw, "cmdSurveyLock")->isEnabled());
    click(child<QPushButton>(*sw, "cmdSurveyLock"));
    EXPECT_EQ(s(sim->netMode()), "03");
    EXPECT_EQ(s(sim->lteBand()), "4");
    EXPECT_EQ(s(shown(*w, "lbl")), "操作已成功！");
    child<QTableWidget>(*sw, "tblSurvey")->selectRow(4);   // B8: no service, nothing to lock
    EXPECT_FALSE(child<QPushButton>(*sw, "cmdSurveyLock")->isEnabled());
}

// Cancel mid-way, and closing the main window mid-way: the device is put back first.
TEST_F(SurveyWindowTest, CancelAndCloseRestore) {
    bands::SurveyWindow *sw = open();
    only(sw, {1, 3, 20});
    when([&] { return child<QTableWidget>(*sw, "tblSurvey")->rowCount() == 1; },
         [&] { click(child<QPushButton>(*sw, "cmdSurveyCancel")); });
    click(child<QPushButton>(*sw, "cmdSurveyStart"));
    EXPECT_EQ(int(sw->outcome().end), int(bands::survey::End::Cancelled));
    EXPECT_EQ(column(sw, 1), QStringList{"B1"});
    EXPECT_EQ(s(child<QProgressBar>(*sw, "prgSurvey")->format()), "已取消");
    expectOriginal();

    bool closed = false;
    QObject::connect(w.form.get(), &Form1::closed, [&] {
        closed = true;
        api::allowRequests();   // the test program goes on, and so do its requests
    });
    when([&] { return sim->lteBand() == QLatin1String("4"); }, [&] { w->close(); });
    click(child<QPushButton>(*sw, "cmdSurveyStart"));
    EXPECT_TRUE(closed);
    EXPECT_TRUE(sw->outcome().restored);
    expectOriginal();
}

// A journal from a survey that never finished: offered at start; "no" sends nothing, "yes"
// restores and removes it.
TEST_F(SurveyWindowTest, AJournalIsOfferedAtStart) {
    ASSERT_TRUE(child<QPushButton>(*w, "cmdLockBand")->isEnabled());
    click(*w, "Option1(3)");
    for (int i : {0, 6, 7, 19})
        if (auto *box = child<QCheckBox>(*w, indexed("chkLTE", i)); box->isChecked()) click(box);
    click(*w, "cmdLockBand");   // B3 alone, as a survey would have left it
    ASSERT_EQ(s(sim->lteBand()), "4");
    const bands::journal::Journal journal(sim->baseUrl());
    QString error;
    ASSERT_TRUE(journal.write({sim->baseUrl(), QDateTime::currentDateTimeUtc(), {"00", "3FFFFFFF", "800C5"}}, &error));

    for (const bool yes : {false, true}) {
        sim->clearLog();
        TestWindow again = makeWindow(*sim);
        again.prompter->yesNo.push_back(yes);
        again->show();
        QTest::qWait(50);
        ASSERT_EQ(again.prompter->asked.size(), 1);
        EXPECT_TRUE(again.prompter->asked.first().contains(QStringLiteral("LTEBand 800C5"))) << s(again.prompter->asked.first());
        if (!yes) {
            EXPECT_EQ(testing_support::countOf(sim->requests(), "POST", QStringLiteral("/api/net/net-mode")), 0);
            EXPECT_TRUE(journal.exists());
            continue;
        }
        expectOriginal();
        EXPECT_EQ(s(shown(*again, "lbl")), "已恢复原来的频段设置");
    }
}

// The window tells why a survey did not start or stopped in its own language: the device's
// refusal in the window's words, never the routine's English.
TEST_F(SurveyWindowTest, WhyItStoppedInTheWindowsLanguage) {
    const struct {
        const char *name;
        std::function<std::optional<bands::journal::Lock>(sim::Device &)> script;
        const char *note;
    } cases[] = {
        {"another survey of the device under way",
         [](sim::Device &d) { return bands::journal::Journal(d.baseUrl()).lock(nullptr); },
         "频段测试未能开始（另一个频段测试或恢复正在进行）。"},
        {"the band settings refused",
         [](sim::Device &d) {
             sim::Fault refused;
             refused.errorCode = 100002;
             d.setFault(QStringLiteral("/api/net/net-mode"), refused);
             return std::optional<bands::journal::Lock>();
         },
         "频段测试未能开始（读取频段设置：设备拒绝了请求：操作失败！固件不支持该功能或API无效！（错误 100002））。"},
    };
    bands::SurveyWindow *sw = open();
    only(sw, {1});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<bands::journal::Lock> held = c.script(*sim);
        click(child<QPushButton>(*sw, "cmdSurveyStart"));
        const QString note = child<QLabel>(*sw, "lblSurveyNote")->text();
        EXPECT_TRUE(note.contains(QString::fromUtf8(c.note))) << s(note);
        for (const char *english : {"locking", "device", "nothing was changed", "under way"})
            EXPECT_FALSE(note.contains(QLatin1String(english))) << s(note);
        sim->clearFaults();
    }
    expectOriginal();
}

// What stands where the journal belongs is looked at without waiting and told in the window's
// language; a journal of a survey under way (brelin-cli's, say) is not offered at all.
TEST_F(SurveyWindowTest, AJournalThatCannotBeUsedIsToldNotOffered) {
    const bands::journal::Journal journal(sim->baseUrl());
    const struct {
        const char *name;
        std::function<void()> setUp;
        const char *notice;   // empty: nothing shown, nothing asked
    } cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(journal.path()).constData(), 0600), 0); }, "它不是普通文件"},
        {"not a journal",
         [&] {
             QFile f(journal.path());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("mode=00\n");
         },
         "它不是频段测试的记录"},
        {"a survey under way",
         [&] {
             QString error;
             ASSERT_TRUE(journal.write({sim->baseUrl(), QDateTime::currentDateTimeUtc(), {"00", "3FFFFFFF", "800C5"}}, &error));
         },
         ""},
    };
    std::optional<bands::journal::Lock> held;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        journal.remove();
        QDir().mkpath(QFileInfo(journal.path()).path());
        c.setUp();
        if (!*c.notice) held = journal.lock(nullptr);
        TestWindow again = makeWindow(*sim);
        again->show();
        QTest::qWait(50);
        EXPECT_TRUE(again.prompter->asked.isEmpty());
        if (*c.notice) {
            ASSERT_EQ(again.prompter->notices.size(), 1);
            EXPECT_TRUE(again.prompter->notices.first().contains(QString::fromUtf8(c.notice))) << s(again.prompter->notices.first());
            EXPECT_FALSE(again.prompter->notices.first().contains(QLatin1String("regular"))) << s(again.prompter->notices.first());
        } else {
            EXPECT_TRUE(again.prompter->notices.isEmpty());
        }
    }
    held.reset();
    journal.remove();
}
