// The store on real SQLite files in a temporary folder: the file and its folder, files it must
// leave alone or set aside, writing and reading back, summaries, usage across a counter reset,
// retention, a second writer and another process holding the file, and kill -9.
#include "history/recorder.h"
#include "history/store.h"
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <csignal>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace history;

namespace {

const QString kDevice = QStringLiteral("http://127.0.0.1:8080");

// lstat describes a link itself and not its target. The mask leaves the nine permission bits, and
// -1 stands for a path that cannot be looked up, which no mode equals.
int modeOf(const QString &path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return int(st.st_mode & 0777);
}

// Even an empty file hashes to 32 bytes, so an empty result can only mean that the file could not
// be opened.
QByteArray digest(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// One statement through SQLite directly, as a user's sqlite3 would; the first column of the
// first row as text.
QString query(const QString &path, const char *sql) {
    sqlite3 *db = nullptr;
    QString out;
    // The create flag lets the same helper build another program's database from nothing.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK) {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
        // Finalizing has to come before closing, because sqlite3_close refuses while a statement
        // is still open. A null statement is accepted, so a failed prepare needs no case of its
        // own.
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return out;
}

Reading lteReading(qint64 t, double rsrp, int pci, std::optional<qint64> totalDown = {}) {
    Reading r;
    r.utcMs = t;
    r.device = kDevice;
    r.answered = true;
    r.technology = 4;
    r.band = 3;
    r.channel = 1300;
    r.channelKind = ChannelKind::Earfcn;
    r.pci = pci;
    r.cellId = 1234567;
    r.plmn = QStringLiteral("46001");
    r.levels[Rsrp] = rsrp;
    r.levels[Sinr] = 12.5;
    r.totalDown = totalDown;
    // Upload is a tenth of download and is missing whenever download is, so a reading made without
    // a counter carries no traffic at all.
    r.totalUp = totalDown ? std::optional<qint64>(*totalDown / 10) : std::nullopt;
    return r;
}

class StoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Only the temporary directory above this folder exists at first. Opening the store has to
    // make the folder, and tests that place a file there beforehand make it themselves.
    QString folder() const { return dir.path() + QStringLiteral("/brelin-monitor"); }
    QString file() const { return folder() + QStringLiteral("/history.sqlite"); }
};

} // namespace

TEST_F(StoreTest, MadeWithItsModesInWalModeAndItsSchema) {
    EXPECT_TRUE(defaultStorePath().endsWith(QStringLiteral("/brelin-monitor/history.sqlite")));
    ::umask(022);
    Store store;
    StoreProblem problem;
    ASSERT_TRUE(store.open(file(), Store::Access::ReadWrite, &problem)) << problem.detail.toStdString();
    EXPECT_FALSE(problem);
    // Under the umask of 022 set above, a plain creation would end up at 0755 for a folder and
    // 0644 for a file, so these narrower modes have to come from the store.
    EXPECT_EQ(modeOf(folder()), 0700);
    EXPECT_EQ(modeOf(file()), 0600);
    ASSERT_TRUE(store.write({lteReading(1000, -90, 337)}, {}, &problem));
    // Looked at before close(), because SQLite removes the -wal file when the last connection
    // closes.
    EXPECT_EQ(modeOf(file() + QStringLiteral("-wal")), 0600);
    store.close();
    // WAL mode is kept in the database file, so a new connection made by query() still reports it.
    EXPECT_EQ(query(file(), "PRAGMA journal_mode"), QStringLiteral("wal"));
    EXPECT_EQ(query(file(), "PRAGMA user_version"), QString::number(kSchemaVersion));
    EXPECT_EQ(query(file(), "PRAGMA application_id"), QString::number(kApplicationId));
    EXPECT_EQ(query(file(), "PRAGMA integrity_check"), QStringLiteral("ok"));

    // A folder made open to others by someone is narrowed again; a second open keeps the data.
    ::chmod(QFile::encodeName(folder()).constData(), 0755);
    ::chmod(QFile::encodeName(file()).constData(), 0644);
    ASSERT_TRUE(store.open(file(), Store::Access::ReadWrite, &problem));
    EXPECT_EQ(modeOf(folder()), 0700);
    EXPECT_EQ(modeOf(file()), 0600);
    EXPECT_EQ(store.readings({}, 0, 2000).size(), 1u);
}

TEST_F(StoreTest, LinksAreNotFollowed) {
    QDir().mkpath(dir.path() + QStringLiteral("/elsewhere"));
    ASSERT_TRUE(QFile::link(dir.path() + QStringLiteral("/elsewhere"), folder()));
    Store store;
    StoreProblem problem;
    // The folder is a link here. Opening must fail before anything is made behind it, which the
    // check for an empty target folder shows.
    EXPECT_FALSE(store.open(file(), Store::Access::ReadWrite, &problem));
    EXPECT_EQ(problem.kind, StoreProblem::Folder);
    EXPECT_EQ(problem.path, folder());
    EXPECT_TRUE(QDir(dir.path() + QStringLiteral("/elsewhere")).isEmpty());

    // The file itself as a link.
    QFile::remove(folder());
    QDir().mkpath(folder());
    QFile target(dir.path() + QStringLiteral("/target"));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.close();
    ASSERT_TRUE(QFile::link(target.fileName(), file()));
    EXPECT_FALSE(store.open(file(), Store::Access::ReadWrite, &problem));
    EXPECT_EQ(problem.kind, StoreProblem::NotAStore);
    // SQLite takes an empty file for a new database, so if the link had been followed the target
    // would have grown.
    EXPECT_EQ(QFileInfo(target.fileName()).size(), 0);
}

TEST_F(StoreTest, FilesItDoesNotUnderstandAreLeftUntouched) {
    QDir().mkpath(folder());
    struct Case {
        const char *name;
        // Builds the file afresh for its case, after the loop has removed the one before.
        std::function<void()> make;
        StoreProblem::Kind kind;
    };
    const std::vector<Case> cases = {
        {"a text file",
         [&] {
             QFile f(file());
             f.open(QIODevice::WriteOnly);
             f.write("Time,Technology\r\n2027-01-01T00:00:00.000Z,4G\r\n");
         },
         StoreProblem::NotAStore},
        {"another program's database",
         [&] { query(file(), "CREATE TABLE notes(x)"); },
         StoreProblem::NotAStore},
        {"a store of a newer schema",
         [&] {
             // A real store is made first and only its version raised, so it is recognised as a
             // store and refused for its schema alone.
             Store s;
             StoreProblem p;
             s.open(file(), Store::Access::ReadWrite, &p);
             s.close();
             query(file(), "PRAGMA user_version=99");
         },
         StoreProblem::NewerSchema},
    };
    for (const Case &c : cases) {
        QFile::remove(file());
        c.make();
        const QByteArray before = digest(file());
        // The listing is compared as well as the contents, since a journal, a shared-memory file
        // or a renamed copy left beside the file would not change its digest.
        const auto listing = QDir(folder()).entryList(QDir::Files);
        // Reading only must give the same answer as writing: the kind of problem depends on the
        // file and not on the access asked for.
        for (const auto access : {Store::Access::ReadWrite, Store::Access::ReadOnly}) {
            Store store;
            StoreProblem problem;
            EXPECT_FALSE(store.open(file(), access, &problem)) << c.name;
            EXPECT_EQ(problem.kind, c.kind) << c.name;
            EXPECT_EQ(problem.path, file()) << c.name;
        }
        EXPECT_EQ(digest(file()), before) << c.name;
        EXPECT_EQ(QDir(folder()).entryList(QDir::Files).join(u' '), listing.join(u' ')) << c.name;
    }
}

TEST_F(StoreTest, ADamagedStoreIsSetAsideNeverDeleted) {
    {
        Store store;
        StoreProblem problem;
        ASSERT_TRUE(store.open(file(), Store::Access::ReadWrite, &problem));
        std::vector<Reading> rs;
        // Enough rows to spread the data over many pages, so that the damage below hits stored
        // content and stays inside the file.
        for (int i = 0; i < 5000; ++i) rs.push_back(lteReading(1000 + i * 1000, -90 - i % 20, 337, i * 1000));
        ASSERT_TRUE(store.write(rs, {}, &problem));
    }
    // Moves everything from the WAL into the main file. Otherwise good copies of the damaged pages
    // could still be read from the log.
    query(file(), "PRAGMA wal_checkpoint(TRUNCATE)");
    {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_GT(f.size(), 40000);
        // Bytes 12288 to 24575 are overwritten, which the size check above keeps within the file.
        // With the header whole it still looks like a store, so the damage has to be found by
        // looking further.
        f.seek(4096 * 3);   // a page in the middle, the header left as it is
        f.write(QByteArray(4096 * 3, '\x5a'));
    }
    const QByteArray damaged = digest(file());
    Store store;
    StoreProblem problem;
    ASSERT_TRUE(store.open(file(), Store::Access::ReadWrite, &problem)) << problem.detail.toStdString();
    // Opening succeeds and still reports a problem: the caller gets a new, empty store and learns
    // from problem.other where the old file went. The equal digest shows that it was moved as it
    // was.
    EXPECT_EQ(problem.kind, StoreProblem::SetAside);
    EXPECT_TRUE(problem.other.startsWith(file() + QStringLiteral(".damaged-"))) << problem.other.toStdString();
    EXPECT_EQ(digest(problem.other), damaged);
    EXPECT_TRUE(store.readings({}, 0, std::numeric_limits<qint64>::max()).empty());
    EXPECT_TRUE(store.write({lteReading(1000, -90, 337)}, {}, &problem));
    EXPECT_EQ(modeOf(file()), 0600);
}

TEST_F(StoreTest, ReadingsSummariesEventsAndUsageAcrossAReset) {
    Store store;
    StoreProblem problem;
    ASSERT_TRUE(store.open(file(), Store::Access::ReadWrite, &problem));
    // Three minutes, one reading a second; the counter grows 1000 a second and is reset to 0
    // in the middle of the second minute. The cell is PCI 337 for 40 s of the first minute.
    const qint64 t0 = QDateTime(QDate(2027, 1, 2), QTime(12, 0)).toMSecsSinceEpoch();
    std::vector<Reading> rs;
    qint64 counter = 5'000'000, grown = 0;
    for (int i = 0; i < 180; ++i) {
        // The first value after the reset is 0, so this step adds nothing. Of the 179 steps 178
        // grow by 1000, which makes 178000 down and 17800 up.
        if (i == 90) counter = 0;
        else if (i > 0) {
            counter += 1000;
            grown += 1000;
        }
        // The level goes through -100 to -91 six times a minute, which gives the minimum, the
        // maximum and the mean of -95.5 checked below.
        rs.push_back(lteReading(t0 + i * 1000, -100 + i % 10, i < 40 ? 337 : (i < 60 ? 120 : 337), counter));
    }
    const std::vector<Event> events = {Event{t0 + 40000, kDevice, EventKind::CellChanged, QStringLiteral("PCI 337"),
                                             QStringLiteral("PCI 120"), {}}};
    // In batches as the recorder writes them.
    for (size_t i = 0; i < rs.size(); i += 7) {
        const std::vector<Reading> batch(rs.begin() + long(i), rs.begin() + long(std::min(rs.size(), i + 7)));
        ASSERT_TRUE(store.write(batch, i == 0 ? events : std::vector<Event>{}, &problem));
    }
    // The last minute has no later reading to close it. A time well past its end lets it be
    // summarised too, giving three minutes and not two.
    ASSERT_TRUE(store.summariseUnfinished(t0 + 10 * 60000, &problem));

    const auto back = store.readings(kDevice, t0, t0 + 180000);
    ASSERT_EQ(back.size(), 180u);
    EXPECT_EQ(back[5].levels[Rsrp], -95);
    EXPECT_EQ(back[5].plmn, QStringLiteral("46001"));
    EXPECT_EQ(back[5].channelKind, ChannelKind::Earfcn);
    // A level that was never set comes back empty and not as 0.
    EXPECT_FALSE(back[5].levels[Rscp]);

    const auto minutes = store.minutes({}, t0, t0 + 180000);
    ASSERT_EQ(minutes.size(), 3u);
    EXPECT_EQ(minutes[0].readings, 60);
    EXPECT_EQ(minutes[0].min[Rsrp], -100);
    EXPECT_EQ(minutes[0].max[Rsrp], -91);
    EXPECT_DOUBLE_EQ(*minutes[0].mean[Rsrp], -95.5);
    EXPECT_EQ(minutes[0].pci, 337);   // served 40 s of the minute
    EXPECT_EQ(minutes[0].device, kDevice);

    const auto stored = store.events(kDevice, 0, t0 + 180000);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].kind, EventKind::CellChanged);
    EXPECT_EQ(stored[0].after, QStringLiteral("PCI 120"));

    const auto days = store.usageDays({}, QDate(2027, 1, 1), QDate(2027, 1, 3));
    ASSERT_EQ(days.size(), 1u);
    EXPECT_EQ(days[0].day, QDate(2027, 1, 2));
    EXPECT_EQ(days[0].down, grown);
    EXPECT_EQ(days[0].up, grown / 10);

    // A second connection writing the same device at once counts its traffic against the
    // newest stored reading, not twice.
    Store other;
    ASSERT_TRUE(other.open(file(), Store::Access::ReadWrite, &problem));
    // The newest stored counter is now 500 up, so the next write adds only 300 and the day ends at
    // 178000 + 800. Had the first store compared with its own last reading, it would have added
    // 800 to those 500.
    ASSERT_TRUE(other.write({lteReading(t0 + 180000, -90, 337, counter + 500)}, {}, &problem));
    ASSERT_TRUE(store.write({lteReading(t0 + 181000, -90, 337, counter + 800)}, {}, &problem));
    EXPECT_EQ(store.usageDays(kDevice, QDate(2027, 1, 2), QDate(2027, 1, 2)).at(0).down, grown + 800);
}

TEST_F(StoreTest, RetentionSummarisesThenDrops) {
    Store store;
    StoreProblem problem;
    ASSERT_TRUE(store.open(file(), Store::Access::ReadWrite, &problem));
    // A whole number of days since the epoch, so each group starts on a minute boundary and its
    // three readings share one minute.
    const qint64 day = 86400000, now = 400 * day;
    std::vector<Reading> rs;
    // With raw readings kept 7 days, the groups of 1 and 3 days stay, which is six readings. The
    // group of 390 days is past the 365 days for summaries, so its minute goes too, along with the
    // event of the same age.
    for (const qint64 age : {800 * 0 + 1, 3, 10, 200, 390})   // days old
        for (int i = 0; i < 3; ++i) rs.push_back(lteReading(now - age * day + i * 1000, -90, 337));
    // The ages run from newest to oldest, so the readings are put in time order before they are
    // written as one batch.
    std::sort(rs.begin(), rs.end(), [](const Reading &a, const Reading &b) { return a.utcMs < b.utcMs; });
    ASSERT_TRUE(store.write(rs, {Event{now - 390 * day, kDevice, EventKind::DeviceSilent, {}, {}, {}}}, &problem));
    Retention keep;
    keep.rawDays = 7;
    keep.summaryDays = 365;
    ASSERT_TRUE(store.applyRetention(now, keep, &problem));
    EXPECT_EQ(store.readings({}, 0, now).size(), 6u);                          // 1 and 3 days old
    EXPECT_EQ(store.minutes({}, 0, now).size(), 3u);   // 3, 10 and 200 days old (the newest minute is open)
    EXPECT_TRUE(store.events({}, 0, now).empty());

    // Over the size cap the oldest go first, the newest stay.
    keep.sizeCapBytes = 1;
    ASSERT_TRUE(store.applyRetention(now, keep, &problem));
    EXPECT_TRUE(store.readings({}, 0, now).empty());
    EXPECT_TRUE(store.minutes({}, 0, now).empty());
}

TEST_F(StoreTest, AnotherProcessHoldingTheFileDelaysWritingOnly) {
    Recorder recorder(file());
    recorder.setEnabled(true);
    recorder.setBatchIntervalMs(50);
    recorder.record(lteReading(1000, -90, 337));
    // Waiting for the first reading makes sure that the file exists with its tables before another
    // connection takes the lock.
    ASSERT_TRUE(recorder.waitWritten(10000));
    ASSERT_EQ(recorder.writtenCount(), 1);

    // Another program takes the write lock and keeps it.
    sqlite3 *holder = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file()).constData(), &holder), SQLITE_OK);
    // The open transaction keeps other connections from writing until the COMMIT below.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 50; ++i) recorder.record(lteReading(2000 + i * 1000, -90, 337));
    EXPECT_LT(timer.elapsed(), 1000);   // handing readings over never waits for the file
    // The wait is expected to run out, so its result is not used; the count staying at 1 is what
    // matters.
    recorder.waitWritten(300);
    EXPECT_EQ(recorder.writtenCount(), 1);
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    // Once it lets go, what waited is written.
    for (int i = 0; i < 200 && recorder.writtenCount() < 51; ++i) recorder.waitWritten(100);
    // One reading from before the lock and the fifty that waited: none is lost and none written
    // twice. A held lock is a delay and must not put the recorder in its failed state.
    EXPECT_EQ(recorder.writtenCount(), 51);
    EXPECT_FALSE(recorder.failed());
}

TEST_F(StoreTest, RecorderTellsAProblemOnceAndStops) {
    QDir().mkpath(folder());
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a store at all, but somebody's notes\n");
    f.close();
    const QByteArray before = digest(file());
    Recorder recorder(file());
    recorder.setEnabled(true);
    recorder.setBatchIntervalMs(20);
    QList<StoreProblem> told;
    QObject::connect(&recorder, &Recorder::problem, [&](const StoreProblem &p) { told << p; });
    int events = 0;
    QObject::connect(&recorder, &Recorder::eventDetected, [&](const Event &) { ++events; });
    for (int i = 0; i < 5; ++i) {
        // The PCI changes once, at the fourth reading, so there is one cell change to detect even
        // though nothing can be stored.
        Reading r = lteReading(1000 + i * 1000, -90, i < 3 ? 337 : 120);
        recorder.record(r);
        recorder.waitWritten(2000);
        // Runs the event loop, so signals that are queued for this thread reach the two counters;
        // the wait after the loop catches late ones.
        QCoreApplication::processEvents();
    }
    QTest::qWait(50);
    // Five readings were handed over, yet the problem is told once.
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0].kind, StoreProblem::NotAStore);
    EXPECT_EQ(told[0].path, file());
    EXPECT_TRUE(recorder.failed());
    EXPECT_EQ(events, 1);   // the cell change, recording or not
    EXPECT_EQ(digest(file()), before);
}

// A child records as fast as it can and is killed at a random moment; the file is whole every
// time and holds what was committed.
TEST_F(StoreTest, KilledWhileWritingTheFileStaysWhole) {
    for (int round = 0; round < 10; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Each child opens its own store after the fork, because a SQLite connection must not
            // be carried into a child process.
            Store store;
            StoreProblem problem;
            // _exit leaves without running the test program's own cleanup in the child. A normal
            // exit is not a signal, so the parent's check fails the round.
            if (!store.open(file(), Store::Access::ReadWrite, &problem)) ::_exit(3);
            // The loop has no end, so only the signal stops the child and it is nearly always
            // inside or between two writes when it comes.
            for (qint64 n = 0;; ++n) {
                std::vector<Reading> batch;
                // Each round starts 1000000 s after the one before, which keeps its times apart
                // from those that earlier rounds left in the same file.
                for (int i = 0; i < 20; ++i) batch.push_back(lteReading((round * 1000000 + n * 20 + i) * 1000, -90, 337, n));
                store.write(batch, {Event{(round * 1000000 + n * 20) * 1000, kDevice, EventKind::CellChanged, {}, {}, {}}}, &problem);
            }
        }
        QTest::qWait(int(QRandomGenerator::global()->bounded(30, 300)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Being ended by the signal proves that the child was still running, and had not given up
        // on opening the store.
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;
        // The new connection first recovers what the killed child left in the WAL, then checks the
        // whole database.
        EXPECT_EQ(query(file(), "PRAGMA integrity_check"), QStringLiteral("ok")) << "round " << round;
    }
    Store store;
    StoreProblem problem;
    ASSERT_TRUE(store.open(file(), Store::Access::ReadWrite, &problem));
    // No problem at all may be reported: a store set aside would open as well, but as a new and
    // empty one.
    EXPECT_FALSE(problem);
    EXPECT_GT(store.readings({}, 0, std::numeric_limits<qint64>::max()).size(), 0u);
}
