// brelin-monitor: one window per user. A second start brings the running window forward and ends.
//   --device URL   talk to the device at URL (e.g. a simulator on another port)
//   --demo         start the simulated device in-process and talk to it
//   --csv FILE     append a row of the readouts to FILE at every refresh and tick
//   --auto-refresh tick 自动刷新 at start
//   --language zh|en  the window's language (else the desktop's)
#include "api/address.h"
#include "api/cookies.h"
#include "app/desktop.h"
#include "app/form1.h"
#include "app/instancelock.h"
#include "language/language.h"
#include "app/netmodule.h"
#include "app/raise.h"
#include "app/startstamp.h"
#include "app/windowsettings.h"
#include "auth/passwordstore.h"
#include "sim/simdevice.h"
#include "widgets/look.h"
#include <QAccessible>
#include <QApplication>
#include <QCommandLineParser>
#include <QFontDatabase>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <thread>
#include <optional>

namespace {

// The command line, defined once for both parsers below.
struct CommandLine {
    // -V as brelin-cli and brelin-sim answer it; -v as before.
    const QCommandLineOption version{{QStringLiteral("V"), QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Displays version information.")};
    const QCommandLineOption device{QStringLiteral("device"),
                                    QStringLiteral("Base URL of the device (http://ADDRESS)."),
                                    QStringLiteral("URL")};
    const QCommandLineOption demo{QStringLiteral("demo"),
                                  QStringLiteral("Run against the built-in simulated device.")};
    const QCommandLineOption csv{QStringLiteral("csv"),
                                 QStringLiteral("Append a CSV row of the readouts to FILE at every "
                                                "refresh."),
                                 QStringLiteral("FILE")};
    const QCommandLineOption autoRefresh{QStringLiteral("auto-refresh"),
                                         QStringLiteral("Start with automatic refresh on.")};
    const QCommandLineOption languageOption{
        QStringLiteral("language"),
        QStringLiteral("Language of the window: zh (Chinese) or en (English); by default the "
                       "desktop's."),
        QStringLiteral("LANG")};

    void addTo(QCommandLineParser &parser) const {
        parser.setApplicationDescription(
            QStringLiteral("Brelin monitor: signal levels, cell details, traffic, band lock and "
                           "device control of a Brelin mobile-broadband device."));
        parser.addHelpOption();
        parser.addOptions({version, device, demo, csv, autoRefresh, languageOption});
    }

    // Prints the version and ends the program when it was asked for.
    void answerVersion(QCommandLineParser &parser) const {
        if (parser.isSet(version)) parser.showVersion();
    }
};

// The value of --device URL or --device=URL on the command line, before Qt reads it (the second
// start names it to the running window); empty when not given or not a device address.
QString deviceArgument(int argc, char **argv) {
    QString value;
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--device") == 0 && i + 1 < argc) value = QString::fromLocal8Bit(argv[++i]);
        else if (std::strncmp(argv[i], "--device=", 9) == 0) value = QString::fromLocal8Bit(argv[i] + 9);
    }
    if (value.isEmpty()) return value;
    return api::deviceBaseUrl(value).value_or(QString());
}

// A second start's one line: the running window came forward, and what it watches when that
// is not the device this start was given.
void tellSecondStart(const std::optional<QString> &running, const QString &wanted, bool demo) {
    if (!running) {
        std::fprintf(stderr, "brelin-monitor: already running; its window did not answer\n");
        return;
    }
    const QByteArray theirs = running->toLocal8Bit(), mine = wanted.toLocal8Bit();
    if (demo)
        std::fprintf(stderr, "brelin-monitor: already running (%s); its window was brought forward; "
                             "close it first to start the demo\n", theirs.constData());
    else if (!wanted.isEmpty() && !running->isEmpty() && wanted != *running)
        std::fprintf(stderr, "brelin-monitor: already running for %s, not %s; its window was brought "
                             "forward; close it first to watch %s\n",
                     theirs.constData(), mine.constData(), mine.constData());
    else if (running->isEmpty())
        std::fprintf(stderr, "brelin-monitor: already running; its window was brought forward\n");
    else
        std::fprintf(stderr, "brelin-monitor: already running (%s); its window was brought forward\n",
                     theirs.constData());
}

void nameApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("brelin-monitor"));
    // Every QSettings of the program is then ~/.config/brelin-monitor/brelin-monitor.conf, the
    // window's file (without an organisation Qt would use "Unknown Organization").
    QCoreApplication::setOrganizationName(QStringLiteral("brelin-monitor"));
    // The menu entry the window belongs to (packaging/org.brelin.monitor.desktop).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.brelin.monitor"));
    QCoreApplication::setApplicationVersion(Form1::versionText());
}

} // namespace

int main(int argc, char **argv) {
    // The language is known before anything is shown, also a message of the start.
    QString lang;
    if (const std::optional<QString> asked = language::optionValue(argc, argv)) {
        lang = language::fromOption(*asked);
        if (lang.isEmpty()) {
            std::fprintf(stderr, "brelin-monitor: --language: zh or en\n");
            return 2;
        }
    }

    const CommandLine commandLine;
    // --help and --version answer without a display, beside a running instance, before the
    // window's start (the manual page is made from them at build time).
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        static const char *const info[] = {"-h", "--help", "-?", "--help-all", "-v", "-V", "--version"};
        if (std::none_of(std::begin(info), std::end(info),
                         [&](const char *o) { return std::strcmp(argv[i], o) == 0; }))
            continue;
        QCoreApplication core(argc, argv);
        nameApplication();
        QCommandLineParser parser;
        commandLine.addTo(parser);
        parser.process(core);   // help: prints and ends the program
        commandLine.answerVersion(parser);
        return 0;
    }

    // The lock lives in the user's runtime folder (else in a private folder of the user's
    // cache, never in a shared or system folder); a lock left by a killed instance is stale
    // (its process is gone) and taken over.
    const QString lockFolder = instance::lockFolder(
        QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation),
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/brelin-monitor"));
    std::optional<QLockFile> lock;
    if (lockFolder.isEmpty()) {
        std::fprintf(stderr, "brelin-monitor: no private folder for the single-instance lock; "
                             "starting without it\n");
    } else {
        const QString lockPath = lockFolder + u'/' + instance::kLockFileName;
        lock.emplace(lockPath);
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0)) {
            // Another running instance is asked to come forward, and this start ends; any other
            // failure to take the lock (no permission) is told, and the tool starts anyway.
            qint64 pid = 0;
            QString host, app;
            if (lock->error() == QLockFile::LockFailedError && lock->getLockInfo(&pid, &host, &app)) {
                const bool demo = std::any_of(argv + 1, argv + argc, [](const char *a) {
                    return std::strcmp(a, "--demo") == 0;
                });
                const QString wanted = deviceArgument(argc, argv);
                tellSecondStart(instance::askRunning(lockFolder,
                                                     demo ? instance::Request::RaiseForDemo : instance::Request::Raise,
                                                     wanted),
                                wanted, demo);
                return 0;
            }
            std::fprintf(stderr, "brelin-monitor: cannot take the single-instance lock %s (%s); "
                                 "starting anyway\n",
                         qPrintable(lockPath),
                         lock->error() == QLockFile::PermissionError ? "permission denied"
                         : lock->error() == QLockFile::LockFailedError ? "not a lock file"
                                                                     : "unknown error");
        }
    }

    QApplication app(argc, argv);
    language::setUp(lang);
    // The two long waits of the start, side by side: fontconfig reads its configuration and
    // the font list into Qt's font database in a thread, while this thread connects to the
    // session bus for the accessibility bridge (which the first label text would do anyway).
    std::thread fontDatabase([] { QFontDatabase::families(); });
    QAccessible::isActive();
    fontDatabase.join();
    // The window's font for every text, also the line edits' first layout (Qt lays their text
    // out in the application font before they take the window's): one font less to load.
    QApplication::setFont(uiFont(9));
    nameApplication();

    QCommandLineParser parser;
    commandLine.addTo(parser);
    parser.process(app);
    commandLine.answerVersion(parser);

    // Only http://HOST[:PORT]: anything else is a wrong use, told in one line.
    std::optional<QString> deviceUrl;
    if (parser.isSet(commandLine.device)) {
        QString why;
        deviceUrl = api::deviceBaseUrl(parser.value(commandLine.device), &why);
        if (!deviceUrl) {
            std::fprintf(stderr, "brelin-monitor: --device: %s\n", qPrintable(why));
            return 2;
        }
    }

    sim::Options demoDevice;
    demoDevice.handoverSec = 90;   // the cell moves now and then (marks in the history)
    demoDevice.logLimit = 0;       // no request log: the demo runs for hours in flat memory
    std::optional<netmodule::DemoDevice> simulated;
    const std::unique_ptr<PasswordStore> store =
        passwordStoreForRun(parser.isSet(commandLine.demo), demoDevice.adminPassword);
    std::optional<QTemporaryDir> demoHistory;   // the demo's history, removed at its end
    Form1Options options;
    options.passwordStore = store.get();
    if (parser.isSet(commandLine.demo)) {
        // The port now; the device (in the network module) starts when the window first asks
        // it; that request waits in the port's backlog meanwhile.
        if (!simulated.emplace().reserve()) {
            std::fprintf(stderr, "brelin-monitor: the simulated device could not start\n");
            return 1;
        }
        options.supportNotice = QCoreApplication::translate("Form1", "【演示：模拟设备】");
        // The demo records into a store of its own that goes with it, never the owner's (none
        // at all when no temporary folder can be made: the store then cannot be opened).
        demoHistory.emplace(QDir::tempPath() + QStringLiteral("/brelin-demo-XXXXXX"));
        options.historyStore = demoHistory->isValid()
                                   ? demoHistory->filePath(QStringLiteral("brelin-monitor/history.sqlite"))
                                   : QStringLiteral("/proc/brelin-demo/history.sqlite");
    }

    // The cookie store comes with the network module, loaded at the first request.
    api::setCookieStoreSource(&netmodule::cookieStore);
    // Before the window, which (with its tray and notifications) keeps using it to the end.
    const std::unique_ptr<QSettings> settings = appsettings::open();
    Form1 window(options);
    QObject::connect(&window, &Form1::closed, &app, &QCoreApplication::quit);
    // What the window remembers (the address frame, the login method, the console pane), then
    // what this start was given.
    auto *remembered = new appsettings::WindowSettings(window.rememberedControls(), *settings, &window);
    remembered->restore();
    if (simulated) window.setDeviceBaseUrl(simulated->baseUrl());
    if (deviceUrl) {
        remembered->showDevice(*deviceUrl);
        window.setDeviceBaseUrl(*deviceUrl);
    }
    auto *desktop = new Desktop(window, *settings, simulated.has_value());
    // Second starts ring here; without a lock there is no one to ring.
    instance::RaiseListener raiseListener;
    raiseListener.device = [&window] { return window.deviceBaseUrl(); };
    if (lock && lock->isLocked() && raiseListener.listen(lockFolder))
        QObject::connect(&raiseListener, &instance::RaiseListener::asked, &window,
                         [&window](instance::Request r, const QString &device) {
                             window.comeForward(r == instance::Request::RaiseForDemo, device);
                         });
    startstamp::reportFirstExpose(&window);
    if (!desktop->startHidden()) window.show();
    if (simulated) simulated->startOnFirstConnection(demoDevice);
    if (parser.isSet(commandLine.csv)) window.startCsvLog(parser.value(commandLine.csv));
    if (parser.isSet(commandLine.autoRefresh))   // as a click, once the event loop runs
        QTimer::singleShot(0, &window, [&window] { window.startAutoRefresh(); });
    return app.exec();
}
