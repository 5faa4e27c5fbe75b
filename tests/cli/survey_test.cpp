// brelin-cli survey as a user runs it: the real program against the simulated device, ended
// every way a shell ends it, and the journal that survives a kill -9.
#include "support/fixtures.h"
#include "support/testing.h"
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs the built command-line program as a child process against a simulated device that lives in
// the test process. Each test looks at a run from three sides: the program's exit status and
// output, the settings and request log of the simulated device, and the journal files under a
// temporary state directory. A test either lets a run finish and reads everything at once, or
// starts it, waits for a progress message on stderr and then interferes. The device and the state
// directory last for one test, so several runs within it see what earlier ones left behind.
class CliSurvey : public ::testing::Test {
protected:
    void SetUp() override {
        sim::Options o;
        o.drift = false;
        o.servingDelayMs = 200;
        sim = startSim(o);
    }

    QString journalDir() const { return state.path() + QStringLiteral("/brelin-monitor"); }
    // A directory that does not exist gives an empty list, so this also works before any survey
    // has run. QDir::Files without QDir::System leaves out a FIFO.
    QStringList journals() const { return QDir(journalDir()).entryList({QStringLiteral("*.json")}, QDir::Files); }

    void start(QProcess &p, const QStringList &args) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QLatin1String(name));
        env.insert(QStringLiteral("BRELIN_PASSWORD"), QStringLiteral("admin"));
        // Keeps the journal out of the real user's state directory, and gives successive runs in
        // one test the same place to find it.
        env.insert(QStringLiteral("XDG_STATE_HOME"), state.path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(BRELIN_CLI_EXE), QStringList{QStringLiteral("--device"), sim->baseUrl()} + args);
        ASSERT_TRUE(p.waitForStarted());
    }
    struct Ran {
        int exit;
        QByteArray out, err;
    };
    // Uses EXPECT because an ASSERT cannot leave a function that returns a value. After a timeout
    // the result is still filled in, and the QProcess destructor kills the child.
    Ran runToEnd(const QStringList &args) {
        QProcess p;
        start(p, args);
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
    }
    // Waits until stderr holds `text`; what it read so far in `err`.
    bool waitForErr(QProcess &p, const QByteArray &text, QByteArray &err, int timeoutMs = 20000) {
        QElapsedTimer t;
        t.start();
        // Text gathered by earlier calls counts too, and appending to it finds a message that
        // arrives split over two reads. The state check stops the wait early when the program has
        // ended.
        while (!err.contains(text) && t.elapsed() < timeoutMs && p.state() == QProcess::Running) {
            p.waitForReadyRead(100);
            err += p.readAllStandardError();
        }
        return err.contains(text);
    }
    // These are the values the simulated device starts with. LTEBand is a hexadecimal mask with
    // bit n-1 for band n: 800C5 has bits 0, 2, 6, 7 and 19 set, which are bands 1, 3, 7, 8 and 20.
    void expectOriginal() {
        EXPECT_EQ(sim->netMode(), QStringLiteral("00"));
        EXPECT_EQ(sim->networkBand(), QStringLiteral("3FFFFFFF"));
        EXPECT_EQ(sim->lteBand(), QStringLiteral("800C5"));
    }

    // The member has the name of the namespace; `sim::` still finds the namespace, since lookup
    // before `::` ignores variables.
    std::unique_ptr<sim::Device> sim;
    QTemporaryDir state;
    // Names no bands, so the survey covers all five the device offers.
    const QStringList quick{QStringLiteral("survey"), QStringLiteral("--dwell"), QStringLiteral("0.5"),
                            QStringLiteral("--settle"), QStringLiteral("1.5")};
};

// Keeps the order of the array, so comparing the result checks the ranking and not just the set of
// bands.
QList<int> bandsOf(const QJsonObject &o) {
    QList<int> out;
    for (const QJsonValue &v : o.value(QStringLiteral("bands")).toArray()) out << v.toObject().value(QStringLiteral("band")).toInt();
    return out;
}

} // namespace

TEST_F(CliSurvey, RanksTheBandsAndPutsTheDeviceBack) {
    const Ran r = runToEnd(QStringList{QStringLiteral("--json")} + quick);
    ASSERT_EQ(r.exit, 0) << r.err.constData();
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    // Ranked order, not numeric: 20 comes before 7, and band 8, which has no service, comes last.
    EXPECT_EQ(bandsOf(o), (QList<int>{1, 3, 20, 7, 8}));
    EXPECT_EQ(o.value(QStringLiteral("best")).toInt(), 1);
    EXPECT_TRUE(o.value(QStringLiteral("restored")).toBool());
    const QJsonObject first = o.value(QStringLiteral("bands")).toArray().first().toObject();
    EXPECT_EQ(first.value(QStringLiteral("sinr_db")).toInt(), 19);
    EXPECT_EQ(first.value(QStringLiteral("pci")).toInt(), 101);
    EXPECT_EQ(first.value(QStringLiteral("earfcn")).toInt(), 100);
    // Band 1 starts at 2110 MHz with EARFCN 0 in steps of 0.1 MHz, so EARFCN 100 gives 2110 + 10 =
    // 2120.
    EXPECT_EQ(first.value(QStringLiteral("dl_freq_mhz")).toDouble(), 2120.0);
    const QJsonObject last = o.value(QStringLiteral("bands")).toArray().last().toObject();
    EXPECT_FALSE(last.value(QStringLiteral("service")).toBool());
    // The key has to be present and null: a missing key would be undefined, for which isNull() is
    // false, and a 0 would look like a measurement.
    EXPECT_TRUE(last.value(QStringLiteral("sinr_db")).isNull());
    EXPECT_TRUE(r.err.contains("band 8: no service")) << r.err.constData();
    expectOriginal();
    EXPECT_TRUE(journals().isEmpty());
    // Each lock was the window's lock of one band (mode LTE, the NetworkBand boxes as read).
    QList<QByteArray> posts;
    for (const sim::LoggedRequest &q : sim->requests())
        if (q.method == "POST" && q.path == QLatin1String("/api/net/net-mode")) posts << q.body;
    // Five locks, one for each band, and one restore.
    ASSERT_EQ(posts.size(), 6);
    EXPECT_TRUE(posts.first().endsWith("<request><NetworkMode>03</NetworkMode><NetworkBand>3FFFFFFFFFFFFFFF</NetworkBand>"
                                       "<LTEBand>1</LTEBand></request>")) << posts.first().constData();
    // The restore writes back all three settings as they were first read, including the shorter
    // NetworkBand.
    EXPECT_TRUE(posts.last().endsWith("<request><NetworkMode>00</NetworkMode><NetworkBand>3FFFFFFF</NetworkBand>"
                                      "<LTEBand>800C5</LTEBand></request>")) << posts.last().constData();

    // A chosen list, text output, and the best band locked afterwards.
    const Ran best = runToEnd({QStringLiteral("survey"), QStringLiteral("--bands"), QStringLiteral("B20,3"),
                               QStringLiteral("--dwell"), QStringLiteral("0.3"), QStringLiteral("--lock-best")});
    ASSERT_EQ(best.exit, 0) << best.err.constData();
    EXPECT_TRUE(best.out.contains("Best: B3.")) << best.out.constData();
    EXPECT_TRUE(best.out.contains("ranked by median SINR, then median RSRQ, then median RSRP")) << best.out.constData();
    EXPECT_TRUE(best.out.contains("The original band settings were restored: network mode 00")) << best.out.constData();
    // The restore comes first and the lock of the best band after it, so the device ends on LTE
    // only with mask 4, which is bit 2 for band 3.
    EXPECT_EQ(sim->netMode(), QStringLiteral("03"));
    EXPECT_EQ(sim->lteBand(), QStringLiteral("4"));
}

// SIGINT and SIGTERM mid-way: the device is put back first, then the program ends with
// 128 + the signal, the bands finished so far on stdout.
TEST_F(CliSurvey, SignalsRestoreBeforeTheEnd) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        QProcess p;
        start(p, QStringList{QStringLiteral("--json")} + quick);
        QByteArray err;
        // At this message band 1 is finished and band 3 is locked, so there is both a result to
        // keep and a setting to put back.
        ASSERT_TRUE(waitForErr(p, "band 3 (2 of 5): sampling", err)) << err.constData();
        EXPECT_EQ(sim->lteBand(), QStringLiteral("4"));   // locked now
        ASSERT_EQ(journals().size(), 1);
        ::kill(pid_t(p.processId()), signal);
        ASSERT_TRUE(p.waitForFinished(20000));
        err += p.readAllStandardError();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        // 130 for SIGINT and 143 for SIGTERM. The exit is a normal one because the program handles
        // the signal and returns this status itself.
        EXPECT_EQ(p.exitCode(), 128 + signal) << err.constData();
        const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
        // Band 3 was still being sampled and is left out; only finished bands are reported.
        EXPECT_EQ(bandsOf(o), QList<int>{1});
        EXPECT_TRUE(o.value(QStringLiteral("restored")).toBool());
        EXPECT_EQ(o.value(QStringLiteral("ended")).toString(), QStringLiteral("cancelled"));
        expectOriginal();
        EXPECT_TRUE(journals().isEmpty());
    }
}

// kill -9 leaves the device locked and the journal behind; every command then says so, a new
// survey refuses to start, and `survey --restore` puts the device back.
TEST_F(CliSurvey, AfterKillNineTheJournalRestores) {
    QProcess p;
    start(p, quick);
    QByteArray err;
    ASSERT_TRUE(waitForErr(p, "band 3 (2 of 5): sampling", err)) << err.constData();
    ::kill(pid_t(p.processId()), SIGKILL);
    // SIGKILL cannot be caught, so the program has no chance to restore anything or remove its
    // journal.
    ASSERT_TRUE(p.waitForFinished(5000));
    EXPECT_EQ(sim->lteBand(), QStringLiteral("4"));
    ASSERT_EQ(journals().size(), 1);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(journalDir() + u'/' + journals().first()).constData(), &st), 0);
    // The mask drops the file type bits and keeps the permissions with the setuid, setgid and
    // sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    QFile journal(journalDir() + u'/' + journals().first());
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    const QByteArray kept = journal.readAll();
    EXPECT_TRUE(kept.contains("\"lte_band\": \"800C5\"")) << kept.constData();
    EXPECT_FALSE(kept.contains("admin"));   // no password, nothing of the session

    // An unrelated command still does its work and exits with 0; the leftover journal only adds a
    // notice on stderr.
    const Ran other = runToEnd({QStringLiteral("signal")});
    EXPECT_EQ(other.exit, 0);
    EXPECT_TRUE(other.err.contains("did not finish restoring: `brelin-cli survey --restore` puts back network mode 00, "
                                   "NetworkBand 3FFFFFFF, LTEBand 800C5")) << other.err.constData();
    const Ran again = runToEnd(quick);
    EXPECT_EQ(again.exit, 1);
    EXPECT_TRUE(again.err.contains("restore first")) << again.err.constData();
    EXPECT_EQ(sim->lteBand(), QStringLiteral("4"));   // nothing locked meanwhile

    const Ran restore = runToEnd({QStringLiteral("survey"), QStringLiteral("--restore")});
    EXPECT_EQ(restore.exit, 0) << restore.err.constData();
    EXPECT_TRUE(restore.err.contains("restored and read back")) << restore.err.constData();
    expectOriginal();
    EXPECT_TRUE(journals().isEmpty());
    // With the journal gone there is nothing to do, which counts as success and not as an error.
    const Ran nothing = runToEnd({QStringLiteral("survey"), QStringLiteral("--restore")});
    EXPECT_EQ(nothing.exit, 0);
    EXPECT_TRUE(nothing.err.contains("nothing to restore"));
    EXPECT_FALSE(runToEnd({QStringLiteral("signal")}).err.contains("survey"));
}

TEST_F(CliSurvey, WrongUsageChangesNothing) {
    const struct {
        QStringList args;
        const char *says;
    } cases[] = {
        {{"survey", "--dwell", "soon"}, "--dwell"},
        {{"survey", "--settle", "-1"}, "--settle"},
        {{"survey", "--bands", "3,,7"}, "--bands"},
        {{"survey", "--bands", "99"}, "no LTE band"},
        {{"survey", "--bands", "3,28"}, "does not offer LTE band 28"},
        {{"survey", "--restore", "--dwell", "1"}, "--restore takes no --dwell"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        // Empties the request log so that the count below covers this case alone.
        sim->clearLog();
        const Ran r = runToEnd(c.args);
        EXPECT_EQ(r.exit, 2) << r.err.constData();
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.constData();
        // Only writes of the band settings are ruled out; a case may still read from the device,
        // as when it finds that band 28 is not among those offered.
        EXPECT_EQ(testing_support::countOf(sim->requests(), "POST", QStringLiteral("/api/net/net-mode")), 0);
        EXPECT_TRUE(journals().isEmpty());
    }
}

// One survey of a device at a time: a second one started while the first reads the settings
// refuses at once and changes nothing, and the first puts the device back.
TEST_F(CliSurvey, ASecondSurveyOfTheDeviceRefusesAtOnce) {
    // The slow answer stretches the phase in which the first survey reads the settings, so the
    // second commands start while it is still busy.
    sim::Fault slow;
    slow.delayMs = 300;
    sim->setFault(QStringLiteral("/api/net/net-mode-list"), slow);
    QProcess first;
    start(first, {QStringLiteral("survey"), QStringLiteral("--bands"), QStringLiteral("1"), QStringLiteral("--dwell"),
                  QStringLiteral("0.5"), QStringLiteral("--settle"), QStringLiteral("3")});
    QByteArray err;
    ASSERT_TRUE(waitForErr(first, "reading the band settings", err)) << err.constData();
    const struct {
        QStringList args;
    } seconds[] = {
        {{"survey", "--bands", "7,20,3", "--dwell", "0.5", "--settle", "3"}},
        {{"survey", "--restore"}},
    };
    for (const auto &c : seconds) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const Ran second = runToEnd(c.args);
        EXPECT_EQ(second.exit, 1) << second.err.constData();
        EXPECT_TRUE(second.err.contains("another band survey or restore of " + sim->baseUrl().toUtf8() + " is under way"))
            << second.err.constData();
    }
    ASSERT_TRUE(first.waitForFinished(60000));
    err += first.readAllStandardError();
    EXPECT_EQ(first.exitCode(), 0) << err.constData();
    expectOriginal();
    EXPECT_TRUE(journals().isEmpty());
    QList<QByteArray> locks;
    // The log is not cleared in this test, so a write by either refused command would show up here
    // as well.
    for (const sim::LoggedRequest &q : sim->requests())
        if (q.method == "POST" && q.path == QLatin1String("/api/net/net-mode")) locks << q.body;
    EXPECT_EQ(locks.size(), 2);   // the first survey's lock of band 1 and its restore, nothing else
}

// A FIFO where the journal belongs is refused by every command that looks at the journal,
// none waits on it.
TEST_F(CliSurvey, AFifoAtTheJournalsPathBlocksNothing) {
    QDir().mkpath(journalDir());
    ::chmod(QFile::encodeName(journalDir()).constData(), 0700);
    QString port = sim->baseUrl().section(u':', -1);
    const QByteArray fifo = QFile::encodeName(journalDir() + QStringLiteral("/band-survey-127.0.0.1_") + port + ".json");
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    // Commands that merely look for a leftover journal report the problem and go on with 0; those
    // that depend on the journal fail with 1.
    const struct {
        QStringList args;
        int exit;
    } cases[] = {
        {{"signal"}, 0},
        {{"bands"}, 0},
        {quick, 1},
        {{"survey", "--restore"}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        QProcess p;
        start(p, c.args);
        const bool ended = p.waitForFinished(15000);
        if (!ended) {   // free it, then fail
            // Opening the write end releases a reader blocked in open(). With O_NONBLOCK the call
            // fails at once when there is no reader, so the test itself cannot hang here.
            const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
            p.kill();
            p.waitForFinished();
        }
        EXPECT_TRUE(ended);
        const QByteArray err = p.readAllStandardError();
        EXPECT_EQ(p.exitCode(), c.exit) << err.constData();
        EXPECT_TRUE(err.contains("not a regular file")) << err.constData();
    }
    // Covers all four cases together: the survey gave up before its first lock.
    EXPECT_EQ(testing_support::countOf(sim->requests(), "POST", QStringLiteral("/api/net/net-mode")), 0);
}
