/*
 * Holds the grammar of the command line as tables, and turns arguments into an Arguments value or
 * the tables into help text. parseArguments() looks words up in commands() and kGlobalOptions, and
 * generalHelp() and commandHelp() print the same entries, so what is accepted and what is
 * documented stay together. Parsing is one pass from left to right, followed by the checks that
 * need the whole line; the caller's result is written only when all of it is valid. Values of a
 * command's own options are passed on as text, unchecked. Table texts are kept untranslated and
 * looked up when printed.
 */
#include "cli/args.h"
#include "api/capture.h"
#include "cli/text.h"
#include "language/language.h"
#include <optional>

namespace cli {
namespace {

// An entry is name, value placeholder, help and whether it may be repeated. A null placeholder
// makes it a flag, and parseArguments() then refuses a value. These names need a branch in the
// global part of parseArguments() as well: an entry without one would be accepted and have no
// effect. The repeat mark is not consulted for this table; parseArguments() counts --device itself
// after the loop.
const std::vector<OptionSpec> kGlobalOptions = {
    {"device", "URL", QT_TRANSLATE_NOOP("BrelinCli", "the device's base URL (default: $BRELIN_DEVICE, else http://192.168.8.1);\n"
                      "serve and mqtt: NAME=URL, once for each device"), true},
    {"timeout", "MS", QT_TRANSLATE_NOOP("BrelinCli", "time-out of each request to the device in milliseconds (default 30000;\n"
                      "serve and mqtt: 5000)")},
    {"json", nullptr, QT_TRANSLATE_NOOP("BrelinCli", "print JSON (one object; watch: one object a line)")},
    {"password-stdin", nullptr, QT_TRANSLATE_NOOP("BrelinCli", "read the administrator password from the first line of standard input")},
    {"login", "METHOD", QT_TRANSLATE_NOOP("BrelinCli", "login method: new (salted SHA-256, default) or old (Base64)")},
    {"language", "LANG", QT_TRANSLATE_NOOP("BrelinCli", "the language of the messages: zh or en (default: the desktop's;\n"
                                             "C and POSIX: en)")},
    {"help", nullptr, QT_TRANSLATE_NOOP("BrelinCli", "show help (after a command: that command's help)")},
    {"version", nullptr, QT_TRANSLATE_NOOP("BrelinCli", "show the version (also -V)")},
};

// Shared by serve and mqtt, so both show the same text and it is translated once. The macro only
// marks the literal for translation and leaves the pointer as it is; optionLines() looks the
// translation up when it prints.
const char *const kConfigHelp = QT_TRANSLATE_NOOP("BrelinCli", "the configuration file (default\n"
    "~/.config/brelin-monitor/fleet.conf, when there is one): devices,\n"
    "password files and options; arguments override it");

// The capture's help lists what the redaction removes, from the redaction's own table.
QString captureDetails() {
    QString out = BrelinCli::tr("Reads every document the tool reads (the home page's status and headers only; the\n"
        "network scan with --with-scan) and writes them to FILE as JSON: the tool's version, the\n"
        "time, and for each request its method, path, status, the header fields that matter and\n"
        "the body. FILE \"-\" writes it to standard output. Private data is always removed,\n"
        "replaced by placeholders of the same length and shape (a 15-digit IMEI stays 15\n"
        "digits); the file lists what was removed and where. Removed:\n");
    for (const QString &line : capture::kindLines()) out += QStringLiteral("  ") + line + u'\n';
    out += BrelinCli::tr("What such an element, attribute or member holds is removed whatever its form (CDATA,\n"
        "elements within, JSON escapes, numbers); an answer that cannot be read through is\n"
        "replaced whole. A value found is replaced wherever it occurs in the file.\n"
        "brelin-sim --replay FILE serves the capture again.");
    return out;
}

} // namespace

// Built at the first call and never changed after, so the CommandSpec pointers given out by
// findCommand() and kept in Arguments stay valid until the program ends. An entry is name,
// synopsis, summary, details, options, and the lowest and highest number of positional arguments;
// the order here is the order of the general help.
const std::vector<CommandSpec> &commands() {
    // Texts with nothing to say are "" and not null, since the help functions look at the first
    // character of the synopsis without a null test. The two numbers bound the count only: `post`
    // with 2, 2 wants exactly PATH and BODY, `register` with 0, 1 can do without INDEX because of
    // --auto, and `history` with 0, 2 lets `import FILE` through without checking the word itself.
    static const std::vector<CommandSpec> kCommands = {
        {"signal", "", QT_TRANSLATE_NOOP("BrelinCli", "signal levels and the serving cell"),
         QT_TRANSLATE_NOOP("BrelinCli", "RSRP, RSRQ, SINR, RSSI (RSCP and EC/IO on 3G), band, channel with its frequencies, PCI,\n"
         "cell id, area code, neighbours. JSON keys carry their units (rsrp_dbm, dl_freq_mhz);\n"
         "what the device does not report, or what does not apply to the technology in use, is null."),
         {}, 0, 0},
        {"status", "", QT_TRANSLATE_NOOP("BrelinCli", "operator, network type, mobile data, battery, DNS"), "", {}, 0, 0},
        {"traffic", "", QT_TRANSLATE_NOOP("BrelinCli", "traffic counters, rates and connection times"),
         QT_TRANSLATE_NOOP("BrelinCli", "Text as the window shows it; JSON in bytes, bytes per second and seconds."), {}, 0, 0},
        {"info", "", QT_TRANSLATE_NOOP("BrelinCli", "the device's information document, one element a line"), "", {}, 0, 0},
        {"watch", "", QT_TRANSLATE_NOOP("BrelinCli", "repeat `signal` until interrupted"),
         QT_TRANSLATE_NOOP("BrelinCli", "One line (with --json one JSON object) per reading, written at once. SIGINT or SIGTERM\n"
         "ends it cleanly. A reading the device does not answer is skipped with a note on stderr."),
         {{"interval", "S", QT_TRANSLATE_NOOP("BrelinCli", "seconds between readings (default 2, at least 0.1)")},
          {"csv", "FILE", QT_TRANSLATE_NOOP("BrelinCli", "also append each reading to FILE as a CSV row (the window's log columns;\n"
                          "a header first when the file is new or empty)")},
          {"count", "N", QT_TRANSLATE_NOOP("BrelinCli", "end after N readings")},
          {"history", nullptr, QT_TRANSLATE_NOOP("BrelinCli", "also record each reading into the history store (as the window does)")},
          {"store", "FILE", QT_TRANSLATE_NOOP("BrelinCli", "the history store (default $XDG_DATA_HOME/brelin-monitor/history.sqlite)")}},
         0, 0},
        {"bands", "", QT_TRANSLATE_NOOP("BrelinCli", "supported and current network mode and bands"),
         QT_TRANSLATE_NOOP("BrelinCli", "Lists the network modes and bands the device supports, marking those in force, with\n"
         "the names lock accepts."), {}, 0, 0},
        {"lock", "", QT_TRANSLATE_NOOP("BrelinCli", "lock the radio to a network mode and bands"),
         QT_TRANSLATE_NOOP("BrelinCli", "Sends the same request as the window's \"Lock band\" button for the same choice: the\n"
         "bands not named keep what is in force. Only modes and bands the device supports can be\n"
         "chosen."),
         {{"mode", "MODE", QT_TRANSLATE_NOOP("BrelinCli", "auto, 2g (gsm), 3g, lte (4g), 3g-2g, lte-2g, lte-3g, 3g-4g, evdo-1x, 1x,\n"
                           "evdo, or a mode code such as 0302")},
          {"lte", "LIST", QT_TRANSLATE_NOOP("BrelinCli", "LTE bands by number, e.g. 3,7,20 (or B3,B7,B20; none: no LTE band)")},
          {"band", "LIST", QT_TRANSLATE_NOOP("BrelinCli", "GSM/UMTS/CDMA bands by name or bit, e.g. gsm900,dcs1800,umts-b1\n"
                           "(names as `bands` lists them; none: no such band)")}},
         0, 0},
        {"unlock", "", QT_TRANSLATE_NOOP("BrelinCli", "release the lock: automatic mode, all bands"), "", {}, 0, 0},
        {"survey", "", QT_TRANSLATE_NOOP("BrelinCli", "find the LTE band that serves best here, then put the device back"),
         QT_TRANSLATE_NOOP("BrelinCli", "Locks the device to each LTE band alone (the request of `lock --mode lte --lte N`),\n"
         "waits until the radio serves on it (or the settle time passes: no service), samples the\n"
         "signal for the dwell time and ranks the bands by median SINR, then RSRQ, then RSRP;\n"
         "bands without service come last. Progress on stderr, the ranking on stdout (--json: one\n"
         "object with \"bands\" in rank order, \"best\" and \"restored\").\n"
         "However it ends (done, refused, SIGINT or SIGTERM) the device gets back the settings it\n"
         "had, read back to confirm. Until then a journal under $XDG_STATE_HOME/brelin-monitor\n"
         "keeps them; after a crash or kill -9, `survey --restore` puts them back.\n"
         "Exit status: 0 done, 1 refused or not restored, 2 wrong usage, 130 after SIGINT."),
         {{"bands", "LIST", QT_TRANSLATE_NOOP("BrelinCli", "LTE bands to try, e.g. 1,3,7,20 (default: every band the device offers)")},
          {"dwell", "S", QT_TRANSLATE_NOOP("BrelinCli", "seconds of sampling per band (default 20)")},
          {"settle", "S", QT_TRANSLATE_NOOP("BrelinCli", "longest wait in seconds for the radio to serve on a band (default 30)")},
          {"lock-best", nullptr, QT_TRANSLATE_NOOP("BrelinCli", "after restoring, lock the best band (as `lock --mode lte --lte N`)")},
          {"restore", nullptr, QT_TRANSLATE_NOOP("BrelinCli", "put back the settings an unfinished survey left in its journal")}},
         0, 0},
        {"networks", "", QT_TRANSLATE_NOOP("BrelinCli", "search the mobile networks in reach"),
         QT_TRANSLATE_NOOP("BrelinCli", "The device drops its connection while it searches, which can take a few minutes; a\n"
         "note on stderr says it is running. Lists each network as the window does: index,\n"
         "operator, technology, availability (JSON: index, name, numeric, rat, technology,\n"
         "state, available)."), {}, 0, 0},
        {"register", "INDEX", QT_TRANSLATE_NOOP("BrelinCli", "register on the network with this index of `networks`"),
         QT_TRANSLATE_NOOP("BrelinCli", "Searches first (as `networks`), then registers on the entry whose index is exactly\n"
         "INDEX. With --auto, returns to automatic selection instead."),
         {{"auto", nullptr, QT_TRANSLATE_NOOP("BrelinCli", "automatic network selection")}}, 0, 1},
        {"reboot", "", QT_TRANSLATE_NOOP("BrelinCli", "restart the device"),
         QT_TRANSLATE_NOOP("BrelinCli", "Asks for confirmation on a terminal; without a terminal it needs --yes."),
         {{"yes", nullptr, QT_TRANSLATE_NOOP("BrelinCli", "do not ask")}}, 0, 0},
        {"shutdown", "", QT_TRANSLATE_NOOP("BrelinCli", "switch the device off"),
         QT_TRANSLATE_NOOP("BrelinCli", "Asks for confirmation on a terminal; without a terminal it needs --yes."),
         {{"yes", nullptr, QT_TRANSLATE_NOOP("BrelinCli", "do not ask")}}, 0, 0},
        {"data", "on|off", QT_TRANSLATE_NOOP("BrelinCli", "switch mobile data on or off"), "", {}, 1, 1},
        {"get", "PATH", QT_TRANSLATE_NOOP("BrelinCli", "GET a document and print the answer (the raw console)"),
         QT_TRANSLATE_NOOP("BrelinCli", "PATH below the device's base URL, e.g. /api/device/signal."),
         {{"no-login", nullptr, QT_TRANSLATE_NOOP("BrelinCli", "do not log in first")}}, 1, 1},
        {"post", "PATH BODY", QT_TRANSLATE_NOOP("BrelinCli", "POST a request document and print the device's verdict"),
         QT_TRANSLATE_NOOP("BrelinCli", "BODY is the inner part of the request document, e.g. \"<dataswitch>1</dataswitch>\";\n"
         "the XML prolog with <request> and the closing </request> are added. BODY \"-\" reads it\n"
         "from standard input."),
         {{"no-login", nullptr, QT_TRANSLATE_NOOP("BrelinCli", "do not log in first")}}, 2, 2},
        {"capture", "FILE", QT_TRANSLATE_NOOP("BrelinCli", "write a diagnostics file of the device's answers, private data removed"),
         "",   // captureDetails(), made when shown
         {{"with-scan", nullptr, QT_TRANSLATE_NOOP("BrelinCli", "also search the networks in reach (minutes; the connection drops)")}},
         1, 1},
        {"serve", "", QT_TRANSLATE_NOOP("BrelinCli", "serve every device's readings as Prometheus metrics"),
         QT_TRANSLATE_NOOP("BrelinCli", "Answers GET /metrics in the Prometheus text format. Each scrape reads all devices at\n"
         "once (what the window's periodic refresh reads), each bounded by --timeout, so a\n"
         "device that does not answer costs its time-out and reports brelin_up 0 while the\n"
         "others report. A value a device does not give is left out (never 0). The metrics:\n"
         "brelin_up, brelin_scrape_duration_seconds, brelin_exporter_build_info{version},\n"
         "brelin_device_info{model,firmware,hardware}, brelin_signal_rsrp_dbm, _rsrq_db,\n"
         "_sinr_db, _rssi_dbm, _rscp_dbm, _ecio_db, brelin_traffic_received_bytes_total,\n"
         "brelin_traffic_sent_bytes_total, brelin_session_received_bytes, _sent_bytes,\n"
         "brelin_rate_download_bytes_per_second, brelin_rate_upload_bytes_per_second,\n"
         "brelin_connection_start_time_seconds, brelin_battery_ratio,\n"
         "brelin_mobile_data_enabled, brelin_data_allowance_bytes (when configured),\n"
         "brelin_cell_id and brelin_cell_info{technology,band,channel,pci,plmn}, each\n"
         "labelled device=\"NAME\".\n"
         "NAME: letters, digits, \"_\" and \"-\", each name once."),
         {{"listen", "ADDRESS:PORT", QT_TRANSLATE_NOOP("BrelinCli", "where to listen (default 127.0.0.1:9898: loopback only; a port\n"
                                          "alone listens on loopback too)")},
          {"password-file", "NAME=FILE", QT_TRANSLATE_NOOP("BrelinCli", "the password of device NAME: the first line of FILE, which\n"
                                         "must be yours and readable by you only (mode 0600)"), true},
          {"config", "FILE", kConfigHelp}},
         0, 0},
        {"mqtt", "", QT_TRANSLATE_NOOP("BrelinCli", "publish every device's readings to an MQTT broker (Home Assistant)"),
         QT_TRANSLATE_NOOP("BrelinCli", "Publishes each reading as one JSON object to brelin/NAME/state, \"online\" to\n"
         "brelin/NAME/availability (\"offline\" when the device does not answer, and as the\n"
         "broker's will when the tool goes away), and the Home Assistant discovery\n"
         "configuration of each sensor (retained, again after every reconnection). It\n"
         "reconnects when the broker goes away. --password-file NAME=FILE with NAME one of the\n"
         "devices is that device's password; --password-file FILE is the broker's."),
         {{"broker", "URL", QT_TRANSLATE_NOOP("BrelinCli", "the broker: mqtt://HOST[:PORT] (port 1883 when not given), or\n"
                           "mqtts://HOST[:PORT] (TLS, port 8883; the broker's certificate and\n"
                           "name are checked)")},
          {"cafile", "FILE", QT_TRANSLATE_NOOP("BrelinCli", "mqtts: the authority (PEM) that signed the broker's certificate\n"
                             "(default: the system's authorities)")},
          {"username", "USER", QT_TRANSLATE_NOOP("BrelinCli", "the user name at the broker")},
          {"password-file", "[NAME=]FILE", QT_TRANSLATE_NOOP("BrelinCli", "a device's password (NAME=FILE) or the broker's (FILE):\n"
                                           "the first line of FILE, which must be yours and readable\n"
                                           "by you only (mode 0600)"), true},
          {"interval", "S", QT_TRANSLATE_NOOP("BrelinCli", "seconds between readings (default 30, at least 1)")},
          {"discovery-prefix", "PREFIX", QT_TRANSLATE_NOOP("BrelinCli", "the discovery topic prefix (default homeassistant)")},
          {"config", "FILE", kConfigHelp},
          {"allow-control", nullptr, QT_TRANSLATE_NOOP("BrelinCli", "announce and obey the mobile-data switch and the restart\n"
                                     "button (off: their commands are ignored with a warning)")},
          {"serial-number", nullptr, QT_TRANSLATE_NOOP("BrelinCli", "name the device's serial number in the discovery (private:\n"
                                     "off by default)")}},
         0, 0},
        {"history", "[import FILE]", QT_TRANSLATE_NOOP("BrelinCli", "the recorded readings (or import a CSV log into the history)"),
         QT_TRANSLATE_NOOP("BrelinCli", "Lists the readings the window (and `watch --history`) recorded into the history store,\n"
         "oldest first; before the raw readings' retention (7 days) the per-minute summaries\n"
         "stand in for them (source minute, their means). Every device unless --device is\n"
         "given. CSV and JSON keys: time (UTC), utc_ms, device, source, technology, band, channel,\n"
         "channel_kind, pci, cell_id, tac, plmn, network_type, rsrp_dbm, rsrq_db, sinr_db,\n"
         "rssi_dbm, rscp_dbm, ecio_db, dl_rate_bytes_per_s, ul_rate_bytes_per_s,\n"
         "total_down_bytes, total_up_bytes, connect_s (JSON also answered). A value not read is\n"
         "empty (null).\n"
         "`history import FILE` adds the rows of a CSV log of the window (or of watch --csv) as\n"
         "readings of --device (default: the default device), rows already there skipped."),
         {{"since", "WHEN", QT_TRANSLATE_NOOP("BrelinCli", "from: a span back from now (30m, 24h, 7d) or a local date or time\n"
                            "(2027-01-02, 2027-01-02T08:00); default 24h")},
          {"until", "WHEN", QT_TRANSLATE_NOOP("BrelinCli", "until (as --since); default now")},
          {"every", "SPAN", QT_TRANSLATE_NOOP("BrelinCli", "one row per span and device (30s, 1m, 1h): the means of its levels and rates")},
          {"csv", nullptr, QT_TRANSLATE_NOOP("BrelinCli", "print CSV (a header row, then one row a reading)")},
          {"store", "FILE", QT_TRANSLATE_NOOP("BrelinCli", "the history store (default $XDG_DATA_HOME/brelin-monitor/history.sqlite)")}},
         0, 2},
        {"events", "", QT_TRANSLATE_NOOP("BrelinCli", "what happened: service lost, cell changes, restarts, ..."),
         QT_TRANSLATE_NOOP("BrelinCli", "The events found in consecutive readings, oldest first: service_lost, service_regained,\n"
         "technology_change, cell_change, device_silent, device_answering, device_restarted,\n"
         "reconnected, login_lost. JSON: a list under events, each with time, utc_ms, device, kind, before,\n"
         "after and duration_s (how long the state it ends lasted; null where it does not apply)."),
         {{"since", "WHEN", QT_TRANSLATE_NOOP("BrelinCli", "from (as history --since); default 7d")},
          {"until", "WHEN", QT_TRANSLATE_NOOP("BrelinCli", "until; default now")},
          {"store", "FILE", QT_TRANSLATE_NOOP("BrelinCli", "the history store (default $XDG_DATA_HOME/brelin-monitor/history.sqlite)")}},
         0, 0},
        {"usage", "", QT_TRANSLATE_NOOP("BrelinCli", "data used per day and per billing month"),
         QT_TRANSLATE_NOOP("BrelinCli", "From the growth of the device's total counters in the history; a counter that goes\n"
         "back (reset, restart) starts a new baseline and never counts negative. JSON: lists under\n"
         "days (day, down_bytes, up_bytes, total_bytes) and months (start, end, down_bytes,\n"
         "up_bytes, total_bytes, allowance_bytes)."),
         {{"days", "N", QT_TRANSLATE_NOOP("BrelinCli", "the last N days (default 30)")},
          {"months", "N", QT_TRANSLATE_NOOP("BrelinCli", "the last N billing months instead")},
          {"cycle-day", "DAY", QT_TRANSLATE_NOOP("BrelinCli", "the day of the month a billing month starts (default 1)")},
          {"allowance", "SIZE", QT_TRANSLATE_NOOP("BrelinCli", "the monthly allowance, e.g. 20G")},
          {"store", "FILE", QT_TRANSLATE_NOOP("BrelinCli", "the history store (default $XDG_DATA_HOME/brelin-monitor/history.sqlite)")}},
         0, 0},
        {"help", "[COMMAND]", QT_TRANSLATE_NOOP("BrelinCli", "show help"), "", {}, 0, 1},
    };
    return kCommands;
}

// The whole name in its exact case has to match, with no abbreviations; null means there is no
// such command, which parseArguments() turns into its error.
const CommandSpec *findCommand(const QString &name) {
    for (const CommandSpec &c : commands())
        if (name == QLatin1String(c.name)) return &c;
    return nullptr;
}

// Decides two things: whether parseArguments() lets --device be repeated, and which global options
// commandHelp() lists. Another command that reads several devices has to be named here, or its
// second --device is refused.
bool readsManyDevices(const CommandSpec &command) {
    return qstrcmp(command.name, "serve") == 0 || qstrcmp(command.name, "mqtt") == 0;
}

namespace {

// `name` comes without dashes or "=value". The pointer returned leads into `specs`, so that vector
// has to outlive it; the tables searched here last as long as the program.
const OptionSpec *findOption(const std::vector<OptionSpec> &specs, const QString &name) {
    for (const OptionSpec &o : specs)
        if (name == QLatin1String(o.name)) return &o;
    return nullptr;
}

} // namespace

// Expects the arguments without the program's name, as the first word that is no option is taken
// for the command. On failure it sets *error, returns false and leaves *out alone. `--json watch
// --interval 5 --count=3` gives json true, command watch and the options interval "5" and count
// "3". A line with no command passes too, with `command` null, so that --help and --version work
// alone; the caller has to test for it.
bool parseArguments(const QStringList &arguments, Arguments *out, QString *error) {
    Arguments a;
    // The default is set before parsing, so the method itself cannot tell whether --login was
    // given; loginGiven keeps that apart and catches a repeated `--login new`.
    a.loginMethod = QStringLiteral("new");
    bool optionsEnded = false;
    bool loginGiven = false;
    // `i` also moves inside the loop, when an option takes the next argument as its value; such a
    // word is never looked at as a command or positional.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString arg = arguments.at(i);
        // A lone "-" counts as an argument, since `capture` and `post` take it for standard output
        // and input. Once "--" has been seen nothing is an option any more, so a body or file name
        // may begin with a dash.
        const bool isOption = !optionsEnded && arg.startsWith(QLatin1String("-")) && arg != QLatin1String("-");
        if (!isOption) {
            if (!a.command) {
                a.command = findCommand(arg);
                if (!a.command) {
                    *error = BrelinCli::tr("unknown command '%1'").arg(arg);
                    return false;
                }
            } else {
                a.positionals << arg;
            }
            continue;
        }
        // The marker itself is dropped. A second "--" does not get here, as isOption is false by
        // then, and becomes an ordinary argument.
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // The two short forms stand outside the tables and must be the whole word, so "-hV" ends
        // as an unknown option below.
        if (arg == QLatin1String("-h")) {
            a.help = true;
            continue;
        }
        if (arg == QLatin1String("-V")) {
            a.version = true;
            continue;
        }
        // A single dash with anything else ends here, negative numbers included: as a positional
        // argument "-5" has to come after "--".
        if (!arg.startsWith(QLatin1String("--"))) {
            *error = BrelinCli::tr("unknown option '%1'").arg(arg);
            return false;
        }
        QString name = arg.mid(2);
        std::optional<QString> inlineValue;
        // The cut is at the first "=", so `--password-file=home=pw.txt` gives the name
        // password-file and the value home=pw.txt. An empty value, as in `watch --csv=`, is still
        // a value that was given. The value is copied first because left() then drops it from the
        // name.
        if (const qsizetype eq = name.indexOf(u'='); eq >= 0) {
            inlineValue = name.mid(eq + 1);
            name = name.left(eq);
        }
        // Tested before the tables, so the user gets the reason and not just "unknown option". It
        // catches `--password X` and `--password=X` alike, and the message does not repeat what
        // was typed.
        if (name == QLatin1String("password")) {
            *error = BrelinCli::tr("--password is not accepted: command-line arguments are visible to "
                                    "every user of the machine; use BRELIN_PASSWORD or --password-stdin");
            return false;
        }
        // The global table comes first, so a command's option of the same name would never be
        // reached; names in a command's options must differ from the global ones.
        const OptionSpec *spec = findOption(kGlobalOptions, name);
        const bool global = spec != nullptr;
        // A command's options are known only once its name has been read: `watch --count 3` works,
        // `--count 3 watch` is an unknown option. Global options may stand on either side.
        if (!spec && a.command) spec = findOption(a.command->options, name);
        if (!spec) {
            *error = a.command ? BrelinCli::tr("unknown option '--%1' for %2").arg(name, QLatin1String(a.command->name))
                               : BrelinCli::tr("unknown option '--%1'").arg(name);
            return false;
        }
        QString value;
        // A value after "=" goes first; otherwise the next argument is taken whatever it looks
        // like, so `watch --csv --json` makes "--json" the file name and does not switch JSON on.
        // A flag with "=" is refused, even with nothing behind it.
        if (spec->value) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < arguments.size()) {
                value = arguments.at(++i);
            } else {
                *error = BrelinCli::tr("--%1 needs a value (%2)").arg(name, QLatin1String(spec->value));
                return false;
            }
        } else if (inlineValue) {
            *error = BrelinCli::tr("--%1 takes no value").arg(name);
            return false;
        }
        // Global options go into their own fields and never into a.options. Flags may be repeated
        // without effect; --timeout, --login and --language are refused the second time here,
        // while --device has to wait for the end of the loop.
        if (global) {
            if (name == QLatin1String("device")) {
                if (value.isEmpty()) {
                    *error = BrelinCli::tr("--device needs a URL");
                    return false;
                }
                if (a.devices.isEmpty()) a.device = value;
                a.devices << value;
            } else if (name == QLatin1String("timeout")) {
                bool ok = false;
                const int ms = value.toInt(&ok);
                // A time-out already taken tests true, since the lowest one accepted is 1, so the
                // field also shows a repeat. toInt() wants the whole text to be a number within
                // int: "5s", "" and 99999999999 leave ok false. The upper bound of 600000 ms is
                // ten minutes.
                if (a.timeoutMs || !ok || ms < 1 || ms > 600000) {
                    *error = a.timeoutMs ? BrelinCli::tr("--timeout given twice")
                                         : BrelinCli::tr("--timeout must be a number of milliseconds from 1 to 600000");
                    return false;
                }
                a.timeoutMs = ms;
            } else if (name == QLatin1String("json")) {
                a.json = true;
            } else if (name == QLatin1String("password-stdin")) {
                a.passwordStdin = true;
            } else if (name == QLatin1String("login")) {
                if (loginGiven || (value != QLatin1String("new") && value != QLatin1String("old"))) {
                    *error = loginGiven ? BrelinCli::tr("--login given twice")
                                        : BrelinCli::tr("--login must be new or old, not '%1'").arg(value);
                    return false;
                }
                loginGiven = true;
                a.loginMethod = value;
            } else if (name == QLatin1String("language")) {
                // An empty a.language stands for not given yet. fromOption() serves here only as
                // the test of the word; what is stored below is the word as typed.
                if (!a.language.isEmpty() || language::fromOption(value).isEmpty()) {
                    *error = !a.language.isEmpty() ? BrelinCli::tr("--language given twice")
                                                   : BrelinCli::tr("--language must be zh or en, not '%1'").arg(value);
                    return false;
                }
                a.language = value;
            } else if (name == QLatin1String("help")) {
                a.help = true;
            } else if (name == QLatin1String("version")) {
                a.version = true;
            }
            continue;
        }
        // Only an option marked repeatable may come again, such as --password-file; this is what
        // the fourth field of its table entry allows.
        if (a.options.contains(name) && !spec->repeatable) {
            *error = BrelinCli::tr("--%1 given twice").arg(name);
            return false;
        }
        // A flag is stored with an empty value, so its presence shows in contains() and not in the
        // value. For a repeatable option `repeated` holds every value in the order given: two
        // --password-file arguments make a list of two.
        a.options.insert(name, value);
        if (spec->repeatable) a.repeated[name] << value;
    }
    // Can only be decided here, because the command may follow the options: `--device A --device B
    // serve` is right, and the same with `signal` is not. Without a command two devices are
    // refused as well.
    if (a.devices.size() > 1 && !(a.command && readsManyDevices(*a.command))) {
        *error = BrelinCli::tr("--device given twice");
        return false;
    }
    // With --help the count is not checked, so `get --help` shows its help without a PATH. With no
    // command there is nothing to count, as the first free word would have been the command.
    if (a.command && !a.help) {
        const qsizetype n = a.positionals.size();
        // Too few gives the synopsis, too many names the first one over: `data on off` has 2 where
        // 1 is the most, and positionals.at(1) is "off". That index exists because n is greater
        // than maxArguments.
        if (n < a.command->minArguments || n > a.command->maxArguments) {
            const QString synopsis = QLatin1String(a.command->arguments);
            *error = n < a.command->minArguments
                         ? BrelinCli::tr("%1 needs %2").arg(QLatin1String(a.command->name), synopsis)
                         : BrelinCli::tr("%1: unexpected argument '%2'")
                               .arg(QLatin1String(a.command->name), a.positionals.at(a.command->maxArguments));
            return false;
        }
    }
    *out = a;
    return true;
}

namespace {

QString optionLines(const std::vector<OptionSpec> &options) {
    QString out;
    for (const OptionSpec &o : options) {
        QString head = QStringLiteral("  --") + QLatin1String(o.name);
        if (o.value) head += u' ' + QLatin1String(o.value);
        QString help = BrelinCli::tr(o.help);
        // Done after tr(), which finds a translation by the exact source text, line breaks
        // included. Each further line then begins under the first one, behind 24 blanks.
        help.replace(u'\n', QStringLiteral("\n") + QString(24, u' '));
        // Up to 21 characters the head is padded to 24, so three blanks or more follow it: "
        // --password-stdin" has 18 and gets 6. "  --discovery-prefix PREFIX" has 27, so its help
        // starts on the next line.
        out += (head.size() < 22 ? head.leftJustified(24) : head + QStringLiteral("\n") + QString(24, u' ')) +
               help + u'\n';
    }
    return out;
}

} // namespace

// Translated at each call, so the language has to be set before. The long literals are the keys of
// their translations: a change of one character here parts the text from its translation until
// that is updated too.
QString generalHelp() {
    QString out = BrelinCli::tr("Usage: brelin-cli [--device URL] [--json] [--password-stdin] COMMAND [OPTIONS] [ARGUMENTS]\n"
        "\n"
        "The Brelin device from a shell: readouts, band lock, network registration, device\n"
        "control and the raw console, through the same requests as Brelin monitor.\n"
        "\n"
        "Commands:\n");
    for (const CommandSpec &c : commands()) {
        // "  signal" has 8 characters and is padded to 22; "  history [import FILE]" has 23, so
        // its summary follows after two blanks and starts further right than the padded ones.
        QString head = QStringLiteral("  ") + QLatin1String(c.name);
        if (*c.arguments) head += u' ' + QLatin1String(c.arguments);
        // Two blanks at least between a long synopsis and its summary, as the columns of the
        // other lines (the completion and the manual page read the synopsis up to them).
        out += (head.size() < 20 ? head.leftJustified(22) : head + QStringLiteral("  ")) +
               BrelinCli::tr(c.summary) + u'\n';
    }
    out += BrelinCli::tr("\nGlobal options:\n") + optionLines(kGlobalOptions);
    out += BrelinCli::tr("\n"
        "The administrator password: the first line of standard input with --password-stdin,\n"
        "else the environment variable BRELIN_PASSWORD, else the desktop keyring entry that\n"
        "Brelin monitor keeps; the first of these that is given wins. It is never taken from\n"
        "an argument.\n"
        "\n"
        "serve and mqtt take each device's password from --password-file NAME=FILE, else the\n"
        "environment variable BRELIN_PASSWORD_NAME (NAME with \"-\" written \"_\"), else the\n"
        "keyring entry for the device's address.\n"
        "\n"
        "JSON keys that scripts can rely on (kept from version to version): every key of\n"
        "signal, status, traffic and watch; of info, the snake_case keys (device_name,\n"
        "serial_number, imei, ...; the document's other elements are under \"raw\" by their\n"
        "own names, as the device writes them); of networks, index (a number), name, numeric,\n"
        "rat, technology, state, available. A value the device does not give is null.\n"
        "\n"
        "Exit status: 0 done, 1 the device refused or did not answer, 2 wrong usage.\n"
        "`brelin-cli COMMAND --help` shows a command's options.\n");
    return out;
}

// [OPTIONS] in the usage line and the options section appear just for commands that have options
// of their own, while a list of global ones follows for every command.
QString commandHelp(const CommandSpec &c) {
    QString out = BrelinCli::tr("Usage: brelin-cli [global options] ") + QLatin1String(c.name);
    if (!c.options.empty()) out += QStringLiteral(" [OPTIONS]");
    if (*c.arguments) out += u' ' + QLatin1String(c.arguments);
    out += QStringLiteral("\n\n") + BrelinCli::tr(c.summary) + u'\n';
    // The table holds "" for capture, so its text is made here instead; it comes back translated
    // and must not go through tr() again. Where details are empty, the paragraph is left out with
    // its blank line.
    const QString details = qstrcmp(c.name, "capture") == 0 ? captureDetails() : BrelinCli::tr(c.details);
    if (!details.isEmpty()) out += u'\n' + details + u'\n';
    if (!c.options.empty()) out += BrelinCli::tr("\nOptions:\n") + optionLines(c.options);
    // The global options the command uses: serve and mqtt print no JSON and take no password
    // from standard input (one for each device instead), so their help (and the completion,
    // which reads it) leaves those out.
    std::vector<OptionSpec> globals;
    // Copies the entries that stay, in table order, so optionLines() can print them like the full
    // list. This narrows the help alone: parseArguments() still accepts both options for serve and
    // mqtt.
    for (const OptionSpec &o : kGlobalOptions)
        if (!readsManyDevices(c) || (qstrcmp(o.name, "json") != 0 && qstrcmp(o.name, "password-stdin") != 0))
            globals.push_back(o);
    out += BrelinCli::tr("\nGlobal options:\n") + optionLines(globals);
    return out;
}

} // namespace cli
