// brelin-cli capture and brelin-sim --replay: a capture holds none of the device's private data,
// and a replay of it answers the tool as the captured device did.
#include "api/redact.h"
#include "api/text.h"
#include "cli_support.h"
#include "support/fixtures.h"
#include "support/testing.h"
#include <QLabel>
#include <QPushButton>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTcpServer>
#include <gtest/gtest.h>

using cli_test::Given;
using cli_test::runCli;
using cli_test::runCliRaw;

namespace {

// The simulator's own private values (sim/documents.cpp).
const char *const kPrivate[] = {"861234051234567",   "460011234567890", "89860112345678901234",
                                "BRL7S21A28001234",  "00:1E:10:5A:3C:21", "10.143.27.86"};

// A file that cannot be opened reads as empty, just like an empty file. An absence check on that
// result would pass with nothing searched, so the first test asserts that the bytes are not empty
// before it looks for private values.
QByteArray readFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The check is an EXPECT because a gtest ASSERT cannot be used in a function that returns a value.
// After a failure, or for JSON whose top level is no object, the caller gets an empty object and
// its lookups then give empty strings.
QJsonObject parse(const QByteArray &json) {
    QJsonParseError e{};
    const QJsonDocument d = QJsonDocument::fromJson(json, &e);
    EXPECT_EQ(e.error, QJsonParseError::NoError) << e.errorString().toStdString();
    return d.object();
}

// Returns the first exchange with this exact path, whatever its method. Without a match the empty
// object makes a chained value("body").toString() an empty string, so the caller's length checks
// fail instead of the test crashing.
QJsonObject exchangeOf(const QJsonObject &capture, const QString &path) {
    for (const QJsonValue &e : capture.value(QLatin1String("exchanges")).toArray())
        if (e.toObject().value(QLatin1String("path")).toString() == path) return e.toObject();
    return {};
}

// Every session id and token the tool sent to the simulator (the request log).
QStringList sessionsAndTokens(const sim::Device &sim) {
    QStringList out;
    for (const sim::LoggedRequest &r : sim.requests())
        for (const auto &[name, value] : r.headers) {
            // Header names are compared without regard to case because HTTP does not distinguish
            // it.
            if (name.compare("__RequestVerificationToken", Qt::CaseInsensitive) == 0) out << QString::fromLatin1(value);
            // One Cookie header can hold several pairs, split at the semicolons and trimmed of the
            // blank that follows each. "SessionID=" is ten characters, so mid(10) leaves the bare
            // value: "SessionID=abc" gives "abc".
            if (name.compare("Cookie", Qt::CaseInsensitive) == 0)
                for (const QByteArray &part : value.split(';'))
                    if (part.trimmed().startsWith("SessionID=")) out << QString::fromLatin1(part.trimmed().mid(10));
        }
    out.removeDuplicates();
    // An empty entry has to go, since every byte array contains the empty string and the check of
    // the capture would then fail for no leak at all.
    out.removeAll(QString());
    return out;
}

// A placeholder: the first characters of its classes, the count in its last few.
bool isPlaceholder(const QString &value) {
    // A run of A, a or 0, then at most three letters or digits. "000000000000012" matches;
    // "861234051234567" does not, because its first digit is outside the run and far more than
    // three characters follow. The empty string matches too, so a caller that needs a value must
    // check the length as well. Separators such as a colon never match.
    static const QRegularExpression form(QStringLiteral("^[Aa0]*[A-Za-z0-9]{0,3}$"));
    return form.match(value).hasMatch();
}

} // namespace

// The capture of the simulator: its private values gone, the placeholders of their lengths,
// the session and token the tool used gone too; what was removed listed in the file and told.
TEST(CliCapture, HoldsNoPrivateDataAndListsWhatWasRemoved) {
    sim::Options o;
    o.drift = false;
    const auto sim = startSim(o);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("capture.json"));
    // runCli ends the device's sessions first, so the capture has to log in by itself, and the
    // request log then holds a session and a token that belong to this run.
    const auto r = runCli(*sim, {QStringLiteral("capture"), file});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QByteArray bytes = readFile(file);
    ASSERT_FALSE(bytes.isEmpty());
    // The search covers the whole file and not just the known elements, so a private value that
    // slipped into another answer or into a header is found as well.
    for (const char *value : kPrivate) EXPECT_FALSE(bytes.contains(value)) << value;
    const QStringList used = sessionsAndTokens(*sim);
    // Guards the next loop: with an empty list it would compare nothing and pass.
    EXPECT_FALSE(used.isEmpty());
    for (const QString &value : used) EXPECT_FALSE(bytes.contains(value.toLatin1())) << value.toStdString();

    const QJsonObject capture = parse(bytes);
    EXPECT_EQ(capture.value(QLatin1String("format")).toString(), QStringLiteral("brelin-capture"));
    EXPECT_EQ(capture.value(QLatin1String("login")).toString(), QStringLiteral("logged in"));
    EXPECT_FALSE(capture.value(QLatin1String("time")).toString().isEmpty());
    // The body is the device's XML kept as one JSON string, so its elements are cut out as text
    // further down.
    const QString info = exchangeOf(capture, QStringLiteral("/api/device/information"))
                             .value(QLatin1String("body")).toString();
    const QString pair = exchangeOf(capture, QStringLiteral("/api/webserver/SesTokInfo"))
                             .value(QLatin1String("body")).toString();
    struct Kept {
        QString text;
        const char *element;
        int length;
    } const kept[] = {{info, "SerialNumber", 16}, {info, "Imei", 15}, {info, "Imsi", 15}, {info, "Iccid", 20},
                      {info, "MacAddress1", 17}, {info, "WanIPAddress", 12}, {pair, "SesInfo", 128},
                      {pair, "TokInfo", 32}};
    for (const Kept &k : kept) {
        const QString tag = QLatin1String(k.element);
        // The brackets are part of the searched text, so an element whose name merely begins with
        // the same letters is not taken for it.
        const QString value = TextBetween(k.text, u'<' + tag + u'>', QStringLiteral("</") + tag + u'>');
        EXPECT_EQ(value.size(), k.length) << k.element;
        // The placeholder pattern admits letters and digits alone, so the separators come out
        // before the match: "00:00:00:00:00:01" becomes "000000000001". The length was checked on
        // the untouched value.
        QString compact = value;
        compact.remove(u':').remove(u'.');
        // The WAN address is exempt from the pattern; for it the length above and the search for
        // the private values have to do.
        EXPECT_TRUE(isPlaceholder(compact) || tag == QLatin1String("WanIPAddress")) << k.element << " " << value.toStdString();
    }
    // toULongLong gives 0 both for text that is no decimal number and for a row of zeros, so the
    // placeholder must be made of digits and not all of them zero. Fifteen digits fit easily into
    // 64 bits.
    EXPECT_EQ(TextBetween(info, QStringLiteral("<Imei>"), QStringLiteral("</Imei>")).toULongLong() > 0, true)
        << "an IMEI placeholder is still a number";
    for (const QJsonValue &e : capture.value(QLatin1String("exchanges")).toArray())
        for (const QJsonValue &h : e.toObject().value(QLatin1String("headers")).toArray())
            if (h.toArray().at(0).toString() == QLatin1String("Set-Cookie")) {
                // Everything after the first equals sign, cut at the first semicolon, is the
                // cookie's value: "SessionID=AAA1;path=/" gives "AAA1". The attributes behind it
                // are no secret and need not look like a placeholder.
                EXPECT_TRUE(isPlaceholder(h.toArray().at(1).toString().section(u'=', 1).section(u';', 0, 0)))
                    << h.toArray().at(1).toString().toStdString();
            }

    // The file keeps two lists: "removes" names the kinds a capture takes out in general,
    // "removed" has one object for each thing taken out of this device's answers.
    QStringList kinds;
    for (const QJsonValue &k : capture.value(QLatin1String("redaction")).toObject().value(QLatin1String("removes")).toArray())
        kinds << k.toString();
    QStringList removed;
    for (const QJsonValue &k : capture.value(QLatin1String("redaction")).toObject().value(QLatin1String("removed")).toArray())
        removed << k.toObject().value(QLatin1String("kind")).toString();
    // The expected names come from redact::kinds(), so a kind added there must show up in the file
    // without a change here.
    for (const redact::KindInfo &k : redact::kinds()) EXPECT_TRUE(kinds.contains(QLatin1String(k.name))) << k.name;
    // A fixed list, because "removed" depends on what the device's answers hold; a kind the
    // simulator has no value for could not appear in it.
    for (const char *kind : {"IMEI", "IMSI", "ICCID", "serial number", "MAC address", "WAN address", "session id", "token"})
        EXPECT_TRUE(removed.contains(QLatin1String(kind))) << kind;
    // With a file name given, the summary goes to standard output, each entry as the kind followed
    // by the path and element it was found in.
    for (const char *told : {"IMEI (/api/device/information <Imei>)", "token (/api/webserver/SesTokInfo <TokInfo>)"})
        EXPECT_TRUE(r.out.contains(QLatin1String(told))) << told << "\n" << r.out.toStdString();

    // Nothing but GETs went out: a capture changes nothing on the device.
    for (const sim::LoggedRequest &q : sim->requests())
        EXPECT_TRUE(q.method == "GET" || q.path == QLatin1String("/api/user/login")) << q.path.toStdString();
}

// What the capture does when things are not as they should be, and its command line.
TEST(CliCapture, Outcomes) {
    sim::Options o;
    o.drift = false;
    o.scanMs = 50;
    const auto sim = startSim(o);
    quint16 closedPort = 0;
    {
        // Port 0 lets the system choose a free port. The probe closes at the end of the block,
        // which leaves a port number where a connection finds no listener.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    QTemporaryDir dir;
    // The rows below fill these fields by position, so a new field belongs at the end or in every
    // row. A null inFile or told means that text is not checked.
    struct Case {
        const char *name;
        QStringList args;   // {file} stands for the file
        Given given;
        bool onSim;         // else a port where nothing listens
        int status;
        bool written;
        const char *inFile;   // a text the file holds
        const char *told;     // a text on stderr (or stdout for "-")
    };
    // Given supplies the right password by default, so the rows with {} log in. This one supplies
    // a wrong password, and noPassword leaves the variable unset with no keyring to fall back on.
    Given wrongPassword;
    wrongPassword.env = QStringLiteral("wrong");
    Given noPassword;
    noPassword.env = std::nullopt;
    // A refused login still gives status 0 and a file, with the device's error answers in it.
    // Having no password at all is status 2 and writes nothing, as does a wrong option; a device
    // that does not answer is status 1.
    const Case cases[] = {
        {"the device refuses the login: captured all the same", {"capture", "{file}"}, wrongPassword, true, 0, true,
         "<code>125002</code>", "capturing the answers without a login"},
        {"no password", {"capture", "{file}"}, noPassword, true, 2, false, nullptr, "no administrator password"},
        {"no device", {"capture", "{file}"}, {}, false, 1, false, nullptr, "no answer"},
        {"--no-redact does not exist", {"capture", "--no-redact", "{file}"}, {}, true, 2, false, nullptr,
         "unknown option '--no-redact'"},
        {"a file that cannot be written", {"capture", "/nonexistent-folder/x.json"}, {}, true, 2, false, nullptr,
         "cannot write"},
        {"with the scan", {"capture", "--with-scan", "{file}"}, {}, true, 0, true, "/api/net/plmn-list",
         "searching the networks"},
        {"without it, no scan", {"capture", "{file}"}, {}, true, 0, true, "\"with_scan\": false", nullptr},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh name for each case, c1.json, c2.json and so on, so that a file written by an
        // earlier case cannot satisfy or spoil the existence check.
        const QString file = dir.filePath(QStringLiteral("c%1.json").arg(++n));
        QStringList args = c.args;
        args.replaceInStrings(QStringLiteral("{file}"), file);
        // runCli would put the simulator's address in front, so the case without a device goes
        // through runCliRaw with an address of its own.
        const auto r = c.onSim ? runCli(*sim, args, c.given)
                               : runCliRaw(QStringList{QStringLiteral("--device"),
                                                       QStringLiteral("http://127.0.0.1:%1").arg(closedPort)} + args,
                                           c.given);
        EXPECT_EQ(r.status, c.status) << r.err.toStdString();
        // Checked in both directions: a run that fails must not leave a file behind.
        EXPECT_EQ(QFile::exists(file), c.written);
        if (c.inFile) {
            EXPECT_TRUE(readFile(file).contains(c.inFile)) << readFile(file).left(2000).constData();
        }
        if (c.told) {
            EXPECT_TRUE(r.err.contains(QLatin1String(c.told))) << r.err.toStdString();
        }
    }
    // The log is not cleared between the cases, so this counts the searches of them all, and just
    // one row asks for the scan.
    EXPECT_EQ(testing_support::countOf(sim->requests(), "GET", QStringLiteral("/api/net/plmn-list")), 1)
        << "only --with-scan searches";

    // "-": the file on standard output, the summary on standard error.
    const auto out = runCli(*sim, {QStringLiteral("capture"), QStringLiteral("-")});
    EXPECT_EQ(out.status, 0);
    // The whole of standard output has to parse as JSON, so a single summary line mixed into it
    // would fail here.
    EXPECT_EQ(parse(out.out.toUtf8()).value(QLatin1String("format")).toString(), QStringLiteral("brelin-capture"));
    EXPECT_TRUE(out.err.contains(QLatin1String("IMEI"))) << out.err.toStdString();

    // The help lists every kind removed.
    const auto help = runCliRaw({QStringLiteral("capture"), QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    for (const redact::KindInfo &k : redact::kinds()) EXPECT_TRUE(help.out.contains(QLatin1String(k.name))) << k.name;
}

namespace {

// A process of the build, ended when the test ends.
struct Program {
    QProcess process;
    // Also runs when an ASSERT leaves the test early, so a failed test leaves no simulator
    // running. After the kill it waits up to 5 seconds for the process to be gone.
    ~Program() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
};

// Starts from the real environment, so the program still finds its libraries, then takes away the
// desktop session's bus and displays. The password comes from the variable, and the result does
// not depend on the desktop of the machine that runs the test.
QProcessEnvironment cliEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(QLatin1String(name));
    env.insert(QStringLiteral("BRELIN_PASSWORD"), QStringLiteral("admin"));
    return env;
}

// brelin-sim with `args`; its base URL (the first line it prints), empty when it did not start.
QString startSimProgram(Program &p, const QStringList &args) {
    p.process.start(QStringLiteral(BRELIN_SIM_EXE), args);
    if (!p.process.waitForStarted(10000)) return {};
    // One signal may bring just part of a line, so it keeps waiting until a full line is there.
    // The wait fails after 10 seconds of silence or when the process ends; what is read then is no
    // usable URL, and the callers' startsWith check stops the test.
    while (!p.process.canReadLine() && p.process.waitForReadyRead(10000)) {
    }
    return QString::fromUtf8(p.process.readLine()).trimmed();
}

// An exit of -1 stands for a program that did not finish in time or crashed, so it can never be
// mistaken for one of the tool's own statuses.
struct ProgramRun {
    int exit = -1;
    QByteArray out, err;
};

ProgramRun cliProgram(const QStringList &args) {
    QProcess p;
    p.setProcessEnvironment(cliEnvironment());
    p.start(QStringLiteral(BRELIN_CLI_EXE), args);
    ProgramRun r;
    if (!p.waitForFinished(60000)) return r;
    // exitCode() means something only after a normal exit, so a crash is turned into -1.
    r.exit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

} // namespace

// The real programs: brelin-cli captures the live brelin-sim; brelin-sim --replay serves the
// capture; signal, status, traffic and info print the same JSON against both, the private
// values of info apart (placeholders of the same length in the replay).
TEST(CliCaptureProgram, ReplayAnswersAsTheLiveDevice) {
    Program live, replay;
    // Without drift the live values stand still. Otherwise signal and traffic could change between
    // the capture and the later comparison, and the outputs would differ though the replay was
    // right.
    const QString liveUrl = startSimProgram(live, {QStringLiteral("--no-drift")});
    ASSERT_TRUE(liveUrl.startsWith(QLatin1String("http://127.0.0.1:"))) << liveUrl.toStdString();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("device.json"));
    const ProgramRun captured = cliProgram({QStringLiteral("--device"), liveUrl, QStringLiteral("capture"), file});
    ASSERT_EQ(captured.exit, 0) << captured.err.constData();
    const QByteArray bytes = readFile(file);
    for (const char *value : kPrivate) EXPECT_FALSE(bytes.contains(value)) << value;

    const QString replayUrl = startSimProgram(replay, {QStringLiteral("--replay"), file});
    ASSERT_TRUE(replayUrl.startsWith(QLatin1String("http://127.0.0.1:"))) << replayUrl.toStdString()
                                                                          << replay.process.readAllStandardError().constData();
    // These are the tool's JSON keys for the six elements of the information document that the
    // capture replaces, not the XML names used in the first test.
    const QStringList redacted{"serial_number", "imei", "imsi", "iccid", "mac_address1", "wan_ip_address"};
    for (const char *command : {"signal", "status", "traffic", "info"}) {
        SCOPED_TRACE(command);
        const ProgramRun a = cliProgram({QStringLiteral("--device"), liveUrl, QStringLiteral("--json"), QLatin1String(command)});
        const ProgramRun b = cliProgram({QStringLiteral("--device"), replayUrl, QStringLiteral("--json"), QLatin1String(command)});
        ASSERT_EQ(a.exit, 0) << a.err.constData();
        ASSERT_EQ(b.exit, 0) << b.err.constData();
        // The other three commands print none of the redacted values, so their output must agree
        // byte for byte; info is compared key by key.
        if (qstrcmp(command, "info") != 0) {
            EXPECT_EQ(a.out, b.out);
            continue;
        }
        const QJsonObject liveInfo = parse(a.out), replayInfo = parse(b.out);
        // Equal key lists first, so that the loop over the live keys also covers each key of the
        // replay.
        EXPECT_EQ(liveInfo.keys(), replayInfo.keys());
        for (const QString &key : liveInfo.keys()) {
            const QString x = liveInfo.value(key).toString(), y = replayInfo.value(key).toString();
            if (redacted.contains(key)) {
                // Different text but equal length shows a placeholder in the replay. A null reads
                // as an empty string, so a value missing on both sides fails here too.
                EXPECT_NE(x, y) << key.toStdString();
                EXPECT_EQ(x.size(), y.size()) << key.toStdString();
            } else {
                // Compares the JSON values themselves, because toString() gives the same empty
                // string for null, numbers and objects and would hide a difference.
                EXPECT_EQ(liveInfo.value(key), replayInfo.value(key)) << key.toStdString();
            }
        }
    }
}

// brelin-sim refuses a file that is no capture, with the reason, and serves nothing.
TEST(CliCaptureProgram, ReplayRefusesWhatIsNoCapture) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bad.json"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Well-formed JSON with the format name of a capture, but with an exchange whose path does not
    // begin with a slash, so the refusal has to come from looking at the exchanges and not just at
    // the head of the file.
    f.write(R"({"format": "brelin-capture", "format_version": 1, "exchanges": [{"method": "GET", "path": "../etc/passwd", "status": 200, "body": "x"}]})");
    f.close();
    for (const QString &given : {file, dir.filePath(QStringLiteral("missing.json"))}) {
        QProcess p;
        p.start(QStringLiteral(BRELIN_SIM_EXE), {QStringLiteral("--replay"), given});
        // A simulator that serves keeps running, so finishing within the time is itself part of
        // the refusal.
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitCode(), 2);
        EXPECT_TRUE(p.readAllStandardOutput().isEmpty()) << "no URL: it serves nothing";
        EXPECT_TRUE(p.readAllStandardError().contains("--replay: ")) << given.toStdString();
    }
}

namespace {

// The file without its time: two captures of one still device differ only there.
QByteArray withoutTime(QByteArray json) {
    // The leading line break and two blanks pin the match to the top-level key of the indented
    // file; inside a body, line breaks and quotes are escaped and cannot match. The cut runs up to
    // the next line break but not over it, so the neighbouring lines stay whole. Without the key
    // the text comes back unchanged.
    const qsizetype at = json.indexOf("\n  \"time\": ");
    if (at >= 0) json.remove(at, json.indexOf('\n', at + 1) - at);
    return json;
}

} // namespace

// "导出诊断数据" in the window's console pane, pressed as a user presses it: the same file as
// brelin-cli capture of the same device, a note of what was removed, nothing written when the
// dialog is cancelled, and the button locked while another operation runs.
TEST(WindowExport, WritesTheFileTheCliWrites) {
    sim::Options o;
    // The window and the command line capture one after the other, so the device's values must not
    // move in between.
    o.drift = false;
    const auto sim = startSim(o);
    TestWindow w = makeWindow(*sim);
    w->show();
    QTemporaryDir dir;
    const QString fromWindow = dir.filePath(QStringLiteral("window.json"));
    const QString fromCli = dir.filePath(QStringLiteral("cli.json"));

    click(*w, QStringLiteral("Command5"));   // widens the window to show the console pane
    QPushButton *exportButton = child<QPushButton>(*w, QStringLiteral("cmdExportDiagnostics"));
    EXPECT_EQ(exportButton->text(), QStringLiteral("导出诊断数据"));
    EXPECT_TRUE(geometryIn(*w, exportButton).right() < w->width()) << "inside the widened window";
    EXPECT_TRUE(geometryIn(*w, exportButton).bottom() < w->height());
    // Ancestors contain the button by nature and hidden widgets cannot cover it, so both are left
    // out of the overlap check.
    for (QWidget *other : w->findChildren<QWidget *>())
        if (other != exportButton && other->isVisible() && !other->isAncestorOf(exportButton) &&
            geometryIn(*w, other).intersects(geometryIn(*w, exportButton)))
            ADD_FAILURE() << "the button covers " << other->objectName().toStdString();

    // Cancelled: nothing asked of the device, nothing written.
    sim->clearLog();
    // No answer is queued in the prompter yet, which stands for a cancelled dialog. The log was
    // cleared just before, so requests made while the window opened do not count.
    click(exportButton);
    EXPECT_FALSE(QFile::exists(fromWindow));
    EXPECT_TRUE(sim->requests().isEmpty());
    EXPECT_TRUE(exportButton->isEnabled());

    // Queues the path that the next dialog returns.
    w.prompter->texts.push_back(fromWindow);
    click(exportButton);
    ASSERT_TRUE(QFile::exists(fromWindow)) << Form1Probe::lbl(*w)->text().toStdString();
    EXPECT_EQ(Form1Probe::lbl(*w)->text(), QStringLiteral("诊断数据已导出"));
    ASSERT_EQ(w.prompter->notices.size(), 1);
    const QString note = w.prompter->notices.first();
    for (const char *told : {"IMEI (/api/device/information <Imei>)", "session id (/api/webserver/SesTokInfo <SesInfo>)",
                             "window.json"})
        EXPECT_TRUE(note.contains(QLatin1String(told))) << told << "\n" << note.toStdString();
    for (const sim::LoggedRequest &q : sim->requests())
        EXPECT_TRUE(q.method == "GET" || q.path == QLatin1String("/api/user/login")) << q.path.toStdString();
    const QByteArray window = readFile(fromWindow);
    for (const char *value : kPrivate) EXPECT_FALSE(window.contains(value)) << value;

    // runCli ends the window's session, so the two files come from separate logins and must still
    // agree in everything but the time.
    const auto r = runCli(*sim, {QStringLiteral("capture"), fromCli});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(withoutTime(window).toStdString(), withoutTime(readFile(fromCli)).toStdString());
    // withoutTime leaves a file without the key as it is, so two files that both lacked it would
    // have compared equal above.
    EXPECT_NE(window.indexOf("\"time\": "), -1);

    // Locked with the other device buttons while an operation runs.
    DeviceContext &context = Form1Probe::context(*w);
    // Switches the state by hand, without a real operation, and back again to see that the button
    // is released as well.
    context.setFalse();
    EXPECT_FALSE(exportButton->isEnabled());
    context.SetTrue();
    EXPECT_TRUE(exportButton->isEnabled());
}
