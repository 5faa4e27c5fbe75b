// brelin-monitor: one window per user. A second start ends at once, silently.
//   --device URL   talk to the device at URL (e.g. a simulator on another port)
//   --demo         start the simulated device in-process and talk to it
#include "app/form1.h"
#include "app/startstamp.h"
#include "sim/simdevice.h"
#include <QApplication>
#include <QCommandLineParser>
#include <QLockFile>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char **argv) {
    // The lock lives in the user's runtime folder; a lock left by a killed instance is stale
    // (its process is gone) and taken over.
    const QString runtimeDir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    QLockFile lock(runtimeDir + QStringLiteral("/brelin-monitor.lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) return 0;

    QApplication app(argc, argv);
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
    parser.addOptions({device, demo});
    parser.process(app);

    std::unique_ptr<sim::Device> simulated;
    Form1Options options;
    if (parser.isSet(demo)) {
        simulated = std::make_unique<sim::Device>();
        if (!simulated->start()) {
            std::fprintf(stderr, "brelin-monitor: the simulated device could not start\n");
            return 1;
        }
        options.supportNotice = QStringLiteral("【演示：模拟设备】");
    }

    Form1 window(options);
    if (simulated) window.DeviceBaseUrl = simulated->baseUrl();
    if (parser.isSet(device)) {
        QString url = parser.value(device).trimmed();
        while (url.endsWith(QLatin1Char('/'))) url.chop(1);
        window.DeviceBaseUrl = url;
    }
    // Closing ends the program at once, even in the middle of a request's wait.
    window.onClose = [&lock] {
        lock.unlock();
        std::fflush(nullptr);
        std::_Exit(0);
    };
    startstamp::reportFirstExpose(&window);
    window.show();
    return app.exec();
}
