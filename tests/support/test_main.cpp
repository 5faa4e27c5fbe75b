// Test main: a headless application with fresh HOME and runtime folders, and a network guard
// that fails the test for any request to a host other than loopback.
#include "api/cookiejar.h"
#include "api/http.h"
#include "support/testing.h"
#include <QCoreApplication>
#include <QDir>
#ifdef BRELIN_TEST_GUI
#include <QApplication>
#endif
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QStringList g_blocked;
}

QStringList blockedRequests() { return g_blocked; }

int main(int argc, char **argv) {
    // Qt, mesa and the keyring write below HOME: keep every run in folders of its own,
    // unless the caller (the keyring wrapper) prepared them already.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/brelin-test-XXXXXX"));
    if (qEnvironmentVariableIsEmpty("BRELIN_TEST_KEEP_HOME")) {
        qputenv("HOME", home.path().toLocal8Bit());
        const QString runtime = home.path() + QStringLiteral("/runtime");
        QDir().mkpath(runtime);
        ::chmod(runtime.toLocal8Bit().constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
        qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toLocal8Bit());
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
#ifdef BRELIN_TEST_GUI
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    api::setCookieStoreSource([]() -> api::CookieStore * { return &api::jarStore(); });

    api::setRequestGuard([](const QUrl &url) {
        const QString host = url.host();
        if (host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost")) return true;
        g_blocked << url.toString();
        ADD_FAILURE() << "request to a host other than loopback: " << url.toString().toStdString();
        return false;
    });

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
