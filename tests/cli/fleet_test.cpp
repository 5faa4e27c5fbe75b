// serve and mqtt as users run them: the real brelin-cli in front of simulated devices, a real
// Prometheus (promtool, and a server scraping it), a real mosquitto broker and subscriber,
// all on loopback ports the test picks. The passwords never show.
#include "support/fixtures.h"
#include "support/testing.h"
#include "api/text.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

const QString kPasswordA = QStringLiteral("fleet-secret-a7");
const QString kPasswordB = QStringLiteral("fleet-secret-b9");
const QString kBrokerPassword = QStringLiteral("broker-secret-c3");
// The sensors announced for a device with a battery.
constexpr int kSensorCount = 18;

// A program setup.sh installs: always there in CI; on a developer machine without it the test
// is skipped, loudly.
#define REQUIRE_PROGRAM(var, name)                                                                       \
    const QString var = QStandardPaths::findExecutable(QStringLiteral(name), {"/usr/sbin", "/usr/bin", "/sbin"}); \
    if (var.isEmpty()) {                                                                                 \
        std::fprintf(stderr, "\n*** %s is not installed: run setup.sh. SKIPPING. ***\n\n", name);        \
        GTEST_SKIP() << name << " is not installed (setup.sh installs it)";                              \
    }

// Port 0 makes the system choose. The listening socket closes on return, so the number suits a
// server that is started next, and equally a device address where nobody answers. The port is not
// reserved for the caller.
quint16 freePort() {
    QTcpServer s;
    EXPECT_TRUE(s.listen(QHostAddress::LocalHost, 0));
    return s.serverPort();
}

// A started program, ended (killed) with the test.
struct Program {
    QProcess process;
    // Everything waitForErr has read so far. It is never cleared, so a later call can still match
    // earlier text, and failed assertions can print it.
    QByteArray err;
    // Waits after the kill, so the process has ended before its QProcess is destroyed, and its
    // port is free for the next test.
    ~Program() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    // Waits for standard error to match; the match's first group.
    QString waitForErr(const QRegularExpression &re, int timeoutMs = 15000) {
        // The collected text is tested before any waiting, so a line that came earlier matches at
        // once. A time-out or an ended process gives an empty string. Callers tell success by a
        // non-empty result, so the pattern needs a group that captures something.
        QElapsedTimer t;
        t.start();
        for (;;) {
            const QRegularExpressionMatch m = re.match(QString::fromUtf8(err));
            if (m.hasMatch()) return m.captured(1);
            if (t.elapsed() > timeoutMs || process.state() == QProcess::NotRunning) return {};
            process.waitForReadyRead(100);
            err += process.readAllStandardError();
        }
    }
};

// brelin-cli's environment: no session bus (no keyring), nothing of the test's passwords unless given.
QProcessEnvironment cliEnvironment(const QList<QPair<QString, QString>> &add = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY", "BRELIN_PASSWORD", "BRELIN_DEVICE"})
        env.remove(QLatin1String(name));
    // Additions come after the removals, so a caller can put back a variable that was just taken
    // out.
    for (const auto &[name, value] : add) env.insert(name, value);
    return env;
}

// Writes the text as the first line and sets mode 0600, because the tool refuses a password file
// that group or others can access.
QString privateFile(const QTemporaryDir &dir, const char *name, const QString &text) {
    const QString path = dir.filePath(QLatin1String(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8() + '\n');
    f.close();
    ::chmod(QFile::encodeName(path).constData(), 0600);
    return path;
}

// Starts `brelin-cli serve` on a free loopback port; its base URL, or empty.
QString startServe(Program &p, const QStringList &args, const QProcessEnvironment &env) {
    p.process.setProcessEnvironment(env);
    p.process.start(QStringLiteral(BRELIN_CLI_EXE),
                    QStringList{QStringLiteral("serve"), QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")} + args);
    if (!p.process.waitForStarted(10000)) return {};
    // The tool was told to listen on port 0, so the port actually chosen is known only from this
    // line. Seeing it also means that the server is ready.
    const QString port = p.waitForErr(QRegularExpression(QStringLiteral("serving http://127\\.0\\.0\\.1:(\\d+)/metrics")));
    // Host and port without a scheme: the form that httpGet takes apart again and that Prometheus
    // expects as a target.
    return port.isEmpty() ? QString() : QStringLiteral("127.0.0.1:") + port;
}

// A status of 0 stands for no usable answer: no connection, or headers that never ended.
struct HttpAnswer {
    int status = 0;
    QByteArray body;
};

// One GET on a connection of its own, read until the server closes it.
HttpAnswer httpGet(const QString &hostPort, const QByteArray &target) {
    HttpAnswer a;
    const qsizetype colon = hostPort.lastIndexOf(u':');
    QTcpSocket s;
    s.connectToHost(hostPort.left(colon), quint16(hostPort.mid(colon + 1).toUInt()));
    if (!s.waitForConnected(5000)) return a;
    // Asking the server to close the connection makes its end the end of the body, so no length
    // has to be parsed.
    s.write("GET " + target + " HTTP/1.1\r\nHost: " + hostPort.toLatin1() + "\r\nConnection: close\r\n\r\n");
    QByteArray in;
    while (s.state() == QAbstractSocket::ConnectedState && s.waitForReadyRead(30000)) in += s.readAll();
    in += s.readAll();
    const qsizetype end = in.indexOf("\r\n\r\n");
    if (end < 0) return a;
    // The status line "HTTP/1.1 200 OK" splits into three parts and the second is the number. A
    // line that is too short gives 0, since value() returns an empty item there.
    const QList<QByteArray> line = in.left(in.indexOf("\r\n")).split(' ');
    a.status = line.value(1).toInt();
    a.body = in.mid(end + 4);
    return a;
}

// The sample value of a metric line, e.g. "brelin_up{device=\"a\"}".
std::optional<QString> sample(const QByteArray &metrics, const QString &series) {
    // The space after the series keeps a longer name with the same beginning from matching. A
    // missing series gives no value, which differs from a sample of "0".
    for (const QString &line : QString::fromUtf8(metrics).split(u'\n'))
        if (line.startsWith(series + u' ')) return line.mid(series.size() + 1);
    return std::nullopt;
}

// Reads a file such as cmdline or environ of the running process. The result is empty once the
// process is gone, so a check that a secret is absent has to run while it is alive.
QByteArray procFile(const QProcess &p, const char *name) {
    QFile f(QStringLiteral("/proc/%1/%2").arg(p.processId()).arg(QLatin1String(name)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A simulated device whose values stay put, as the tests compare exact numbers. Without an rsrp
// the profile keeps its own signal value.
std::unique_ptr<sim::Device> stillSim(sim::Profile profile, const QString &password, const char *rsrp) {
    sim::Options o;
    o.drift = false;
    o.profile = profile;
    o.adminPassword = password;
    auto sim = startSim(o);
    if (rsrp) sim->setElement(QStringLiteral("/api/device/signal"), "rsrp", rsrp);
    return sim;
}

// A Prometheus server in `dir` scraping `target` every second; its address, or empty.
QString startPrometheus(Program &prometheus, const QString &exe, const QTemporaryDir &dir, const QString &target) {
    const QString config = dir.filePath(QStringLiteral("prometheus.yml"));
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write("global:\n  scrape_interval: 1s\n  scrape_timeout: 1s\nscrape_configs:\n  - job_name: brelin\n"
            "    static_configs:\n      - targets: ['" + target.toLatin1() + "']\n");
    f.close();
    const QString web = QStringLiteral("127.0.0.1:%1").arg(freePort());
    prometheus.process.setWorkingDirectory(dir.path());
    prometheus.process.start(exe, {"--config.file=" + config, "--storage.tsdb.path=" + dir.filePath("data"),
                                   "--web.listen-address=" + web, "--log.level=warn"});
    return prometheus.process.waitForStarted(10000) ? web : QString();
}

// The result of an instant query of Prometheus' API.
QJsonArray queryResult(const QString &web, const QString &expression) {
    return QJsonDocument::fromJson(httpGet(web, "/api/v1/query?query=" + QUrl::toPercentEncoding(expression)).body)
        .object().value(QStringLiteral("data")).toObject().value(QStringLiteral("result")).toArray();
}

} // namespace

// Two devices and a closed port behind serve: each live device reports what its signal
// document says, the dead one brelin_up 0; promtool accepts the text; no password anywhere.
TEST(CliServe, MetricsOfTwoDevicesAndADeadOne) {
    // Has to stand directly in the test body, since skipping works by returning from the function;
    // it comes first so that no device is started in vain.
    REQUIRE_PROGRAM(promtool, "promtool");
    const auto a = stillSim(sim::Profile::Lte, kPasswordA, "-97dBm");
    // The device answers in XML, so this is the text ">=-103dBm", a bound instead of a plain
    // number. It has to come out as -103.
    const auto b = stillSim(sim::Profile::Lte, kPasswordB, "&gt;=-103dBm");
    const QString dead = QStringLiteral("http://127.0.0.1:%1").arg(freePort());
    QTemporaryDir dir;
    const QString fileA = privateFile(dir, "a.pw", kPasswordA);

    Program serve;
    // The password of a comes from a file and that of b from its variable, so one run covers both
    // ways. The dead device gets none.
    const QString at = startServe(serve,
                                  {"--device", "a=" + a->baseUrl(), "--device", "b=" + b->baseUrl(), "--device",
                                   "dead=" + dead, "--password-file", "a=" + fileA, "--timeout", "3000"},
                                  cliEnvironment({{"BRELIN_PASSWORD_b", kPasswordB}}));
    ASSERT_FALSE(at.isEmpty()) << serve.err.constData();

    for (int scrape = 0; scrape < 2; ++scrape) {   // the second on the sessions of the first
        SCOPED_TRACE(scrape);
        const HttpAnswer m = httpGet(at, "/metrics");
        ASSERT_EQ(m.status, 200);
        EXPECT_EQ(sample(m.body, QStringLiteral("brelin_up{device=\"a\"}")), QStringLiteral("1")) << m.body.constData();
        EXPECT_EQ(sample(m.body, QStringLiteral("brelin_up{device=\"b\"}")), QStringLiteral("1"));
        EXPECT_EQ(sample(m.body, QStringLiteral("brelin_up{device=\"dead\"}")), QStringLiteral("0"));
        EXPECT_EQ(sample(m.body, QStringLiteral("brelin_signal_rsrp_dbm{device=\"a\"}")), QStringLiteral("-97"));
        EXPECT_EQ(sample(m.body, QStringLiteral("brelin_signal_rsrp_dbm{device=\"b\"}")), QStringLiteral("-103"));
        EXPECT_FALSE(m.body.contains("device=\"dead\"}") && m.body.contains("rsrp_dbm{device=\"dead\""));
        for (const QString &secret : {kPasswordA, kPasswordB}) EXPECT_FALSE(m.body.contains(secret.toUtf8()));
        EXPECT_FALSE(m.body.contains("SessionID")) << "no session id";

        QProcess check;
        check.start(promtool, {QStringLiteral("check"), QStringLiteral("metrics")});
        ASSERT_TRUE(check.waitForStarted());
        check.write(m.body);
        // promtool reads the metrics from standard input up to its end; with the channel left open
        // it would wait for more until the time-out.
        check.closeWriteChannel();
        ASSERT_TRUE(check.waitForFinished(30000));
        EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().constData()
                                       << check.readAllStandardError().constData() << m.body.constData();
    }
    // Each device logged in once, with its own session, though all share a host.
    EXPECT_EQ(testing_support::countOf(a->requests(), "POST", QStringLiteral("/api/user/login")), 1);
    EXPECT_EQ(testing_support::countOf(b->requests(), "POST", QStringLiteral("/api/user/login")), 1);

    EXPECT_EQ(httpGet(at, "/other").status, 404);
    // Only the password of a is looked for: it was passed as a file, so neither the command line
    // nor the environment may hold it. The one of b was put into the environment by the test
    // itself.
    EXPECT_FALSE(procFile(serve.process, "cmdline").contains(kPasswordA.toUtf8()));
    EXPECT_FALSE(procFile(serve.process, "environ").contains(kPasswordA.toUtf8()));
    EXPECT_FALSE(serve.err.contains(kPasswordA.toUtf8()));
}

// A wrong password: the device refuses the login, and is not asked again at every scrape (a
// device locks its administrator out after a few wrong passwords).
TEST(CliServe, AFailedLoginIsNotRepeatedAtEveryScrape) {
    const auto device = stillSim(sim::Profile::Lte, kPasswordA, nullptr);
    Program serve;
    const QString at = startServe(serve, {"--device", "home=" + device->baseUrl()},
                                  cliEnvironment({{"BRELIN_PASSWORD_home", "not-the-password"}}));
    ASSERT_FALSE(at.isEmpty()) << serve.err.constData();
    // Each scrape still gets an answer with brelin_up 0, but the login count below stays at 1: the
    // second and third scrape reuse the failure of the first.
    for (int scrape = 0; scrape < 3; ++scrape) {
        const HttpAnswer m = httpGet(at, "/metrics");
        EXPECT_EQ(sample(m.body, QStringLiteral("brelin_up{device=\"home\"}")), QStringLiteral("0")) << m.body.constData();
    }
    EXPECT_EQ(testing_support::countOf(device->requests(), "POST", QStringLiteral("/api/user/login")), 1);
    // The reason is in a group because waitForErr returns the group, and an empty return means no
    // match.
    EXPECT_FALSE(serve.waitForErr(QRegularExpression(QStringLiteral("home .*: (login failed)"))).isEmpty())
        << serve.err.constData();
}

// Devices that never answer cost their time-out together, not one after another. The time
// is printed: the measure of a scrape with silent devices.
TEST(CliServe, SilentDevicesAreWaitedForTogether) {
    std::vector<std::unique_ptr<sim::Device>> silent;
    QStringList args{"--timeout", "1500"};
    for (const char *name : {"s1", "s2", "s3"}) {
        silent.push_back(stillSim(sim::Profile::Lte, QStringLiteral("admin"), nullptr));
        // The fault covers the signal document alone, so the time-out strikes at the reading of a
        // value and not at the connection.
        sim::Fault never;
        never.never = true;
        silent.back()->setFault(QStringLiteral("/api/device/signal"), never);
        args << "--device" << QLatin1String(name) + QStringLiteral("=") + silent.back()->baseUrl();
    }
    const auto live = stillSim(sim::Profile::Lte, QStringLiteral("admin"), "-91dBm");
    args << "--device" << "live=" + live->baseUrl();
    Program serve;
    const QString at = startServe(serve, args,
                                  cliEnvironment({{"BRELIN_PASSWORD_live", "admin"}, {"BRELIN_PASSWORD_s1", "admin"},
                                                  {"BRELIN_PASSWORD_s2", "admin"}, {"BRELIN_PASSWORD_s3", "admin"}}));
    ASSERT_FALSE(at.isEmpty()) << serve.err.constData();
    // This is the first scrape, so the measured time includes the logins as well as the waiting.
    QElapsedTimer t;
    t.start();
    const HttpAnswer m = httpGet(at, "/metrics");
    const qint64 ms = t.elapsed();
    std::printf("scrape with three silent devices (time-out 1500 ms): %lld ms\n", static_cast<long long>(ms));
    ASSERT_EQ(m.status, 200);
    EXPECT_EQ(sample(m.body, QStringLiteral("brelin_up{device=\"s1\"}")), QStringLiteral("0"));
    EXPECT_EQ(sample(m.body, QStringLiteral("brelin_up{device=\"s3\"}")), QStringLiteral("0"));
    EXPECT_EQ(sample(m.body, QStringLiteral("brelin_signal_rsrp_dbm{device=\"live\"}")), QStringLiteral("-91"));
    // One after another they would take three time-outs (4.5 s).
    EXPECT_LT(ms, 4000) << "the silent devices were waited for in turn";
}

// A real Prometheus server scrapes serve in front of two devices; the value comes back
// through its query API.
TEST(CliServe, PrometheusScrapesIt) {
    REQUIRE_PROGRAM(prometheusExe, "prometheus");
    const auto a = stillSim(sim::Profile::Lte, kPasswordA, "-97dBm");
    const auto b = stillSim(sim::Profile::Umts, kPasswordB, nullptr);
    QTemporaryDir dir;
    Program serve;
    const QString at = startServe(serve, {"--device", "a=" + a->baseUrl(), "--device", "b=" + b->baseUrl()},
                                  cliEnvironment({{"BRELIN_PASSWORD_a", kPasswordA}, {"BRELIN_PASSWORD_b", kPasswordB}}));
    ASSERT_FALSE(at.isEmpty()) << serve.err.constData();

    Program prometheus;
    const QString web = startPrometheus(prometheus, prometheusExe, dir, at);
    ASSERT_FALSE(web.isEmpty());

    const QByteArray query = "/api/v1/query?query=" + QUrl::toPercentEncoding(QStringLiteral("brelin_signal_rsrp_dbm{device=\"a\"}"));
    QString value;
    QElapsedTimer t;
    t.start();
    while (value.isEmpty() && t.elapsed() < 60000 && prometheus.process.state() == QProcess::Running) {
        const QJsonArray result = QJsonDocument::fromJson(httpGet(web, query).body)
                                      .object().value(QStringLiteral("data")).toObject()
                                      .value(QStringLiteral("result")).toArray();
        if (!result.isEmpty()) value = result[0].toObject().value(QStringLiteral("value")).toArray()[1].toString();
        else prometheus.process.waitForFinished(250);
    }
    EXPECT_EQ(value, QStringLiteral("-97")) << prometheus.process.readAllStandardError().constData();
    const QByteArray up = httpGet(web, "/api/v1/query?query=" + QUrl::toPercentEncoding(QStringLiteral("sum(brelin_up)"))).body;
    EXPECT_TRUE(up.contains("\"2\"")) << up.constData();
}

namespace {

// The broker, on its port, with one user.
struct Broker {
    // The directory, port and configuration name are set by the test before start() and stay the
    // same across a restart, so that clients find the broker again at the same address.
    QString exe, dir;
    quint16 port = 0;
    QString conf = QStringLiteral("mosquitto.conf");
    Program program;
    bool start() {
        program.process.start(exe, {QStringLiteral("-c"), dir + u'/' + conf});
        if (!program.process.waitForStarted(10000)) return false;
        // Ready once it takes a connection.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000) {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, port);
            if (s.waitForConnected(200)) return true;
            // Serves as the pause between attempts, because a refused connection returns at once;
            // it ends early if the broker exits.
            program.process.waitForFinished(100);
        }
        return false;
    }
    // Asks the broker to end and waits until it has, so that its port is free when start() is
    // called again.
    void stop() {
        program.process.terminate();
        program.process.waitForFinished(10000);
    }
};

// What a subscriber receives: "retain topic payload" lines.
struct Subscriber {
    Program program;
    QStringList lines;
    // Output read so far that has no line end yet; it is completed by the next read.
    QByteArray partial;
    // The format prints the retain flag first, which the patterns rely on. A broker sets it to 1
    // for a stored message sent on subscribing and to 0 for one delivered live, so ^1 proves that
    // a message was kept.
    void start(const QString &exe, quint16 port, const QStringList &more = {}) {
        program.process.start(exe, QStringList{"-h", "127.0.0.1", "-p", QString::number(port), "-u", "tester", "-P",
                                               kBrokerPassword, "-t", "brelin/#", "-t", "homeassistant/#", "-F",
                                               "%r %t %p"} + more);
        program.process.waitForStarted(10000);
    }
    // Waits until a line matches; true when one did.
    bool waitFor(const QRegularExpression &re, int timeoutMs = 20000) { return waitForCount(re, 1, timeoutMs); }
    // Waits until `n` lines match.
    bool waitForCount(const QRegularExpression &re, int n, int timeoutMs = 20000) {
        QElapsedTimer t;
        t.start();
        for (;;) {
            partial += program.process.readAllStandardOutput();
            // Only complete lines are moved to lines, since a message may arrive split over
            // several reads.
            while (partial.contains('\n')) {
                const qsizetype end = partial.indexOf('\n');
                lines << QString::fromUtf8(partial.left(end));
                partial.remove(0, end + 1);
            }
            // Counts over everything received since the start, so waiting for something that came
            // earlier succeeds at once. To wait for a new event, the pattern has to differ from
            // the old lines.
            if (count(re) >= n) return true;
            if (t.elapsed() > timeoutMs) return false;
            program.process.waitForReadyRead(100);
        }
    }
    int count(const QRegularExpression &re) const {
        int n = 0;
        for (const QString &l : lines) n += re.match(l).hasMatch() ? 1 : 0;
        return n;
    }
};

} // namespace

// mqtt with a real broker: retained discovery, availability and states arrive; a restarted
// broker gets them again; a killed tool is marked "offline" by the broker; no password in any
// message, nor in the tool's command line or environment.
TEST(CliMqtt, BrokerSubscriberRestartAndWill) {
    REQUIRE_PROGRAM(mosquittoExe, "mosquitto");
    REQUIRE_PROGRAM(subExe, "mosquitto_sub");
    REQUIRE_PROGRAM(passwdExe, "mosquitto_passwd");
    const auto device = stillSim(sim::Profile::Lte, kPasswordA, "-97dBm");
    const QString gone = QStringLiteral("http://127.0.0.1:%1").arg(freePort());
    QTemporaryDir dir;
    Broker broker;
    broker.exe = mosquittoExe;
    broker.dir = dir.path();
    broker.port = freePort();
    const QString users = dir.filePath(QStringLiteral("users"));
    ASSERT_EQ(QProcess::execute(passwdExe, {"-c", "-b", users, "tester", kBrokerPassword}), 0);
    QFile conf(dir.filePath(QStringLiteral("mosquitto.conf")));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("listener " + QByteArray::number(broker.port) + " 127.0.0.1\nallow_anonymous false\npassword_file " +
               QFile::encodeName(users) + "\npersistence false\nuser root\n");
    conf.close();
    ASSERT_TRUE(broker.start()) << broker.program.process.readAllStandardError().constData();

    Program cli;
    cli.process.setProcessEnvironment(cliEnvironment());
    cli.process.start(QStringLiteral(BRELIN_CLI_EXE),
                      {"mqtt", "--broker", QStringLiteral("mqtt://127.0.0.1:%1").arg(broker.port), "--username", "tester",
                       "--password-file", privateFile(dir, "broker.pw", kBrokerPassword), "--device",
                       "home=" + device->baseUrl(), "--password-file", "home=" + privateFile(dir, "home.pw", kPasswordA),
                       "--device", "gone=" + gone, "--interval", "1", "--timeout", "10000"});
    ASSERT_TRUE(cli.process.waitForStarted(10000));
    // The time-out is long so that a loaded machine (sanitizers, a parallel suite) never turns a
    // slow answer into "offline" between the subscribers below; "gone" is refused at once.

    const QRegularExpression retainedConfig(QStringLiteral("^1 homeassistant/sensor/brelin_home/rsrp_dbm/config \\{.*\"unit_of_measurement\":\"dBm\""));
    const QRegularExpression retainedOnline(QStringLiteral("^1 brelin/home/availability online$"));
    const QRegularExpression state(QStringLiteral("^0 brelin/home/state \\{.*\"rsrp_dbm\":-97[,}]"));
    const QRegularExpression anyConfig(QStringLiteral("^1 homeassistant/sensor/brelin_home/[a-z_]+/config "));
    {
        // A subscriber that comes after the first reading sees the retained messages.
        Subscriber early;
        early.start(subExe, broker.port);
        ASSERT_TRUE(early.waitFor(QRegularExpression(QStringLiteral("^. brelin/home/state "))))
            << early.lines.join(u'\n').toStdString() << cli.err.constData();
        Subscriber first;
        first.start(subExe, broker.port);
        EXPECT_TRUE(first.waitFor(retainedConfig)) << first.lines.join(u'\n').toStdString() << cli.err.constData();
        EXPECT_TRUE(first.waitFor(retainedOnline)) << first.lines.join(u'\n').toStdString() << cli.err.constData();
        EXPECT_TRUE(first.waitFor(QRegularExpression(QStringLiteral("^1 brelin/gone/availability offline$"))));
        EXPECT_TRUE(first.waitFor(state));
        EXPECT_TRUE(first.waitForCount(anyConfig, kSensorCount));
        EXPECT_EQ(first.count(anyConfig), kSensorCount);
    }

    // The broker goes away and comes back without what it kept: the tool reconnects and
    // publishes its discovery again.
    broker.stop();
    ASSERT_TRUE(broker.start());
    {
        // Whether this one comes before or after the tool is back, it sees them arrive ...
        Subscriber back;
        back.start(subExe, broker.port);
        EXPECT_TRUE(back.waitFor(QRegularExpression(QStringLiteral("^. homeassistant/sensor/brelin_home/rsrp_dbm/config "))))
            << back.lines.join(u'\n').toStdString() << cli.err.constData();
        EXPECT_TRUE(back.waitFor(QRegularExpression(QStringLiteral("^. brelin/home/availability online$"))));
        EXPECT_TRUE(back.waitFor(state));
    }
    // ... and the broker keeps them again.
    Subscriber second;
    second.start(subExe, broker.port);
    EXPECT_TRUE(second.waitFor(retainedConfig)) << second.lines.join(u'\n').toStdString() << cli.err.constData();
    EXPECT_TRUE(second.waitFor(retainedOnline)) << second.lines.join(u'\n').toStdString() << cli.err.constData();
    EXPECT_TRUE(second.waitForCount(anyConfig, kSensorCount));
    EXPECT_EQ(second.count(anyConfig), kSensorCount);

    for (const char *proc : {"cmdline", "environ"})
        for (const QString &secret : {kPasswordA, kBrokerPassword})
            EXPECT_FALSE(procFile(cli.process, proc).contains(secret.toUtf8())) << proc;

    // Killed: the broker publishes the will.
    ::kill(pid_t(cli.process.processId()), SIGKILL);
    cli.process.waitForFinished(5000);
    EXPECT_TRUE(second.waitFor(QRegularExpression(QStringLiteral("^0 brelin/home/availability offline$"))))
        << second.lines.join(u'\n').toStdString();

    for (const QString &line : second.lines)
        for (const QString &secret : {kPasswordA, kBrokerPassword})
            EXPECT_FALSE(line.contains(secret)) << line.toStdString();
    EXPECT_FALSE(cli.err.contains(kPasswordA.toUtf8()));
}

// mqtts: the broker's certificate is checked. With the authority that signed it the readings
// arrive over TLS; with the system's authorities alone the tool refuses the broker.
TEST(CliMqtt, TlsBrokerCertificateIsChecked) {
    REQUIRE_PROGRAM(mosquittoExe, "mosquitto");
    REQUIRE_PROGRAM(subExe, "mosquitto_sub");
    REQUIRE_PROGRAM(openssl, "openssl");
    QTemporaryDir dir;
    // Runs openssl inside the temporary directory, so the plain file names below refer to files
    // there. True only when it ends within a minute with exit code 0.
    auto run = [&](const QStringList &args) {
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.start(openssl, args);
        return p.waitForFinished(60000) && p.exitCode() == 0;
    };
    QFile ext(dir.filePath(QStringLiteral("ext.cnf")));
    ASSERT_TRUE(ext.open(QIODevice::WriteOnly));
    // The tool connects to an IP address, and certificate checks compare that with the address
    // entries of the subject alternative name.
    ext.write("subjectAltName=IP:127.0.0.1\n");
    ext.close();
    // A self-signed authority made for this test, which no system store knows. That is what makes
    // the run without --cafile fail.
    ASSERT_TRUE(run({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
                     "-subj", "/CN=Brelin test authority"}));
    // A key for the broker and a signing request; the key has no passphrase, so the broker can
    // start unattended.
    ASSERT_TRUE(run({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr", "-subj",
                     "/CN=127.0.0.1"}));
    // The authority signs the request. The extension file is passed here, at signing, because this
    // is the step that puts the address into the certificate.
    ASSERT_TRUE(run({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
                     "server.pem", "-days", "2", "-extfile", "ext.cnf"}));
    Broker broker;
    broker.exe = mosquittoExe;
    broker.dir = dir.path();
    broker.port = freePort();
    // Set before start(), which builds the path of the configuration from it.
    broker.conf = QStringLiteral("tls.conf");
    QFile conf(dir.filePath(broker.conf));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    const QByteArray d = QFile::encodeName(dir.path());
    // Anonymous access is allowed, as this test is about the certificate and not about logins; the
    // tool is therefore started without a user name.
    conf.write("listener " + QByteArray::number(broker.port) + " 127.0.0.1\ncafile " + d + "/ca.pem\ncertfile " + d +
               "/server.pem\nkeyfile " + d + "/server.key\nallow_anonymous true\npersistence false\nuser root\n");
    conf.close();
    ASSERT_TRUE(broker.start()) << broker.program.process.readAllStandardError().constData();
    Subscriber sub;
    // Connects before the tool does, with the same authority, so it sees the states live.
    sub.start(subExe, broker.port, {"--cafile", dir.filePath(QStringLiteral("ca.pem"))});

    const auto device = stillSim(sim::Profile::Lte, kPasswordA, "-97dBm");
    // Shared by both runs, so that --cafile is the only difference in their arguments.
    const QStringList common{"mqtt", "--broker", QStringLiteral("mqtts://127.0.0.1:%1").arg(broker.port), "--device",
                             "home=" + device->baseUrl(), "--interval", "1"};
    {
        // The block ends this process before the second run starts, so the two never talk to the
        // broker at the same time.
        Program refused;
        refused.process.setProcessEnvironment(cliEnvironment({{"BRELIN_PASSWORD_home", kPasswordA}}));
        refused.process.start(QStringLiteral(BRELIN_CLI_EXE), common);
        EXPECT_FALSE(refused.waitForErr(QRegularExpression(QStringLiteral("(cannot connect to the broker .*TLS)"))).isEmpty())
            << refused.err.constData();
    }
    Program trusted;
    trusted.process.setProcessEnvironment(cliEnvironment({{"BRELIN_PASSWORD_home", kPasswordA}}));
    // The same command plus the authority's certificate; a reading that arrives now shows that the
    // earlier refusal was about trust and not about the address or the broker.
    trusted.process.start(QStringLiteral(BRELIN_CLI_EXE), common + QStringList{"--cafile", dir.filePath(QStringLiteral("ca.pem"))});
    EXPECT_TRUE(sub.waitFor(QRegularExpression(QStringLiteral("^0 brelin/home/state \\{.*\"rsrp_dbm\":-97[,}]"))))
        << sub.lines.join(u'\n').toStdString() << trusted.err.constData();
}

namespace {

// A device that takes every request and never answers.
std::unique_ptr<sim::Device> silentSim() {
    auto sim = stillSim(sim::Profile::Lte, QStringLiteral("admin"), nullptr);
    sim::Fault never;
    never.never = true;
    for (const char *path : {"/api/device/signal", "/api/net/current-plmn", "/api/monitoring/status",
                             "/api/monitoring/traffic-statistics", "/api/device/information",
                             "/api/dialup/mobile-dataswitch", "/api/user/state-login"})
        sim->setFault(QLatin1String(path), never);
    return sim;
}

} // namespace

// A device's requests never wait for another device's: names at one silent address (their
// requests more than the connections the client opens to one address) and a silent device
// of their own leave an answering device listed after them up in every scrape.
TEST(CliServe, SilentDevicesNeverStarveAnsweringOnes) {
    const auto shared = silentSim();
    const auto alone = silentSim();
    const auto live = stillSim(sim::Profile::Lte, QStringLiteral("admin"), "-91dBm");
    QStringList args{"--timeout", "1500"};
    for (const char *name : {"s1", "s2", "s3", "s4"}) args << "--device" << QLatin1String(name) + ("=" + shared->baseUrl());
    args << "--device" << "s5=" + alone->baseUrl() << "--device" << "live=" + live->baseUrl();
    Program serve;
    const QString at = startServe(serve, args, cliEnvironment({{"BRELIN_PASSWORD_live", "admin"}}));
    ASSERT_FALSE(at.isEmpty()) << serve.err.constData();
    for (int scrape = 0; scrape < 3; ++scrape) {
        SCOPED_TRACE(scrape);
        const HttpAnswer m = httpGet(at, "/metrics");
        ASSERT_EQ(m.status, 200);
        EXPECT_EQ(sample(m.body, QStringLiteral("brelin_up{device=\"live\"}")), QStringLiteral("1")) << m.body.constData();
        EXPECT_EQ(sample(m.body, QStringLiteral("brelin_signal_rsrp_dbm{device=\"live\"}")), QStringLiteral("-91"));
        for (const char *name : {"s1", "s4", "s5"})
            EXPECT_EQ(sample(m.body, QStringLiteral("brelin_up{device=\"%1\"}").arg(QLatin1String(name))), QStringLiteral("0"));
    }
    // The names at one address are one device: asked once a reading (the first at the start).
    EXPECT_LE(testing_support::countOf(shared->requests(), "GET", QStringLiteral("/api/device/signal")), 4);
}

// Connections that send a request line and nothing more take every place the server has: a
// scraper's connection still gets its answer (the oldest idle one makes room), at once.
TEST(CliServe, IdleConnectionsMakeRoomForScrapers) {
    const auto live = stillSim(sim::Profile::Lte, QStringLiteral("admin"), "-91dBm");
    Program serve;
    const QString at = startServe(serve, {"--device", "live=" + live->baseUrl()},
                                  cliEnvironment({{"BRELIN_PASSWORD_live", "admin"}}));
    ASSERT_FALSE(at.isEmpty()) << serve.err.constData();
    const qsizetype colon = at.lastIndexOf(u':');
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < 64; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QHostAddress::LocalHost, quint16(at.mid(colon + 1).toUInt()));
        ASSERT_TRUE(idle.back()->waitForConnected(5000));
        idle.back()->write("GET /metrics HTTP/1.1\r\n");
        idle.back()->flush();
    }
    QElapsedTimer t;
    t.start();
    for (int scrape = 0; scrape < 3; ++scrape) {
        SCOPED_TRACE(scrape);
        const HttpAnswer m = httpGet(at, "/metrics");
        EXPECT_EQ(m.status, 200);
        EXPECT_EQ(sample(m.body, QStringLiteral("brelin_up{device=\"live\"}")), QStringLiteral("1"));
    }
    std::printf("three scrapes beside 64 idle connections: %lld ms\n", static_cast<long long>(t.elapsed()));
}

// A device whose signal document needs no login, its other documents do: the refusal of any
// of them logs in (once), and the reading has every value.
TEST(CliServe, ARefusalOfAnyDocumentLogsIn) {
    const auto device = stillSim(sim::Profile::Lte, kPasswordA, nullptr);
    sim::Fault open;
    open.customBody = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<response>\r\n<pci>337</pci>\r\n"
                      "<cell_id>20337</cell_id>\r\n<rsrq>-10.5dB</rsrq>\r\n<rsrp>-95dBm</rsrp>\r\n"
                      "<rssi>-67dBm</rssi>\r\n<sinr>12dB</sinr>\r\n<band>3</band>\r\n"
                      "<earfcn>DL:1650 UL:19650</earfcn>\r\n</response>\r\n";
    device->setFault(QStringLiteral("/api/device/signal"), open);
    Program serve;
    const QString at = startServe(serve, {"--device", "home=" + device->baseUrl()},
                                  cliEnvironment({{"BRELIN_PASSWORD_home", kPasswordA}}));
    ASSERT_FALSE(at.isEmpty()) << serve.err.constData();
    for (int scrape = 0; scrape < 2; ++scrape) {
        SCOPED_TRACE(scrape);
        const HttpAnswer m = httpGet(at, "/metrics");
        EXPECT_EQ(sample(m.body, QStringLiteral("brelin_up{device=\"home\"}")), QStringLiteral("1")) << m.body.constData();
        EXPECT_TRUE(sample(m.body, QStringLiteral("brelin_traffic_received_bytes_total{device=\"home\"}")).has_value())
            << m.body.constData();
        EXPECT_EQ(sample(m.body, QStringLiteral("brelin_signal_rsrp_dbm{device=\"home\"}")), QStringLiteral("-95"));
    }
    EXPECT_EQ(testing_support::countOf(device->requests(), "POST", QStringLiteral("/api/user/login")), 1);

    // Without a password such a device is not reported up, and the log says why.
    Program without;
    const QString at2 = startServe(without, {"--device", "home=" + device->baseUrl()}, cliEnvironment());
    ASSERT_FALSE(at2.isEmpty()) << without.err.constData();
    device->expireSessions();
    const HttpAnswer m = httpGet(at2, "/metrics");
    EXPECT_EQ(sample(m.body, QStringLiteral("brelin_up{device=\"home\"}")), QStringLiteral("0")) << m.body.constData();
    EXPECT_FALSE(without.waitForErr(QRegularExpression(QStringLiteral("home .*: (logged out, and no password)"))).isEmpty())
        << without.err.constData();
}

// A password file that is a FIFO: serve and mqtt refuse it at once (opening it would wait for
// a writer without end), for a device's password and the broker's.
TEST(CliFleet, APasswordFifoIsRefusedWithoutWaiting) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pw.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString device = QStringLiteral("home=http://127.0.0.1:%1").arg(freePort());
    const struct {
        const char *what;
        QStringList args;
    } cases[] = {
        {"serve, a device's", {"serve", "--listen", "127.0.0.1:0", "--device", device, "--password-file", "home=" + fifo}},
        {"mqtt, a device's", {"mqtt", "--broker", "mqtt://127.0.0.1:1", "--device", device, "--password-file", "home=" + fifo}},
        {"mqtt, the broker's", {"mqtt", "--broker", "mqtt://127.0.0.1:1", "--username", "u", "--device", device,
                                "--password-file", fifo}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QProcess p;
        p.setProcessEnvironment(cliEnvironment());
        p.start(QStringLiteral(BRELIN_CLI_EXE), c.args);
        ASSERT_TRUE(p.waitForStarted(10000));
        const bool ended = p.waitForFinished(20000);
        if (!ended) p.kill();
        p.waitForFinished(5000);
        EXPECT_TRUE(ended) << "hangs on the FIFO";
        EXPECT_EQ(p.exitCode(), 2);
        EXPECT_TRUE(p.readAllStandardError().contains("is not a regular file"));
    }
}

namespace {

// A broker for anonymous clients on a free port, in `dir`.
bool startOpenBroker(Broker &broker, const QString &exe, const QTemporaryDir &dir) {
    broker.exe = exe;
    broker.dir = dir.path();
    broker.port = freePort();
    broker.conf = QStringLiteral("open.conf");
    QFile conf(dir.filePath(broker.conf));
    if (!conf.open(QIODevice::WriteOnly)) return false;
    conf.write("listener " + QByteArray::number(broker.port) + " 127.0.0.1\nallow_anonymous true\npersistence false\nuser root\n");
    conf.close();
    return broker.start();
}

// Every retained message under a topic filter, as the broker keeps it: topic to payload.
QMap<QString, QByteArray> retained(const QString &subExe, quint16 port, const QString &filter) {
    QProcess p;
    p.start(subExe, {"-h", "127.0.0.1", "-p", QString::number(port), "-t", filter, "--retained-only", "-W", "2", "-F",
                     "%t %p"});
    p.waitForFinished(10000);
    QMap<QString, QByteArray> out;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        const qsizetype blank = line.indexOf(' ');
        if (blank > 0) out.insert(QString::fromUtf8(line.left(blank)), line.mid(blank + 1));
    }
    return out;
}

// What Home Assistant shows for an entity of that configuration, given the last messages.
QString entityState(const QByteArray &config, const QMap<QString, QByteArray> &messages) {
    QJsonObject given{{QStringLiteral("config"), QJsonDocument::fromJson(config).object()}};
    QJsonObject topics;
    for (auto it = messages.cbegin(); it != messages.cend(); ++it) topics.insert(it.key(), QString::fromUtf8(it.value()));
    given.insert(QStringLiteral("messages"), topics);
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(BRELIN_FLEET_ENTITY_STATE)});
    p.waitForStarted(10000);
    p.write(QJsonDocument(given).toJson());
    p.closeWriteChannel();
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed() + QString::fromUtf8(p.readAllStandardError());
}

// The messages an entity of device "home" was given last: it is online, and its latest state.
QMap<QString, QByteArray> lastMessages(const Subscriber &sub) {
    QMap<QString, QByteArray> topics{{QStringLiteral("brelin/home/availability"), "online"}};
    for (const QString &line : sub.lines)
        if (line.startsWith(QLatin1String("0 brelin/home/state ")))
            topics.insert(QStringLiteral("brelin/home/state"), line.mid(20).toUtf8());
    return topics;
}

// The mqtt program for one device, with these further arguments.
void startMqtt(Program &cli, quint16 port, const QString &base, const QStringList &more = {}) {
    cli.process.setProcessEnvironment(cliEnvironment({{"BRELIN_PASSWORD_home", kPasswordA}}));
    cli.process.start(QStringLiteral(BRELIN_CLI_EXE), QStringList{"mqtt", "--broker", QStringLiteral("mqtt://127.0.0.1:%1").arg(port),
                                                                  "--device", "home=" + base, "--interval", "1",
                                                                  "--timeout", "1000"} + more);
    cli.process.waitForStarted(10000);
}

} // namespace

// After an outage the broker still keeps the device entry the device gave (model, firmware,
// hardware version, its address); the serial number only when the owner asks for it.
TEST(CliMqtt, DiscoveryIsNeverRepublishedPoorer) {
    REQUIRE_PROGRAM(mosquittoExe, "mosquitto");
    REQUIRE_PROGRAM(subExe, "mosquitto_sub");
    QTemporaryDir dir;
    Broker broker;
    ASSERT_TRUE(startOpenBroker(broker, mosquittoExe, dir));
    const auto device = stillSim(sim::Profile::Lte, kPasswordA, "-97dBm");
    Subscriber sub;
    sub.start(subExe, broker.port);
    Program cli;
    startMqtt(cli, broker.port, device->baseUrl());
    ASSERT_TRUE(sub.waitFor(QRegularExpression(QStringLiteral("^0 brelin/home/state "))))
        << sub.lines.join(u'\n').toStdString() << cli.err.constData();
    device->stop();
    ASSERT_TRUE(sub.waitFor(QRegularExpression(QStringLiteral("^0 brelin/home/availability offline$"))))
        << cli.err.constData();
    sub.program.process.waitForFinished(2500);   // two more readings without an answer

    const QMap<QString, QByteArray> kept = retained(subExe, broker.port, QStringLiteral("homeassistant/#"));
    ASSERT_EQ(kept.size(), kSensorCount) << kept.keys().join(u' ').toStdString();
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
        const QJsonObject entry = QJsonDocument::fromJson(it.value()).object().value(QStringLiteral("device")).toObject();
        EXPECT_EQ(entry.value(QStringLiteral("model")), QStringLiteral("BRL-X600")) << it.key().toStdString();
        EXPECT_EQ(entry.value(QStringLiteral("sw_version")), QStringLiteral("2.1.4.12(R5C02)"));
        EXPECT_EQ(entry.value(QStringLiteral("hw_version")), QStringLiteral("BRL1X600M"));
        EXPECT_EQ(entry.value(QStringLiteral("configuration_url")), device->baseUrl());
        EXPECT_FALSE(entry.contains(QStringLiteral("serial_number")));
    }
    // Every sensor message (the poorer ones too) went out while the device answered, none since.
    EXPECT_EQ(sub.count(QRegularExpression(QStringLiteral("^0 homeassistant/sensor/brelin_home/rsrp_dbm/config "))), 1);

    // Asked for, the serial number is there.
    device->start();
    Program withSerial;
    startMqtt(withSerial, broker.port, device->baseUrl(), {"--serial-number"});
    Subscriber again;
    again.start(subExe, broker.port);
    EXPECT_TRUE(again.waitFor(QRegularExpression(QStringLiteral("^. homeassistant/sensor/brelin_home/rsrp_dbm/config .*"
                                                                "\"serial_number\":\"BRL7S21A28001234\""))))
        << again.lines.join(u'\n').toStdString() << withSerial.err.constData();
}

// Each technology's sensors: on the simulator's LTE, 3G and 2G profiles the entities of that
// technology get numbers and the others say "unavailable", as Home Assistant evaluates the
// announced templates; usage and battery are there on every one.
TEST(CliMqtt, SensorsByTechnology) {
    REQUIRE_PROGRAM(mosquittoExe, "mosquitto");
    REQUIRE_PROGRAM(subExe, "mosquitto_sub");
    QTemporaryDir dir;
    Broker broker;
    ASSERT_TRUE(startOpenBroker(broker, mosquittoExe, dir));
    const struct {
        sim::Profile profile;
        const char *name;
        QStringList numbers, unavailable;
    } cases[] = {
        {sim::Profile::Lte, "LTE", {"rsrp_dbm", "rsrq_db", "sinr_db", "rssi_dbm"}, {"rscp_dbm", "ecio_db", "gsm_rssi_dbm"}},
        {sim::Profile::Umts, "3G", {"rscp_dbm", "ecio_db", "rssi_dbm"}, {"rsrp_dbm", "rsrq_db", "sinr_db", "gsm_rssi_dbm"}},
        {sim::Profile::Gsm, "2G", {"gsm_rssi_dbm", "rssi_dbm"}, {"rsrp_dbm", "rscp_dbm", "ecio_db", "pci"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto device = stillSim(c.profile, kPasswordA, nullptr);
        Subscriber sub;
        sub.start(subExe, broker.port);
        Program cli;
        startMqtt(cli, broker.port, device->baseUrl());
        ASSERT_TRUE(sub.waitFor(QRegularExpression(QStringLiteral("^0 brelin/home/state "))))
            << sub.lines.join(u'\n').toStdString() << cli.err.constData();
        QMap<QString, QByteArray> messages = retained(subExe, broker.port, QStringLiteral("homeassistant/#"));
        QMap<QString, QByteArray> topics = lastMessages(sub);
        auto state = [&](const QString &id) {
            return entityState(messages.value(QStringLiteral("homeassistant/sensor/brelin_home/%1/config").arg(id)), topics);
        };
        for (const QString &id : c.numbers) {
            bool number = false;
            const QString shown = state(id);
            shown.toDouble(&number);
            EXPECT_TRUE(number) << id.toStdString() << ": " << shown.toStdString();
        }
        for (const QString &id : c.unavailable) EXPECT_EQ(state(id), QStringLiteral("unavailable")) << id.toStdString();
        EXPECT_EQ(state(QStringLiteral("battery_percent")), QStringLiteral("80"));
        for (const char *usage : {"total_download_bytes", "total_upload_bytes"}) {
            bool number = false;
            state(QLatin1String(usage)).toDouble(&number);
            EXPECT_TRUE(number) << usage;
        }
        // Home Assistant down: every entity unavailable.
        topics.insert(QStringLiteral("brelin/home/availability"), "offline");
        EXPECT_EQ(state(QStringLiteral("rssi_dbm")), QStringLiteral("unavailable"));
        cli.process.kill();
        cli.process.waitForFinished(5000);
    }
}

// The controls: with --allow-control "OFF" on the switch's command topic turns the device's
// mobile data off with the window's request, "PRESS" on the button's restarts it, and each
// result comes back; without it nothing is sent and the log says why.
TEST(CliMqtt, ControlsOnlyWhenAllowed) {
    REQUIRE_PROGRAM(mosquittoExe, "mosquitto");
    REQUIRE_PROGRAM(subExe, "mosquitto_sub");
    REQUIRE_PROGRAM(pubExe, "mosquitto_pub");
    QTemporaryDir dir;
    Broker broker;
    ASSERT_TRUE(startOpenBroker(broker, mosquittoExe, dir));
    const auto device = stillSim(sim::Profile::Lte, kPasswordA, nullptr);
    auto press = [&](const char *topic, const char *payload) {
        QProcess::execute(pubExe, {"-h", "127.0.0.1", "-p", QString::number(broker.port), "-t", QLatin1String(topic), "-m",
                                   QLatin1String(payload), "-q", "1"});
    };
    auto posts = [&](const QString &path) { return testing_support::countOf(device->requests(), "POST", path); };
    {
        Subscriber sub;
        sub.start(subExe, broker.port);
        Program cli;
        startMqtt(cli, broker.port, device->baseUrl());
        ASSERT_TRUE(sub.waitFor(QRegularExpression(QStringLiteral("^0 brelin/home/state "))));
        EXPECT_EQ(retained(subExe, broker.port, QStringLiteral("homeassistant/switch/#")).size(), 0) << "not announced";
        press("brelin/home/mobile_data/set", "OFF");
        EXPECT_FALSE(cli.waitForErr(QRegularExpression(QStringLiteral("home: (ignored OFF on brelin/home/mobile_data/set: "
                                                                      "the controls are off)"))).isEmpty())
            << cli.err.constData();
        EXPECT_EQ(posts(QStringLiteral("/api/dialup/mobile-dataswitch")), 0);
        EXPECT_TRUE(device->dataSwitch());
    }
    Subscriber sub;
    sub.start(subExe, broker.port);
    Program cli;
    startMqtt(cli, broker.port, device->baseUrl(), {"--allow-control"});
    ASSERT_TRUE(sub.waitFor(QRegularExpression(QStringLiteral("^0 brelin/home/state .*\"mobile_data\":true"))));
    const QMap<QString, QByteArray> controls = retained(subExe, broker.port, QStringLiteral("homeassistant/+/brelin_home/+/config"));
    ASSERT_TRUE(controls.contains(QStringLiteral("homeassistant/switch/brelin_home/mobile_data/config")));
    ASSERT_TRUE(controls.contains(QStringLiteral("homeassistant/button/brelin_home/restart/config")));

    press("brelin/home/mobile_data/set", "OFF");
    EXPECT_TRUE(sub.waitFor(QRegularExpression(QStringLiteral("^0 brelin/home/result \\{\"command\":\"mobile_data\",\"message\":\"Done!\",\"ok\":true"))))
        << sub.lines.join(u'\n').toStdString() << cli.err.constData();
    EXPECT_FALSE(device->dataSwitch());
    EXPECT_TRUE(sub.waitFor(QRegularExpression(QStringLiteral("^0 brelin/home/state .*\"mobile_data\":false"))));
    const QMap<QString, QByteArray> topics = lastMessages(sub);
    EXPECT_EQ(entityState(controls.value(QStringLiteral("homeassistant/switch/brelin_home/mobile_data/config")), topics),
              QStringLiteral("OFF"));
    press("brelin/home/mobile_data/set", "ON");
    EXPECT_TRUE(sub.waitForCount(QRegularExpression(QStringLiteral("^0 brelin/home/result \\{.*\"ok\":true")), 2));
    EXPECT_TRUE(device->dataSwitch());
    // Exactly the window's requests.
    QList<QByteArray> bodies;
    for (const sim::LoggedRequest &r : device->requests())
        if (r.method == "POST" && r.path == QLatin1String("/api/dialup/mobile-dataswitch")) bodies << r.body;
    const QByteArray prolog = RequestProlog.toUtf8();
    EXPECT_EQ(bodies, (QList<QByteArray>{prolog + "<dataswitch>0</dataswitch></request>",
                                         prolog + "<dataswitch>1</dataswitch></request>"}));

    press("brelin/home/restart/press", "PRESS");
    EXPECT_TRUE(sub.waitFor(QRegularExpression(QStringLiteral("^0 brelin/home/result \\{.*\"command\":\"restart\".*"))))
        << sub.lines.join(u'\n').toStdString() << cli.err.constData();
    EXPECT_EQ(posts(QStringLiteral("/api/device/control")), 1);
    for (const sim::LoggedRequest &r : device->requests())
        if (r.method == "POST" && r.path == QLatin1String("/api/device/control")) {
            EXPECT_EQ(r.body, prolog + "<Control>1</Control></request>");
        }
}

namespace {

// Every "expr" of a Grafana dashboard, wherever it is (panels' targets, annotations).
void collectExpressions(const QJsonValue &v, QStringList *out) {
    if (v.isArray()) {
        for (const QJsonValue &item : v.toArray()) collectExpressions(item, out);
    } else if (v.isObject()) {
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (it.key() == QLatin1String("expr") && it.value().isString()) *out << it.value().toString();
            else collectExpressions(it.value(), out);
        }
    }
}

} // namespace

// The shipped Grafana dashboard against a real Prometheus scraping serve (an LTE device
// whose serving cell changes, a 3G device, an allowance set in the configuration file): each
// of its expressions, Grafana's variables given values, returns data.
TEST(CliServe, EveryDashboardExpressionReturnsData) {
    REQUIRE_PROGRAM(prometheusExe, "prometheus");
    QFile file(QStringLiteral(BRELIN_MONITORING_DIR "/brelin-dashboard.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject dashboard = QJsonDocument::fromJson(file.readAll()).object();
    QStringList expressions;
    collectExpressions(dashboard, &expressions);
    ASSERT_GE(expressions.size(), 12);

    sim::Options o;
    o.profile = sim::Profile::Lte;
    o.adminPassword = kPasswordA;
    o.handoverSec = 2;
    const auto lte = startSim(o);
    const auto umts = stillSim(sim::Profile::Umts, kPasswordA, nullptr);
    QTemporaryDir dir;
    const QString pw = privateFile(dir, "pw", kPasswordA);
    QFile conf(dir.filePath(QStringLiteral("fleet.conf")));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("[device.home]\nurl = " + lte->baseUrl().toUtf8() + "\npassword-file = pw\nallowance = 100GB\n"
               "[device.cabin]\nurl = " + umts->baseUrl().toUtf8() + "\npassword-file = pw\n");
    conf.close();
    Program serve;
    const QString at = startServe(serve, {"--config", conf.fileName()}, cliEnvironment());
    ASSERT_FALSE(at.isEmpty()) << serve.err.constData();
    Program prometheus;
    const QString web = startPrometheus(prometheus, prometheusExe, dir, at);
    ASSERT_FALSE(web.isEmpty());

    // Grafana's variables: every device, ranges of a few scrapes.
    QStringList pending;
    for (QString e : expressions) {
        e.replace(QLatin1String("$__rate_interval"), QLatin1String("10s"));
        e.replace(QLatin1String("$__interval"), QLatin1String("3s"));
        e.replace(QLatin1String("$__range"), QLatin1String("20s"));
        e.replace(QLatin1String("$device"), QLatin1String(".+"));
        EXPECT_FALSE(e.contains(u'$')) << "a variable the test does not know: " << e.toStdString();
        pending << e;
    }
    QElapsedTimer t;
    t.start();
    while (!pending.isEmpty() && t.elapsed() < 90000 && prometheus.process.state() == QProcess::Running) {
        pending.removeIf([&](const QString &e) { return !queryResult(web, e).isEmpty(); });
        if (!pending.isEmpty()) prometheus.process.waitForFinished(500);
    }
    EXPECT_TRUE(pending.isEmpty()) << "no data: " << pending.join(QStringLiteral("\n  ")).toStdString();
    // The device variable's values.
    const QByteArray devices = httpGet(web, "/api/v1/label/device/values?match[]=brelin_up").body;
    EXPECT_TRUE(devices.contains("\"home\"") && devices.contains("\"cabin\"")) << devices.constData();
    std::printf("every dashboard expression had data after %lld ms\n", static_cast<long long>(t.elapsed()));
}

// More devices than a program that does not know its devices keeps sessions for: each of
// them keeps its own session, and logs in once, not at every scrape.
TEST(CliServe, EachOfManyDevicesKeepsItsSession) {
    constexpr int kDevices = 300;
    std::vector<std::unique_ptr<sim::Device>> devices;
    QTemporaryDir dir;
    const QString pw = privateFile(dir, "pw", kPasswordA);
    QFile conf(dir.filePath(QStringLiteral("fleet.conf")));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    for (int i = 0; i < kDevices; ++i) {
        sim::Options o;
        o.drift = false;
        o.adminPassword = kPasswordA;
        o.logLimit = 100;
        devices.push_back(startSim(o));
        conf.write("[device.d" + QByteArray::number(i) + "]\nurl = " + devices.back()->baseUrl().toUtf8() +
                   "\npassword-file = pw\n");
    }
    conf.close();
    Program serve;
    const QString at = startServe(serve, {"--config", conf.fileName()}, cliEnvironment());
    ASSERT_FALSE(at.isEmpty()) << serve.err.constData();
    for (int scrape = 0; scrape < 3; ++scrape) {
        const HttpAnswer m = httpGet(at, "/metrics");
        EXPECT_EQ(QString::fromUtf8(m.body).count(QRegularExpression(QStringLiteral("^brelin_up\\{.*\\} 1$"),
                                                                       QRegularExpression::MultilineOption)),
                  kDevices);
    }
    int logins = 0;
    for (const auto &d : devices) logins += testing_support::countOf(d->requests(), "POST", QStringLiteral("/api/user/login"));
    EXPECT_EQ(logins, kDevices) << "a login each, not one at every scrape";
}
