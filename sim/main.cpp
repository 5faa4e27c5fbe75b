// brelin-sim: the simulated device on its own. Prints its base URL on the first line, then
// serves until it is killed.
#include "sim/replay.h"
#include "sim/simdevice.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

// Turns the command line into Options, checks each value, and only then creates and starts the
// device. The application object comes first because the parser and the device's event loop need
// it.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brelin-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BRELIN_SIM_VERSION));

    QCommandLineParser parser;
    // This table is plain text and not built from the cell list, so a change to the cells must be
    // repeated here. The B3 row, for example, has the values that the LTE signal document starts
    // from.
    parser.setApplicationDescription(QStringLiteral(
        "Simulated Brelin device on 127.0.0.1.\n\n"
        "Its LTE bands (standard set) each have a cell of their own, so that a band survey has\n"
        "one true answer; levels wander up to 2 around these values unless --no-drift:\n"
        "  band  PCI  EARFCN  RSRP dBm  RSRQ dB  SINR dB  RSSI dBm\n"
        "  B1    101     100       -90     -8.0       19       -62\n"
        "  B3    337    1650       -95    -10.5       12       -67   (the cell at start)\n"
        "  B20   402    6300       -86    -13.0        5       -60\n"
        "  B7    215    3050      -108    -15.0       -1       -78\n"
        "  B8     88    3590    no coverage: locked to B8 alone the device has no service\n"
        "Ranked by SINR: B1, B3, B20, B7, then B8. After every band lock the radio has no\n"
        "service for --serve-delay ms before it serves on the new band."));
    // The parser answers the help option itself inside process() and ends the program there.
    parser.addHelpOption();
    // -V as brelin-cli and the window answer it; -v as before.
    const QCommandLineOption version({QStringLiteral("V"), QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Displays version information."));
    parser.addOption(version);
    // With the default 0 the system picks a free port, so several simulators can run side by side;
    // the printed URL tells which one it took.
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port (0: a free one)."),
                                  QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption profile(QStringLiteral("profile"),
                                     QStringLiteral("Radio profile: lte, 3g, 2g or none."),
                                     QStringLiteral("NAME"), QStringLiteral("lte"));
    const QCommandLineOption password(QStringLiteral("password"),
                                      QStringLiteral("Administrator password."),
                                      QStringLiteral("P"), QStringLiteral("admin"));
    // Defaults are given as text, so they pass through the same conversion and checks below as a
    // value typed by the user.
    const QCommandLineOption scanMs(QStringLiteral("scan-ms"),
                                    QStringLiteral("How long the network scan takes."),
                                    QStringLiteral("N"), QStringLiteral("3000"));
    const QCommandLineOption noDrift(QStringLiteral("no-drift"),
                                     QStringLiteral("Keep levels and counters still."));
    const QCommandLineOption bands(QStringLiteral("bands"),
                                   QStringLiteral("Band equipment: standard, all-lte (the LTE list "
                                                  "holds only the all-LTE value) or shifted (the "
                                                  "WCDMA list is one digit short)."),
                                   QStringLiteral("SET"), QStringLiteral("standard"));
    // It has no default value here; when it is not given, the name already in Options stays.
    const QCommandLineOption name(QStringLiteral("name"), QStringLiteral("Device name."),
                                  QStringLiteral("TEXT"));
    const QCommandLineOption fault(QStringLiteral("fault"),
                                   QStringLiteral("PATH:KIND[=VALUE][,KIND[=VALUE]...] with KIND "
                                                  "delay=MS, never, drop, drop=0 (close without a "
                                                  "byte), 500, gzip, error=CODE, times=N or "
                                                  "body=TEXT (last; takes the rest); or one "
                                                  "hostile kind: redirect[=URL], huge, "
                                                  "huge-chunked, drip, long-header, "
                                                  "many-headers, bad-gzip, gzip-bomb, long-body, "
                                                  "short-body, chunk-overflow, not-http, nested, "
                                                  "markup, huge-value, bad-numbers, not-utf8, "
                                                  "bad-session, cookie-flood (tag=NAME: the "
                                                  "element a value kind changes). Repeatable."),
                                   QStringLiteral("SPEC"));
    const QCommandLineOption handover(QStringLiteral("handover"),
                                      QStringLiteral("LTE: move to the next of three cells every "
                                                     "SEC seconds (0: never)."),
                                      QStringLiteral("SEC"), QStringLiteral("0"));
    const QCommandLineOption serveDelay(QStringLiteral("serve-delay"),
                                        QStringLiteral("How long the radio searches after a band lock "
                                                       "before it serves (ms)."),
                                        QStringLiteral("MS"), QStringLiteral("3000"));
    const QCommandLineOption replay(QStringLiteral("replay"),
                                    QStringLiteral("Serve the answers of a capture (brelin-cli capture): "
                                                   "its statuses and bodies for the paths it holds, an "
                                                   "error document for other documents; logins, sessions, "
                                                   "tokens and POSTs as usual; no drift."),
                                    QStringLiteral("FILE"));
    parser.addOptions({port, profile, bands, password, scanMs, noDrift, name, fault, handover, serveDelay, replay});
    parser.process(app);
    // The version option is the program's own, so process() does not act on it. showVersion()
    // prints and ends the program, so nothing below runs.
    if (parser.isSet(version)) parser.showVersion();

    // Returns the exit code so that a caller can report and leave in one statement. Messages go to
    // stderr, because a reader of stdout expects the base URL on its first line.
    auto fail = [](const QString &message) {
        std::fprintf(stderr, "brelin-sim: %s\n", qPrintable(message));
        return 2;
    };
    sim::Options options;
    options.logLimit = 0;   // nothing reads the log of this process
    bool ok = false;
    const uint portNumber = parser.value(port).toUInt(&ok);
    // The range check must come before the cast to 16 bits: 65536 would wrap to 0 and silently
    // mean any free port. A negative number already fails in toUInt.
    if (!ok || portNumber > 65535) return fail(QStringLiteral("bad port: ") + parser.value(port));
    options.port = quint16(portNumber);
    // The conversions share one `ok`, so each result must be checked before the next conversion
    // overwrites it.
    options.profile = sim::profileFromName(parser.value(profile), &ok);
    if (!ok) return fail(QStringLiteral("unknown profile: ") + parser.value(profile));
    options.bands = sim::bandSetFromName(parser.value(bands), &ok);
    if (!ok) return fail(QStringLiteral("unknown band set: ") + parser.value(bands));
    options.adminPassword = parser.value(password);
    options.scanMs = parser.value(scanMs).toInt(&ok);
    // A text that is no number converts to 0, which is a valid time, so only `ok` tells the two
    // apart. A negative number converts without error and is refused here.
    if (!ok || options.scanMs < 0) return fail(QStringLiteral("bad scan time: ") + parser.value(scanMs));
    options.drift = !parser.isSet(noDrift);
    if (parser.isSet(name)) options.deviceName = parser.value(name);
    options.handoverSec = parser.value(handover).toInt(&ok);
    if (!ok || options.handoverSec < 0)
        return fail(QStringLiteral("bad handover time: ") + parser.value(handover));

    // 0 is accepted and means no search time after a band lock.
    options.servingDelayMs = parser.value(serveDelay).toInt(&ok);
    if (!ok || options.servingDelayMs < 0)
        return fail(QStringLiteral("bad serving delay: ") + parser.value(serveDelay));

    // This must come after the drift option is read, as a replay turns drift off whether or not
    // --no-drift was given.
    if (parser.isSet(replay)) {
        QString why;
        options.replay = sim::Replay::fromFile(parser.value(replay), &why);
        // A null replay is the sign of failure, and `why` then holds the reason for the message.
        if (!options.replay) return fail(QStringLiteral("--replay: ") + why);
        options.drift = false;
    }

    // The device is built from the options as they stand here, so every setting must be in place
    // before this line.
    sim::Device device(options);
    // values() gives every --fault in the order typed, where value() would give only the last.
    // They are applied before the start, so that the very first request already meets them. The
    // first bad one ends the program.
    for (const QString &spec : parser.values(fault))
        if (!device.applyFaultSpec(spec)) return fail(QStringLiteral("bad fault: ") + spec);
    // The message shows the port asked for, so it says 0 when any free port would have done.
    if (!device.start()) return fail(QStringLiteral("cannot listen on port %1").arg(options.port));

    // The URL is printed only after a successful start, since with port 0 the real port is not
    // known earlier. A caller can therefore take this line as the sign that the device is
    // listening.
    std::printf("%s\n", qPrintable(device.baseUrl()));
    // Output to a pipe is buffered, and exec() does not return while the device serves, so without
    // the flush a waiting program would not get the URL.
    std::fflush(stdout);
    return app.exec();
}
