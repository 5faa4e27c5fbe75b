// serve takes a device's password from the keyring entry for its address. Runs only inside
// tests/app/with-keyring.sh, which gives it a private session bus and a fresh, unlocked keyring.
#include "support/fixtures.h"
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <qt6keychain/keychain.h>
#include <gtest/gtest.h>

namespace {

// Turns the asynchronous keychain job into a blocking call: a local event loop runs until the job
// reports finished, and any error it reports gives false.
bool writeEntry(const QString &key, const QString &password) {
    auto *job = new QKeychain::WritePasswordJob(QStringLiteral("brelin-monitor"));   // deletes itself
    job->setKey(key);
    job->setTextData(password);
    QEventLoop loop;
    bool ok = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job *j) {
        // The result is copied inside the handler, because the job deletes itself and must not be
        // read once the loop has returned.
        ok = j->error() == QKeychain::NoError;
        loop.quit();
    });
    job->start();
    loop.exec();
    return ok;
}

// Returns headers and body together, or nothing when no connection comes up within 5 seconds.
// Reading goes on until the server closes the connection or stays quiet for 30 seconds.
QByteArray scrape(quint16 port) {
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    if (!s.waitForConnected(5000)) return {};
    s.write("GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray in;
    while (s.state() == QAbstractSocket::ConnectedState && s.waitForReadyRead(30000)) in += s.readAll();
    return in + s.readAll();
}

} // namespace

TEST(CliServeKeyring, PasswordFromTheEntryForTheAddress) {
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // The marker alone is not enough: the current bus must also be the one recorded as private, so
    // a marker inherited in another session does not pass.
    if (qgetenv("BRELIN_PRIVATE_KEYRING") != "1" || bus.isEmpty() || bus != qgetenv("BRELIN_PRIVATE_BUS"))
        GTEST_FAIL() << "refusing to run outside tests/app/with-keyring.sh (private keyring)";
    sim::Options o;
    o.drift = false;
    o.adminPassword = QStringLiteral("keyring-secret-5");
    const auto device = startSim(o);
    device->setElement(QStringLiteral("/api/device/signal"), "rsrp", "-99dBm");
    // The window's own entry holds another password: the address's entry is the one used.
    ASSERT_TRUE(writeEntry(QStringLiteral("admin-password"), QStringLiteral("window-password")));
    // The key ends in the device's base URL, the same text that --device gets below.
    ASSERT_TRUE(writeEntry(QStringLiteral("admin-password@") + device->baseUrl(), QStringLiteral("keyring-secret-5")));

    QProcess serve;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An inherited password variable could answer in place of the keyring.
    env.remove(QStringLiteral("BRELIN_PASSWORD"));
    serve.setProcessEnvironment(env);
    serve.start(QStringLiteral(BRELIN_CLI_EXE), {"serve", "--listen", "127.0.0.1:0", "--device", "home=" + device->baseUrl()});
    ASSERT_TRUE(serve.waitForStarted(10000));
    QByteArray err;
    QRegularExpressionMatch m;
    QElapsedTimer t;
    t.start();
    const QRegularExpression serving(QStringLiteral("serving http://127\\.0\\.0\\.1:(\\d+)/metrics"));
    // Standard error is collected across reads, since the line with the chosen port may arrive in
    // pieces.
    while (!(m = serving.match(QString::fromUtf8(err))).hasMatch() && t.elapsed() < 20000) {
        serve.waitForReadyRead(100);
        err += serve.readAllStandardError();
    }
    ASSERT_TRUE(m.hasMatch()) << err.constData();
    const QByteArray metrics = scrape(quint16(m.captured(1).toUInt()));
    // The line ends on both sides pin the whole sample: a value of 10 would not match.
    EXPECT_TRUE(metrics.contains("\nbrelin_up{device=\"home\"} 1\n")) << metrics.constData();
    EXPECT_TRUE(metrics.contains("\nbrelin_signal_rsrp_dbm{device=\"home\"} -99\n")) << metrics.constData();
    EXPECT_FALSE(metrics.contains("keyring-secret-5"));
    serve.kill();
    serve.waitForFinished(5000);
}
