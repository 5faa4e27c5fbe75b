// The built program: one instance per user, a stale lock taken over; and the password store
// where no keyring can be reached (this test program never sees a session bus).
#include "app/instancelock.h"
#include "support/fixtures.h"
#include "api/http.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Nothing in this test program may reach the user's session bus (and so the user's keyring).
class NoSessionBus : public ::testing::Environment {
public:
    void SetUp() override {
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/brelin-test-no-bus");
    }
};
const auto *const kNoSessionBus = ::testing::AddGlobalTestEnvironment(new NoSessionBus);

class Instances : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        runtime = dir.filePath(QStringLiteral("runtime"));
        ASSERT_TRUE(QDir().mkpath(runtime));
        ::chmod(runtime.toLocal8Bit().constData(), 0700);
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   QStringLiteral("unix:path=/nonexistent/brelin-test-no-bus"));
    }
    void TearDown() override {
        for (auto &p : running) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(10000);
            }
        }
    }
    QProcess *start() {
        running.push_back(std::make_unique<QProcess>());
        QProcess *p = running.back().get();
        p->setProcessEnvironment(env);
        // A closed loopback port; start-up contacts nothing anyway.
        p->start(QStringLiteral(BRELIN_MONITOR_EXE),
                 {QStringLiteral("--device"), QStringLiteral("http://127.0.0.1:1")});
        EXPECT_TRUE(p->waitForStarted(10000));
        return p;
    }
    // The lock names the process that holds it on its first line.
    bool holdsLock(const QProcess *p) const {
        QFile f(runtime + QStringLiteral("/brelin-monitor.lock"));
        return f.open(QIODevice::ReadOnly) && f.readLine().trimmed().toLongLong() == p->processId();
    }
    bool waitForLock(const QProcess *p) {
        return QTest::qWaitFor([&] { return holdsLock(p) || p->state() == QProcess::NotRunning; },
                               30000) && holdsLock(p);
    }

    QTemporaryDir dir;
    QString runtime;
    QProcessEnvironment env;
    std::vector<std::unique_ptr<QProcess>> running;
};

} // namespace

TEST_F(Instances, SecondStartEndsSilentlyAndAStaleLockIsTakenOver) {
    QProcess *first = start();
    ASSERT_TRUE(waitForLock(first)) << first->readAllStandardError().toStdString();

    QProcess *second = start();
    ASSERT_TRUE(second->waitForFinished(30000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(second->readAllStandardOutput().isEmpty());
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_TRUE(holdsLock(first));

    first->kill();   // SIGKILL: the lock file stays behind
    ASSERT_TRUE(first->waitForFinished(10000));
    ASSERT_TRUE(QFile::exists(runtime + QStringLiteral("/brelin-monitor.lock")));

    QProcess *third = start();
    EXPECT_TRUE(waitForLock(third)) << third->readAllStandardError().toStdString();
    EXPECT_EQ(third->state(), QProcess::Running);
}

TEST_F(Instances, ALockThatIsNotAnotherInstanceIsToldAndTheToolStarts) {
    // Something that is no lock file stands where the lock goes.
    ASSERT_TRUE(QDir().mkpath(runtime + QStringLiteral("/brelin-monitor.lock")));
    QProcess *p = start();
    EXPECT_FALSE(p->waitForFinished(1500));   // still running: it started anyway
    EXPECT_EQ(p->state(), QProcess::Running);
    const QByteArray err = p->readAllStandardError();
    EXPECT_TRUE(err.contains("single-instance lock")) << err.toStdString();
}

// Without a usable runtime folder the lock goes to a private folder of the user's cache, never
// to "/"; with neither, the tool starts without it and says so.
TEST_F(Instances, WithoutARuntimeFolderTheLockStaysInTheUsersOwnFolders) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a folder of another user";
    // Qt's runtime folder without XDG_RUNTIME_DIR, made unusable: another user owns it.
    const passwd *me = ::getpwuid(::geteuid());
    ASSERT_NE(me, nullptr);
    const QString foreign = dir.filePath(QStringLiteral("runtime-") + QString::fromLocal8Bit(me->pw_name));
    ASSERT_TRUE(QDir().mkpath(foreign));
    ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.remove(QStringLiteral("XDG_CACHE_HOME"));
    env.insert(QStringLiteral("TMPDIR"), dir.path());
    const QString rootLock = QStringLiteral("/brelin-monitor.lock");
    auto holds = [](const QString &path, const QProcess *p) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) && f.readLine().trimmed().toLongLong() == p->processId();
    };

    const QString cacheLock = dir.filePath(QStringLiteral(".cache/brelin-monitor/brelin-monitor.lock"));
    QProcess *p = start();
    const bool locked = QTest::qWaitFor([&] { return holds(cacheLock, p) || holds(rootLock, p); }, 30000);
    const bool inRoot = holds(rootLock, p);
    if (inRoot) QFile::remove(rootLock);   // what the old start left in "/"
    EXPECT_TRUE(locked);
    EXPECT_FALSE(inRoot) << "the lock went to /";
    EXPECT_TRUE(holds(cacheLock, p));
    EXPECT_EQ(QFileInfo(QFileInfo(cacheLock).path()).permissions() & 0x0077, 0) << "the folder is private";
    QProcess *second = start();   // the fallback lock works as one
    const bool secondEnded = second->waitForFinished(inRoot ? 3000 : 30000);
    if (holds(rootLock, second)) QFile::remove(rootLock);
    EXPECT_TRUE(secondEnded);
    EXPECT_EQ(second->exitCode(), 0);
    p->kill();
    p->waitForFinished(10000);

    // No cache folder can be made either (a file stands where it goes): no lock, a notice.
    QDir(dir.filePath(QStringLiteral(".cache"))).removeRecursively();
    QFile blocker(dir.filePath(QStringLiteral(".cache")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QProcess *unlocked = start();
    EXPECT_FALSE(unlocked->waitForFinished(1500));   // it started anyway
    const QByteArray err = unlocked->readAllStandardError();
    EXPECT_TRUE(err.contains("starting without it")) << err.toStdString();
    const bool inRootAgain = holds(rootLock, unlocked);
    if (inRootAgain) QFile::remove(rootLock);
    EXPECT_FALSE(inRootAgain) << "the lock went to /";
}

// The lock's folder: the runtime folder when it is a private one of the user's, else the
// fallback made private; nothing rather than "/" or a folder others may write to.
TEST(LockFolder, RuntimeFolderElseAPrivateFallback) {
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("runtime"));
    ASSERT_TRUE(QDir().mkpath(good));
    ::chmod(QFile::encodeName(good).constData(), 0700);
    const QString shared = dir.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(shared));
    ::chmod(QFile::encodeName(shared).constData(), 0777);
    const QString loose = dir.filePath(QStringLiteral("loose"));   // the user's own, too open
    ASSERT_TRUE(QDir().mkpath(loose));
    ::chmod(QFile::encodeName(loose).constData(), 0777);
    QFile file(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString fresh = dir.filePath(QStringLiteral("cache/brelin-monitor"));
    struct Case {
        const char *what;
        QString runtime, fallback, expected;
    } const cases[] = {
        {"a private runtime folder", good, fresh, good},
        {"no runtime folder: the fallback, made", QString(), fresh, fresh},
        {"\"/\" is no folder for it", QStringLiteral("/"), fresh, fresh},
        {"a runtime folder others may write to", shared, fresh, fresh},
        {"a relative runtime folder", QStringLiteral("runtime"), fresh, fresh},
        {"the user's own fallback, made private", QString(), loose, loose},
        {"neither", QString(), QString(), QString()},
        {"the fallback \"/\"", QString(), QStringLiteral("/"), QString()},
        {"a fallback below a file", QString(), dir.filePath(QStringLiteral("file/x")), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(instance::lockFolder(c.runtime, c.fallback), c.expected);
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(QFileInfo(c.expected).permissions() & 0x0022, 0);   // no one else writes there
        }
    }
}

TEST_F(Instances, AWrongDeviceAddressEndsTheStartWithStatusTwo) {
    for (const char *bad : {"ftp://192.0.2.1", "http://user:pw@127.0.0.1", "http://127.0.0.1/x",
                            "http://127.0.0.1:99999", "127.0.0.1"}) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(BRELIN_MONITOR_EXE), {QStringLiteral("--device"), QLatin1String(bad)});
        ASSERT_TRUE(p.waitForFinished(30000)) << bad;
        EXPECT_EQ(p.exitCode(), 2) << bad;
        const QByteArray err = p.readAllStandardError();
        EXPECT_TRUE(err.startsWith("brelin-monitor: --device: ")) << err.toStdString();
        EXPECT_FALSE(err.contains("pw@")) << err.toStdString();   // a password is never echoed
    }
}

// ---- the password store without a keyring ---------------------------------------------------

TEST(KeyringMissing, WindowOpensAndTellsOnce) {
    QTemporaryDir legacy;
    {
        QFile f(legacy.filePath(QStringLiteral("password.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old-pw\r\n");
    }
    KeyringPasswordStore store(nullptr, QStringLiteral("brelin-monitor-test"), legacy.path());
    QueuedPrompter prompter;
    Form1Options o;
    o.passwordStore = &store;
    o.prompter = &prompter;
    Form1 form(o);
    QObject::connect(&form, &Form1::closed, [] { api::allowRequests(); });   // the test program goes on, and so do its requests
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The keyring is asked once the window has been painted; the notice follows its answer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !prompter.notices.empty(); }, 3000));
    QCoreApplication::processEvents();
    EXPECT_EQ(child<QLineEdit>(form, "txtPassword")->text(), QStringLiteral("old-pw"));   // the legacy file still counts
    ASSERT_EQ(prompter.notices.size(), 1);
    EXPECT_FALSE(prompter.notices.front().contains(QStringLiteral("old-pw")));

    // The box goes on working; no further notices while typing.
    QTest::keyClicks(child<QLineEdit>(form, "txtPassword"), QStringLiteral("xyz"));
    store.flush(2000);
    QCoreApplication::processEvents();
    EXPECT_EQ(child<QLineEdit>(form, "txtPassword")->text(), QStringLiteral("old-pwxyz"));
    EXPECT_EQ(prompter.notices.size(), 1);
    EXPECT_EQ(store.load(), std::optional<QString>(QStringLiteral("old-pw")));   // nothing written
}

// ---- the legacy file ------------------------------------------------------------------------

TEST(LegacyPasswordFile, FirstLineDecodedFromCodePage936) {
    struct Case { const char *what; QByteArray content; std::optional<QString> expected; };
    const Case cases[] = {
        {"CRLF, Chinese", QByteArray("\xC3\xDC\xC2\xEB" "ab 1\r\nsecond\r\n"), QStringLiteral("密码ab 1")},
        {"LF", QByteArray("pw\nx"), QStringLiteral("pw")},
        {"no line end", QByteArray(" pw "), QStringLiteral(" pw ")},
        {"empty file", QByteArray(), std::nullopt},
        {"empty first line", QByteArray("\r\npw\r\n"), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("password.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        f.close();
        EXPECT_EQ(readLegacyPasswordFile(dir.path()), c.expected);
    }
    QTemporaryDir none;
    EXPECT_EQ(readLegacyPasswordFile(none.path()), std::nullopt);
    QTemporaryDir unreadable;   // a folder in the file's place cannot be read (even as root)
    ASSERT_TRUE(QDir(unreadable.path()).mkdir(QStringLiteral("password.txt")));
    EXPECT_EQ(readLegacyPasswordFile(unreadable.path()), std::nullopt);
}
