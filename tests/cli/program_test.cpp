// The real brelin-cli program: the password never on its command line, SIGINT and SIGTERM
// ending a watch cleanly, exit statuses through main.
#include "support/fixtures.h"
#include "support/testing.h"
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The program's environment: no session bus or display (the keyring stays out of reach),
// the password as given.
QProcessEnvironment environment(const std::optional<QString> &password) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY", "BRELIN_PASSWORD"})
        env.remove(QLatin1String(name));
    if (password) env.insert(QStringLiteral("BRELIN_PASSWORD"), *password);
    return env;
}

// Waits until the process has written `lines` whole lines to stdout.
QByteArray waitForLines(QProcess &p, int lines, int timeoutMs = 10000) {
    QByteArray out;
    QElapsedTimer t;
    t.start();
    while (out.count('\n') < lines && t.elapsed() < timeoutMs) {
        if (!p.waitForReadyRead(200) && p.state() != QProcess::Running) break;
        out += p.readAllStandardOutput();
    }
    return out;
}

} // namespace

// A watch as a script or a service runs it: the password from the environment or standard
// input, never in /proc/<pid>/cmdline; SIGINT and SIGTERM end it with 0 and whole lines, also
// while it waits for the device.
TEST(CliProgram, WatchEndsCleanlyAndKeepsThePasswordOffItsCommandLine) {
    const QString secret = QStringLiteral("cmdline-secret-7");
    sim::Options o;
    o.adminPassword = secret;
    o.drift = false;
    const auto sim = startSim(o);
    struct Case {
        const char *name;
        bool viaStdin;
        int signal;
        int signalDelayMs;   // the device's delay on the signal document
    };
    for (const Case &c : std::initializer_list<Case>{{"environment, SIGTERM", false, SIGTERM, 0},
                                                     {"stdin, SIGINT", true, SIGINT, 0},
                                                     {"SIGTERM while the device is silent", false, SIGTERM, 3000}}) {
        sim->clearFaults();
        QProcess p;
        p.setProcessEnvironment(environment(c.viaStdin ? std::nullopt : std::optional<QString>(secret)));
        QStringList args{QStringLiteral("--device"), sim->baseUrl(), QStringLiteral("--json")};
        if (c.viaStdin) args << QStringLiteral("--password-stdin");
        args << QStringLiteral("watch") << QStringLiteral("--interval") << QStringLiteral("0.2");
        p.start(QStringLiteral(BRELIN_CLI_EXE), args);
        ASSERT_TRUE(p.waitForStarted()) << c.name;
        if (c.viaStdin) {
            p.write(secret.toUtf8() + '\n');
            p.closeWriteChannel();
        }
        QByteArray out = waitForLines(p, 2);
        ASSERT_GE(out.count('\n'), 2) << c.name << ": " << p.readAllStandardError().constData();

        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(p.processId()));
        ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
        const QByteArray argv = cmdline.readAll();
        EXPECT_TRUE(argv.contains("watch")) << c.name;
        EXPECT_FALSE(argv.contains(secret.toUtf8())) << c.name;
        QFile maps(QStringLiteral("/proc/%1/maps").arg(p.processId()));
        ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        EXPECT_TRUE(mapped.contains("libQt6Network")) << c.name;
        EXPECT_FALSE(mapped.contains("libQt6Widgets") || mapped.contains("libQt6Gui")) << "no widgets in brelin-cli";

        if (c.signalDelayMs) {
            sim::Fault slow;
            slow.delayMs = c.signalDelayMs;
            sim->setFault(QStringLiteral("/api/device/signal"), slow);
            QTest::qWait(500);   // the next reading waits for the device
        }
        ::kill(pid_t(p.processId()), c.signal);
        ASSERT_TRUE(p.waitForFinished(c.signalDelayMs ? 1500 : 5000)) << c.name << ": did not end";
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << c.name;
        EXPECT_EQ(p.exitCode(), 0) << c.name << p.readAllStandardError().constData();
        out += p.readAllStandardOutput();
        EXPECT_TRUE(out.endsWith('\n')) << c.name;
        for (const QByteArray &line : out.split('\n')) {
            if (line.isEmpty()) continue;
            EXPECT_EQ(QJsonDocument::fromJson(line).object().value(QStringLiteral("rsrp_dbm")).toInt(), -95)
                << c.name << ": " << line.constData();
        }
    }
}

// Outside watch an interrupt ends the program as interrupted, never as done.
TEST(CliProgram, ExitStatusesOfTheProgram) {
    const auto sim = startSim();
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    struct Case {
        QStringList args;
        int exit;
    };
    for (const Case &c : std::initializer_list<Case>{
             {{"--device", sim->baseUrl(), "--json", "signal"}, 0},
             {{"--device", QStringLiteral("http://127.0.0.1:%1").arg(closedPort), "signal"}, 1},
             {{"--device", sim->baseUrl(), "signal", "--bogus"}, 2},
             {{"reboot", "--help"}, 0}}) {
        QProcess p;
        p.setProcessEnvironment(environment(QStringLiteral("admin")));
        p.start(QStringLiteral(BRELIN_CLI_EXE), c.args);
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), c.exit) << c.args.join(u' ').toStdString() << p.readAllStandardError().constData();
    }

    sim::Fault slow;
    slow.delayMs = 5000;
    sim->setFault(QStringLiteral("/api/device/signal"), slow);
    QProcess p;
    p.setProcessEnvironment(environment(QStringLiteral("admin")));
    p.start(QStringLiteral(BRELIN_CLI_EXE), {QStringLiteral("--device"), sim->baseUrl(), QStringLiteral("signal")});
    ASSERT_TRUE(p.waitForStarted());
    QTest::qWait(700);
    ::kill(pid_t(p.processId()), SIGINT);
    ASSERT_TRUE(p.waitForFinished(3000));
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit) << "ended by its signal";
    EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
}

// Before a watch's loop runs nothing holds the program: a FIFO as its log is refused at once
// (no wait for a reader), and SIGINT or SIGTERM end it even while it is held in a system call
// (here: reading the password from a standard input that never sends it).
TEST(CliProgram, NothingHoldsAWatchBeforeItsLoop) {
    const auto sim = startSim();
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("f.csv"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    {
        QProcess p;
        p.setProcessEnvironment(environment(QStringLiteral("admin")));
        p.start(QStringLiteral(BRELIN_CLI_EXE), {QStringLiteral("--device"), sim->baseUrl(), QStringLiteral("watch"),
                                                 QStringLiteral("--csv"), fifo});
        ASSERT_TRUE(p.waitForStarted());
        const bool ended = p.waitForFinished(5000);
        if (!ended) p.kill(), p.waitForFinished();
        ASSERT_TRUE(ended) << "held by the FIFO";
        EXPECT_EQ(p.exitCode(), 2);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_TRUE(err.startsWith(QStringLiteral("brelin-cli: cannot write the CSV log ") + fifo)) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral(": this is not a regular file"))) << err.toStdString();   // in English
    }
    for (const int signal : {SIGINT, SIGTERM}) {
        QProcess p;
        p.setProcessEnvironment(environment(std::nullopt));
        p.start(QStringLiteral(BRELIN_CLI_EXE), {QStringLiteral("--device"), sim->baseUrl(),
                                                 QStringLiteral("--password-stdin"), QStringLiteral("watch")});
        ASSERT_TRUE(p.waitForStarted());
        QTest::qWait(500);   // reading standard input, which stays open
        ::kill(pid_t(p.processId()), signal);
        const bool ended = p.waitForFinished(3000);
        if (!ended) p.kill(), p.waitForFinished();
        EXPECT_TRUE(ended) << "signal " << signal << " did not end it";
        EXPECT_EQ(p.exitStatus(), QProcess::CrashExit) << "ended by its signal";
        EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
    }
}
