// brelin-monitor: one window per user. A second start ends at once, silently.
//   --device URL   talk to the device at URL (e.g. a simulator on another port)
//   --demo         start the simulated device in-process and talk to it
//   --csv FILE     append a row of the readouts to FILE at every refresh and tick
//   --auto-refresh tick 自动刷新 at start
#include "api/address.h"
#include "app/form1.h"
#include "app/netmodule.h"
#include "app/passwordstore.h"
#include "app/startstamp.h"
#include "sim/simdevice.h"
#include "widgets/look.h"
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QFontDatabase>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <optional>

int main(int argc, char **argv) {
    // The lock lives in the user's runtime folder; a lock left by a killed instance is stale
    // (its process is gone) and taken over.
    const QString runtimeDir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString lockPath = runtimeDir + QStringLiteral("/brelin-monitor.lock");
    QLockFile lock(lockPath);
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) {
        // Another running instance ends this start silently; any other failure to take the
        // lock (no runtime folder, no permission) is told, and the tool starts anyway.
        qint64 pid = 0;
        QString host, app;
        if (lock.error() == QLockFile::LockFailedError && lock.getLockInfo(&pid, &host, &app))
            return 0;
        std::fprintf(stderr, "brelin-monitor: cannot take the single-instance lock %s (%s); "
                             "starting anyway\n",
                     qPrintable(lockPath),
                     lock.error() == QLockFile::PermissionError ? "permission denied"
                     : lock.error() == QLockFile::LockFailedError ? "not a lock file"
                                                                 : "unknown error");
    }

    QApplication app(argc, argv);
    // The two long waits of the start, side by side: fontconfig reads its configuration and
    // the font list into Qt's font database in a thread, while this thread connects to the
    // session bus for the accessibility bridge (which the first label text would do anyway).
    std::thread fontDatabase([] { QFontDatabase::families(); });
    QAccessible::isActive();
    fontDatabase.join();
    // The window's font for every text, also the line edits' first layout (Qt lays their text
    // out in the application font before they take the window's): one font less to load.
    QApplication::setFont(uiFont(9));
    QCoreApplication::setApplicationName(QStringLiteral("brelin-monitor"));
    QCoreApplication::setApplicationVersion(Form1::versionText());

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Brelin monitor"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption device(QStringLiteral("device"),
                                    QStringLiteral("Base URL of the device (http://ADDRESS)."),
                                    QStringLiteral("URL"));
    const QCommandLineOption demo(QStringLiteral("demo"),
                                  QStringLiteral("Run against the built-in simulated device."));
    const QCommandLineOption csv(QStringLiteral("csv"),
                                 QStringLiteral("Append a CSV row of the readouts to FILE at every "
                                                "refresh."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption autoRefresh(QStringLiteral("auto-refresh"),
                                         QStringLiteral("Start with automatic refresh on."));
    parser.addOptions({device, demo, csv, autoRefresh});
    parser.process(app);

    // Only http://HOST[:PORT]: anything else is a wrong use, told in one line.
    std::optional<QString> deviceUrl;
    if (parser.isSet(device)) {
        QString why;
        deviceUrl = api::deviceBaseUrl(parser.value(device), &why);
        if (!deviceUrl) {
            std::fprintf(stderr, "brelin-monitor: --device: %s\n", qPrintable(why));
            return 2;
        }
    }

    sim::Options demoDevice;
    demoDevice.handoverSec = 90;   // the cell moves now and then (marks in the history)
    std::optional<netmodule::DemoDevice> simulated;
    const std::unique_ptr<PasswordStore> store =
        passwordStoreForRun(parser.isSet(demo), demoDevice.adminPassword);
    Form1Options options;
    options.passwordStore = store.get();
    if (parser.isSet(demo)) {
        // The port now; the device (in the network module) starts when the window first asks
        // it; that request waits in the port's backlog meanwhile.
        if (!simulated.emplace().reserve()) {
            std::fprintf(stderr, "brelin-monitor: the simulated device could not start\n");
            return 1;
        }
        options.supportNotice = QStringLiteral("【演示：模拟设备】");
    }

    Form1 window(options);
    if (simulated) window.setDeviceBaseUrl(simulated->baseUrl());
    if (deviceUrl) window.setDeviceBaseUrl(*deviceUrl);
    // Closing ends the program at once, even in the middle of a request's wait.
    window.onClose = [&lock] {
        lock.unlock();
        std::fflush(nullptr);
        std::_Exit(0);
    };
    startstamp::reportFirstExpose(&window);
    window.show();
    if (simulated) simulated->startOnFirstConnection(demoDevice);
    if (parser.isSet(csv)) window.startCsvLog(parser.value(csv));
    if (parser.isSet(autoRefresh))   // as a click, once the event loop runs
        QTimer::singleShot(0, &window, [&window] { window.refreshArea().Check1->setChecked(true); });
    return app.exec();
}
