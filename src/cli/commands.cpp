// The commands of brelin-cli.
#include "api/address.h"
#include "api/http.h"
#include "api/paths.h"
#include "api/text.h"
#include "auth/session.h"
#include "bands/lock_request.h"
#include "bands/read.h"
#include "cli/args.h"
#include "cli/bandnames.h"
#include "cli/capture.h"
#include "cli/cli.h"
#include "cli/fleet.h"
#include "cli/history.h"
#include "history/recorder.h"
#include "cli/output.h"
#include "cli/readings.h"
#include "cli/survey.h"
#include "cli/text.h"
#include "control/commands.h"
#include "control/search.h"
#include "language/language.h"
#include "monitor/csvlog.h"
#include "monitor/documents.h"
#include "monitor/readouts.h"
#include <QDateTime>
#include <QEventLoop>
#include <QJsonArray>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <atomic>
#include <cmath>

namespace cli {
namespace {

// Carries out one brelin-cli command line. run() parses it, settles the device's base URL and the
// password source, and hands a Context to the handler that a table gives for the command's name;
// commands on several devices and on the history leave before that. Handlers log in first where
// they need a session, fetch or post documents through small helpers, and write one text or JSON
// result. A helper that fails has already told the reason on stderr and stored the exit status in
// the Context, so its caller just returns c.status. File-level flags let a signal end a wait or a
// watch; run() resets them at its start.
const QString kDefaultDevice = QStringLiteral("http://192.168.8.1");
using api::kInformationPath;
using api::kPlmnPath;
using api::kStatusPath;
using api::kTrafficPath;
using api::kSignalPath;
const QString kDataSwitchPath = control::kMobileDataPath;

// Set by requestStop() and polled by the loop of cmdWatch. A plain bool will do because
// requestStop() is called from the application's thread, unlike g_watching, which a signal handler
// reads.
bool g_stop = false;
bool g_cancelled = false;   // the requests were cancelled to end the run (a signal)
// Read by the signal handler: lock-free, so reading it there is safe.
std::atomic<bool> g_watching{false};
// Stops the build on a platform where the atomic would need a lock: a handler that interrupts the
// holder of that lock would wait for it forever.
static_assert(std::atomic<bool>::is_always_lock_free);
// The loop lives on the stack of one round of cmdWatch. QPointer turns null when it is destroyed,
// so a requestStop() that comes between two waits finds null and not a dangling pointer.
QPointer<QEventLoop> g_interval;   // the wait between two readings of watch
// A count and not a flag, so that overlapping DeviceWait scopes would keep waitingForDevice() true
// until the last of them has ended.
int g_deviceWaits = 0;

// Marks the time a command waits for the device.
struct DeviceWait {
    DeviceWait() { ++g_deviceWaits; }
    ~DeviceWait() { --g_deviceWaits; }
    // A copy would count down in its destructor without having counted up, which would leave the
    // number too low for later waits.
    DeviceWait(const DeviceWait &) = delete;
    DeviceWait &operator=(const DeviceWait &) = delete;
};

// The state of one run, passed by reference to each handler. `args` and `base` are copies, but
// `io` is a reference and must outlive the Context; run() meets this by building it on its own
// stack from its parameter.
struct Context {
    Context(const Io &io, const Arguments &args, const QString &base) : io(io), args(args), base(base) {}
    const Io &io;
    Arguments args;
    QString base;                        // the device's base URL
    login::Method method = login::Method::New;
    // Filled by run() before the handler starts, so the password line is taken from standard input
    // ahead of anything a command reads there.
    std::optional<QString> stdinPassword;
    std::optional<QString> password;     // once found
    // Also remembers a lookup that found nothing. A second login in the same run, as in a long
    // watch, then does not ask the keyring again.
    bool passwordLookedUp = false;
    QString passwordProblem;
    // Starts as a failure, so a handler that returns it early does not report success by accident.
    // fail() overwrites it with the status that fits the cause.
    int status = kFailed;                // what a failed step returns

    // Tests that the option is present, not its value: a flag is stored with an empty value, so
    // option() cannot tell a given flag from a missing one.
    bool has(const char *option) const { return args.options.contains(QLatin1String(option)); }
    QString option(const char *option) const { return args.options.value(QLatin1String(option)); }
};

// One line on stderr, device text in it escaped. Returns the status given.
int fail(Context &c, const QString &message, int status = kFailed) {
    // A run ended by a signal while it waited: what the cancelled requests left is no failure.
    if (g_cancelled) return c.status = kOk;
    c.io.err(QByteArrayLiteral("brelin-cli: ") + escapeText(message).toUtf8() + '\n');
    // Stored as well as returned, because helpers that give back an empty optional or false have
    // no other way to pass the status on. For a cancelled run the line above stores kOk, so both
    // `return fail(...)` and `return c.status` end with 0.
    c.status = status;
    return status;
}

// Same form as fail(), but c.status stays as it is: for notices after which the command goes on.
void note(const Context &c, const QString &message) {
    c.io.err(QByteArrayLiteral("brelin-cli: ") + escapeText(message).toUtf8() + '\n');
}

QString noAnswer(const Context &c, const QString &error) {
    return BrelinCli::tr("no answer from %1 (%2)").arg(c.base, error.isEmpty() ? BrelinCli::tr("no reply") : error);
}

// "error 125002: 操作失败！需要登录！" for a code of the device's error table.
QString refusal(const QString &code) {
    if (code.isEmpty() || code == kNA) return BrelinCli::tr("an error document without a code");
    // errorMessageFor() looks a code up in a document, so the bare code is wrapped in one: 125002
    // becomes "<code>125002</code>". An empty result means the table has no text for it, and then
    // the number alone is shown.
    const QString message = api::errorMessageFor(QStringLiteral("<code>%1</code>").arg(code));
    return message.isEmpty() ? BrelinCli::tr("error %1").arg(code) : BrelinCli::tr("error %1: %2").arg(code, tableText(message));
}

// An answer whose HTTP status is not 2xx (a server error, a redirect that is not followed):
// for the command line a refusal, whatever its body holds. A status of 0 is none known.
bool httpRefused(const api::Result &r) {
    // 200 and 204 pass, 302 and 500 are refusals. An outcome of NoAnswer is excluded so that
    // callers report it as no answer, whatever the status field holds.
    return r.outcome != api::Outcome::NoAnswer && r.status != 0 && (r.status < 200 || r.status > 299);
}

// The text `source` of the context "BrelinCli" translated, or in English for what a file keeps.
QString text(const char *source, bool translated = true) {
    return translated ? BrelinCli::tr(source) : QString::fromUtf8(source);
}

QString httpRefusal(const char *method, const QString &path, long status, bool translated = true) {
    // QT_TRANSLATE_NOOP marks the literal for translation but leaves it in English, so text() can
    // still choose between the two at run time. Capture needs both forms of the same message.
    return text(QT_TRANSLATE_NOOP("BrelinCli", "the device refused %1 %2: HTTP %3"), translated)
        .arg(QLatin1String(method), path)
        .arg(status);
}

// What a refused POST said: ApiPost's text (the table's message), with the code.
QString postRefusal(const QString &path, const api::Result &r) {
    // Without a code the table's text stands alone; with one it follows in brackets, so the number
    // can be looked up even where the text is vague.
    const QString said = r.code.isEmpty() ? tableText(r.text) : BrelinCli::tr("%1 (error %2)").arg(tableText(r.text), r.code);
    return BrelinCli::tr("the device refused POST %1: %2").arg(path, said);
}

// A document, as ApiGet returns it. Nothing when the device did not answer, or when it
// refused a `required` document (told on stderr); a refused optional document reads "N/A",
// as in the window. An answer with an HTTP error status is a refusal; its body goes to
// `refusedBody` when given.
std::optional<QString> checked(Context &c, const QString &path, const api::Result &r, bool required = true,
                               std::optional<QString> *refusedBody = nullptr) {
    // The order of the tests matters: no answer first, since there is then nothing else to judge,
    // then the HTTP status, and last the error document. A missing answer fails optional documents
    // as well, because it concerns the device and not one document.
    if (r.outcome == api::Outcome::NoAnswer) {
        fail(c, noAnswer(c, r.error));
        return std::nullopt;
    }
    if (httpRefused(r)) {
        // The constant and not r.text: the body of an HTTP error can be a server's error page,
        // which the record builders must not take for the document.
        if (!required) return kNA;
        // Handed over before fail(), so that cmdGet can still print the page although the result
        // is empty.
        if (refusedBody) *refusedBody = r.text;
        fail(c, httpRefusal("GET", path, r.status));
        return std::nullopt;
    }
    // A refused optional document passes by this test and its r.text is returned below.
    if (r.outcome == api::Outcome::Refused && required) {
        fail(c, BrelinCli::tr("the device refused GET %1: %2").arg(path, refusal(r.code)));
        return std::nullopt;
    }
    return r.text;
}

std::optional<QString> read(Context &c, const QString &path, bool required = true, int timeoutMs = 0,
                            std::optional<QString> *refusedBody = nullptr) {
    // Lasts for the whole request, so that waitingForDevice() is true while it runs. The path is
    // appended to the base URL as it stands and therefore has to begin with "/".
    const DeviceWait wait;
    return checked(c, path, api::getDocument(c.base + path, timeoutMs), required, refusedBody);
}

// A request document; true when the device confirmed it. The verdict (ApiPost's text) in
// `verdict`; a refusal or no answer told on stderr.
bool send(Context &c, const QString &path, const QString &body, QString *verdict) {
    const DeviceWait wait;
    const api::Result r = api::postDocument(c.base + path, body);
    *verdict = r.text;
    // Tested before the outcome, so that a reply such as HTTP 500 counts as a refusal even if its
    // body reads like a confirmation. `verdict` is filled by then, on failures too.
    if (httpRefused(r)) {
        fail(c, httpRefusal("POST", path, r.status));
        return false;
    }
    switch (r.outcome) {
    case api::Outcome::Success: return true;
    case api::Outcome::NoAnswer: fail(c, noAnswer(c, r.error)); return false;
    case api::Outcome::Refused: fail(c, postRefusal(path, r)); return false;
    // A reply that neither confirms nor refuses counts as a failure here, because lock, register
    // and the device controls must not claim a change the device did not confirm. The raw cmdPost
    // is more lenient.
    case api::Outcome::Answer:
        fail(c, BrelinCli::tr("the device did not confirm POST %1: %2").arg(path, tableText(r.text)));
        return false;
    }
    return false;
}

// ---- password and login

// The administrator password: --password-stdin, else BRELIN_PASSWORD, else the keyring.
std::optional<QString> password(Context &c) {
    // The answer of the first call serves the whole run, also when it was "none".
    if (c.passwordLookedUp) return c.password;
    c.passwordLookedUp = true;
    // The first source that applies decides. With --password-stdin neither the environment nor the
    // keyring is asked. A BRELIN_PASSWORD that is set but empty counts as unset, and the search
    // goes on to the keyring.
    if (c.args.passwordStdin) {
        c.password = c.stdinPassword;
    } else if (const auto env = c.io.env ? c.io.env("BRELIN_PASSWORD") : std::nullopt; env && !env->isEmpty()) {
        c.password = *env;
    } else if (c.io.storedPassword) {
        c.password = c.io.storedPassword(&c.passwordProblem);
        // An empty stored password is treated as none, so tryLogIn() reports a missing password
        // and does not send an empty one to the device.
        if (c.password && c.password->isEmpty()) c.password.reset();
    }
    return c.password;
}

enum class Login { In, Refused, Failed };

// The window's login guard: logged in already, or after one login. Refused: the device
// answers but the session is not logged in (the reason in `refusal`); Failed: no answer or no
// password (told on stderr). `refusalInEnglish`, when given, gets the reason untranslated.
Login tryLogIn(Context &c, QString *refusal, QString *refusalInEnglish = nullptr) {
    const DeviceWait wait;
    std::optional<login::Outcome> outcome;
    bool noPassword = false;
    // The callback does the login when the guard asks for one, so a session that is still logged
    // in needs no password lookup. What happened inside is kept in `outcome` and `noPassword`,
    // since the guard's result alone does not tell the reason.
    const login::Guard guard = login::EnsureLoggedIn(c.base, [&] {
        const std::optional<QString> pw = password(c);
        if (!pw) {
            // No login request goes out without a password. The flag carries this reason past the
            // guard, and the callback returns what an answered login returns, so it does not pass
            // for a silent device.
            noPassword = true;
            return true;
        }
        outcome = login::LogIn(c.base, c.method, *pw);
        return outcome->answered;
    });
    if (guard == login::Guard::LoggedIn) return Login::In;
    // Why: a device that does not answer first, then what the login said.
    const api::Result probe = api::getDocument(c.base + login::kStatePath);
    // Reported ahead of a missing password: when both are true the run ends with kFailed and "no
    // answer", not with a usage error that would send the user after the wrong cause.
    if (probe.outcome == api::Outcome::NoAnswer) {
        fail(c, noAnswer(c, probe.error));
        return Login::Failed;
    }
    // Builds the reason twice from the same two parts, the marked literal and the message table's
    // text: once in the tool's language, once in English for the capture file.
    const auto refused = [&](const char *source, const QString &said) {
        *refusal = text(source) + tableText(said);
        if (refusalInEnglish) *refusalInEnglish = text(source, false) + language::english("messages", said);
        return Login::Refused;
    };
    // The state document itself came back with an HTTP error, so the login's own message would say
    // less than this status does. Counted as Refused, which lets capture go on.
    if (httpRefused(probe)) {
        *refusal = text(QT_TRANSLATE_NOOP("BrelinCli", "login failed: ")) +
                   httpRefusal("GET", login::kStatePath, probe.status);
        if (refusalInEnglish)
            *refusalInEnglish = text(QT_TRANSLATE_NOOP("BrelinCli", "login failed: "), false) +
                                httpRefusal("GET", login::kStatePath, probe.status, false);
        return Login::Refused;
    }
    // A usage error, since the user can cure it by naming a password source. If the keyring could
    // not be used, its own reason is added.
    if (noPassword) {
        QString why = BrelinCli::tr("no administrator password: use --password-stdin or BRELIN_PASSWORD, "
                                     "or store it with Brelin monitor");
        if (!c.passwordProblem.isEmpty()) why += BrelinCli::tr(" (the keyring: %1)").arg(c.passwordProblem);
        fail(c, why, kUsage);
        return Login::Failed;
    }
    if (outcome && !outcome->success) return refused(QT_TRANSLATE_NOOP("BrelinCli", "login failed: "), outcome->message);
    // Reached when the login was accepted but the guard still does not see a session, or when the
    // guard ended without calling for a login.
    return refused(QT_TRANSLATE_NOOP("BrelinCli", "login failed: the device still reports the session as logged out"),
                   QString());
}

// Reduces the three results to yes or no. tryLogIn() has told a Failed itself, but leaves a
// Refused to its caller, so that one is told here. After false, c.status is set in both cases.
bool loggedIn(Context &c) {
    QString refusal;
    const Login l = tryLogIn(c, &refusal);
    if (l == Login::Refused) fail(c, refusal);
    return l == Login::In;
}

// ---- printing

void print(const Context &c, const Record &record) {
    // The same record feeds both forms, so a field added to a record builder needs no change here.
    c.io.out(c.args.json ? renderJson(toJson(record)) : renderText(record));
}

// The verdict of a request (a text of the message table) in the tool's language; --json keeps
// it in English whatever the language, for scripts.
void printVerdict(const Context &c, const QString &verdict) {
    // Callers come here after send() returned true, which is why "ok" can be the constant true.
    if (c.args.json)
        c.io.out(renderJson(QJsonObject{{QStringLiteral("ok"), true},
                                        {QStringLiteral("message"), language::english("messages", verdict)}}));
    else
        c.io.out(escapeText(tableText(verdict)).toUtf8() + '\n');
}

// ---- readouts

// The documents of a signal reading, asked together. The signal document itself is `required`
// (a refusal fails the reading) except in watch, which deals with a refusal as the window's
// tick does. Checked in their order: the first that fails is told.
std::optional<SignalAnswers> readSignal(Context &c, const QString &information, bool required = true) {
    // The information document comes in as a parameter because watch reads it once and reuses it
    // for each reading. The three documents asked here change from one reading to the next.
    const DeviceWait wait;
    const monitor::Answers answers = monitor::Answers::read(c.base, {kPlmnPath, kStatusPath, kSignalPath});
    SignalAnswers a;
    a.information = information;
    // All answers are in by now, so the order of the checks decides just which failure is told.
    // Returning at the first one keeps a silent device from producing three lines. A refused
    // network or status document does not fail the reading; a missing answer does.
    const auto plmn = checked(c, kPlmnPath, answers.result(kPlmnPath), false);
    if (!plmn) return std::nullopt;
    a.plmn = *plmn;
    const auto status = checked(c, kStatusPath, answers.result(kStatusPath), false);
    if (!status) return std::nullopt;
    a.status = *status;
    const auto signal = checked(c, kSignalPath, answers.result(kSignalPath), required);
    if (!signal) return std::nullopt;
    a.signal = *signal;
    return a;
}

// The pattern of the reading commands: log in, read, build a record, print. Nothing is printed
// until the documents have been read, so a failure leaves standard output empty.
int cmdSignal(Context &c) {
    if (!loggedIn(c)) return c.status;
    // Optional: a device that refuses its information document still gets its signal shown.
    const auto info = read(c, kInformationPath, false);
    if (!info) return c.status;
    const auto answers = readSignal(c, *info);
    if (!answers) return c.status;
    print(c, signalRecord(*answers));
    return kOk;
}

int cmdStatus(Context &c) {
    if (!loggedIn(c)) return c.status;
    StatusAnswers a;
    const auto plmn = read(c, kPlmnPath, false);
    if (!plmn) return c.status;
    // The one required document of this command. The network name and the data switch are extras,
    // whose refusal leaves their fields without a value.
    const auto status = read(c, kStatusPath);
    if (!status) return c.status;
    const auto data = read(c, kDataSwitchPath, false);
    if (!data) return c.status;
    a.plmn = *plmn;
    a.status = *status;
    a.dataSwitch = *data;
    print(c, statusRecord(a));
    return kOk;
}

int cmdTraffic(Context &c) {
    if (!loggedIn(c)) return c.status;
    const auto traffic = read(c, kTrafficPath);
    if (!traffic) return c.status;
    print(c, trafficRecord(*traffic));
    return kOk;
}

int cmdInfo(Context &c) {
    if (!loggedIn(c)) return c.status;
    const auto info = read(c, kInformationPath);
    if (!info) return c.status;
    const Record record = infoRecord(*info);
    // Does not use print(), because the JSON form of this record comes from infoJson() and not
    // from the general toJson().
    if (c.args.json) c.io.out(renderJson(infoJson(record)));
    else c.io.out(renderText(record));
    return kOk;
}

// ---- watch

QByteArray watchLine(const QString &time, const Record &signal) {
    static const char *const kKeys[] = {"plmn",     "band",     "channel",   "pci",     "sc",      "cell_id",
                                        "rsrp_dbm", "rscp_dbm", "rsrq_db", "ecio_db", "sinr_db", "rssi_dbm"};
    QStringList parts{time, textOf(signal, QStringLiteral("technology"))};
    // The key list fixes the order of the fields, whatever order the record has. A key that the
    // record lacks, or keeps out of the text, is skipped, so the line for one technology can be
    // shorter than for another. An item with label L and text T becomes "L T", and two blanks
    // separate the parts.
    for (const char *key : kKeys)
        for (const Item &i : signal)
            if (i.inText && i.key == QLatin1String(key)) parts << i.label + u' ' + i.text;
    return escapeText(parts.join(QStringLiteral("  "))).toUtf8() + '\n';
}

int cmdWatch(Context &c) {
    double interval = 2;
    if (c.has("interval")) {
        bool ok = false;
        interval = c.option("interval").toDouble(&ok);
        if (!ok || !std::isfinite(interval) || interval < 0.1 || interval > 86400)
            return fail(c, BrelinCli::tr("--interval must be a number of seconds from 0.1 to 86400"), kUsage);
    }
    // -1 stands for no limit. A value given by the user is 1 or more, so the two cannot be
    // confused.
    qint64 count = -1;
    if (c.has("count")) {
        bool ok = false;
        count = c.option("count").toLongLong(&ok);
        if (!ok || count < 1) return fail(c, BrelinCli::tr("--count must be a whole number of 1 or more"), kUsage);
    }
    // Opened before the login: a path that cannot be written then ends the command without a
    // request to the device or a password lookup.
    monitor::CsvLogFile csv;
    QString error;
    if (c.has("csv") && !csv.open(c.option("csv"), monitor::LogColumns(), &error))
        return fail(c, BrelinCli::tr("cannot write the CSV log %1: %2").arg(c.option("csv"), tableText(error)), kUsage);

    const std::unique_ptr<history::Recorder> recorder = watchRecorder(c.args, c.io);   // --history
    // Closes the recording on each way out from here on, a failed login included. The guard is
    // declared after the recorder and so runs before the recorder is destroyed. It passes null
    // when nothing is recorded.
    const auto recorded = qScopeGuard([&] { endWatchRecording(recorder.get()); });

    if (!loggedIn(c)) return c.status;
    const auto info = read(c, kInformationPath, false);
    if (!info) return c.status;

    // From here on a signal ends the watch after its reading (before, it ends the program).
    g_watching = true;
    // Clears the mark on the early returns inside the loop too. Left set, it would tell a signal
    // handler that a watch still runs after this function has ended.
    const auto done = qScopeGuard([] { g_watching = false; });
    // The header has no increment: n grows at the end of a complete reading, so it counts readings
    // that were printed and not attempts.
    for (qint64 n = 0; !g_stop && (count < 0 || n < count);) {
        // Worked out before the reading, so the loop can end without sitting out one more
        // interval. With --count 3 it becomes true at n = 2.
        const bool last = count > 0 && n + 1 == count;
        std::optional<SignalAnswers> answers = readSignal(c, *info, false);
        // A refused signal document reads "N/A" here because it was asked as optional. Just in
        // that case is the login state queried, so an ordinary reading costs no extra request. If
        // the session turns out to be alive, the reading is kept as it is.
        if (answers && answers->signal == kNA && !login::IsLoggedIn(c.base)) {
            // The session has expired: log in once, as the window's periodic refresh does;
            // failing that, the watch ends. The reading is then taken afresh.
            if (!loggedIn(c)) return c.status;
            // Not examined for "N/A" again, so one round logs in at most once.
            answers = readSignal(c, *info, false);
        }
        std::optional<QString> traffic;
        // Left out when the signal reading failed, so a device that is gone does not cost another
        // time-out in the same round.
        if (answers) traffic = read(c, kTrafficPath, false);
        if (answers && traffic) {
            // Taken once, so the printed line, the CSV row and the history entry of one reading
            // carry the same time.
            const QDateTime now = QDateTime::currentDateTime();
            const QString time = monitor::IsoTime(now);
            const Record signal = signalRecord(*answers);
            if (c.args.json) {
                // The signal record as JSON, with the time and the two rates added. Each reading
                // is an object of its own, so a script can handle it as it arrives.
                QJsonObject o = toJson(signal);
                o.insert(QStringLiteral("time"), time);
                const monitor::TrafficReading rates = monitor::ReadTraffic(*traffic);
                o.insert(QStringLiteral("dl_rate_bytes_per_s"), numberValue(rates.downloadRate));
                o.insert(QStringLiteral("ul_rate_bytes_per_s"), numberValue(rates.uploadRate));
                c.io.out(renderJson(o));
            } else {
                c.io.out(watchLine(time, signal));
            }
            if (recorder) recorder->record(watchReading(c.base, &*answers, &*traffic, now.toMSecsSinceEpoch()));
            // A log that can no longer be written ends the watch with an error. By then the
            // reading has already been printed and recorded.
            if (csv.isOpen() && !csv.append(monitor::LogFields(logRecord(*answers, *traffic, now)), &error))
                return fail(c, BrelinCli::tr("cannot write the CSV log %1: %2").arg(c.option("csv"), tableText(error)));
            ++n;
        } else if (recorder && !g_cancelled) {
            // Null pointers record that the device gave no reading at this moment. After a cancel
            // nothing is recorded, since the requests were broken off here and say nothing about
            // the device.
            recorder->record(watchReading(c.base, nullptr, nullptr, QDateTime::currentMSecsSinceEpoch()));
        }
        // A stop that arrived during the reading found no interval loop to quit, so the flag must
        // be looked at before the wait begins. Otherwise the watch would linger for up to one
        // interval.
        if (last || g_stop) break;
        QEventLoop loop;
        // Set before exec(), so that requestStop() can quit the wait at once.
        g_interval = &loop;
        // The pause runs from the end of one reading to the start of the next, so the time of the
        // requests comes on top. Seconds become milliseconds: 0.1 gives 100, and the upper limit
        // of 86400 gives 86,400,000, which still fits an int.
        QTimer::singleShot(int(std::lround(interval * 1000)), &loop, &QEventLoop::quit);
        loop.exec();
    }
    return kOk;
}

// ---- bands

struct BandState {
    // What the device offers, what is set on it, and the boxes that result from both. cmdBands
    // prints this state; cmdLock changes the ticks and builds its request from them.
    bands::SupportedList supported;
    bands::InForce inForce;
    bands::Boxes boxes = bands::Boxes::atStart();
};

// The window's read of the supported bands ("显示设备频段"), on the model only.
std::optional<BandState> readBands(Context &c) {
    // Reads two required documents and applies them in a fixed order: first what the device
    // supports, then what is in force. Both steps work on the same boxes, and the second also
    // needs to know from the first whether the LTE list was missing.
    BandState s;
    const auto list = read(c, bands::kNetModeListPath);
    if (!list) return std::nullopt;
    s.supported = bands::ReadSupportedList(*list);
    bands::ApplySupportedList(s.boxes, s.supported);
    if (s.supported.lteListUnavailable) {
        // The information document is fetched just in this case, to put the device's name at the
        // head of the notice. The command goes on after it.
        const auto info = read(c, bands::kInformationPath, false);
        if (!info) return std::nullopt;
        note(c, TextBetween(*info, QStringLiteral("<DeviceName>"), QStringLiteral("</DeviceName>")) +
                    bands::kLteListUnavailableNotice);
    }
    const auto mode = read(c, bands::kNetModePath);
    if (!mode) return std::nullopt;
    s.inForce = bands::ReadInForce(*mode);
    bands::ApplyInForce(s.boxes, s.inForce, s.supported.lteListUnavailable);
    return s;
}

// Used both for the list of cmdBands and for the checks of cmdLock, so the bands shown are the
// ones that can be chosen. Change it here and the two stay in step.
bool selectable(const bands::Box &b) { return b.enabled && b.visible; }

QString mark(bool on) { return on ? QStringLiteral("*") : QStringLiteral(" "); }

// For the error message of cmdLock, in the names that --mode takes.
QString supportedModes(const BandState &s) {
    QStringList names;
    for (int i = 0; i < bands::kOptionCount; ++i)
        if (s.supported.modes[std::size_t(i)]) names << modeName(i);
    return names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "));
}

// Fills the text and the JSON arrays in one pass over each table, so the two forms cannot differ
// in their rows; which of them is written is decided at the end.
int cmdBands(Context &c) {
    if (!loggedIn(c)) return c.status;
    const auto s = readBands(c);
    if (!s) return c.status;
    // Negative when the mode in force matches no option. The heading then shows the raw code, and
    // no row gets the mark, since no index equals a negative number.
    const int inForce = bands::OptionForMode(s->inForce.mode);

    QJsonArray modes, networkBands, lteBands;
    QString text;
    text += QStringLiteral("Network mode   %1\n")
                .arg(inForce >= 0 ? QStringLiteral("%1 (%2, code %3)")
                                        .arg(QString::fromUtf8(bands::modeEntry(inForce).caption), modeName(inForce),
                                             QLatin1String(bands::modeEntry(inForce).code))
                                  : s->inForce.mode);
    text += QStringLiteral("NetworkBand    %1\nLTEBand        %2\n").arg(s->inForce.networkBand, s->inForce.lteBand);
    text += QStringLiteral("\nModes the device supports (* in force):\n");
    for (int i = 0; i < bands::kOptionCount; ++i) {
        if (!s->supported.modes[std::size_t(i)]) continue;
        const bands::Entry &e = bands::modeEntry(i);
        modes.append(QJsonObject{{QStringLiteral("name"), modeName(i)},
                                 {QStringLiteral("caption"), QString::fromUtf8(e.caption)},
                                 {QStringLiteral("code"), QLatin1String(e.code)},
                                 {QStringLiteral("in_force"), i == inForce}});
        // Padding keeps the columns aligned: "lte" is filled up to 8 characters. The mark goes
        // first and is a star or a blank, so it takes the same width in both cases.
        text += QStringLiteral("  %1 %2 %3 %4\n")
                    .arg(mark(i == inForce))
                    .arg(modeName(i).leftJustified(8), QString::fromUtf8(e.caption).leftJustified(10),
                         QLatin1String(e.code));
    }
    text += QStringLiteral("\nGSM/UMTS/CDMA bands (--band; * on):\n");
    for (int b = 0; b < bands::kBandCount; ++b) {
        // The index into the boxes is the bit number itself, and it is printed because --band
        // accepts it as well as the name.
        const bands::Box &box = s->boxes.band[std::size_t(b)];
        if (!selectable(box)) continue;
        const QString caption = captionOf(bands::bandEntry(b));
        networkBands.append(QJsonObject{{QStringLiteral("bit"), b},
                                        {QStringLiteral("name"), bandName(b)},
                                        {QStringLiteral("caption"), caption},
                                        {QStringLiteral("on"), box.ticked}});
        text += QStringLiteral("  %1 %2 %3 %4\n")
                    .arg(mark(box.ticked))
                    .arg(b, 2)
                    .arg(bandName(b).leftJustified(10), caption);
    }
    text += QStringLiteral("\nLTE bands (--lte; * on):\n");
    for (int i = 0; i < bands::kLteCount; ++i) {
        // The array counts from 0 and the bands from 1: index 2 is LTE band 3. Hence the i + 1 in
        // both outputs here, and the band - 1 in cmdLock.
        const bands::Box &box = s->boxes.lte[std::size_t(i)];
        if (!selectable(box)) continue;
        const QString caption = captionOf(bands::lteEntry(i));
        lteBands.append(QJsonObject{{QStringLiteral("band"), i + 1},
                                    {QStringLiteral("caption"), caption},
                                    {QStringLiteral("on"), box.ticked}});
        text += QStringLiteral("  %1 %2 %3\n").arg(mark(box.ticked)).arg(i + 1, 2).arg(caption);
    }
    if (c.args.json) {
        // The code is given in any case. Name and caption are added when it matches an option, so
        // a script must be ready for their absence.
        QJsonObject mode{{QStringLiteral("code"), textValue(s->inForce.mode)}};
        if (inForce >= 0) {
            mode.insert(QStringLiteral("name"), modeName(inForce));
            mode.insert(QStringLiteral("caption"), QString::fromUtf8(bands::modeEntry(inForce).caption));
        }
        c.io.out(renderJson(QJsonObject{
            {QStringLiteral("network_mode"), mode},
            {QStringLiteral("network_band_mask"), textValue(s->inForce.networkBand)},
            {QStringLiteral("lte_band_mask"), textValue(s->inForce.lteBand)},
            {QStringLiteral("lte_list_unavailable"), s->supported.lteListUnavailable},
            {QStringLiteral("modes"), modes},
            {QStringLiteral("bands"), networkBands},
            {QStringLiteral("lte_bands"), lteBands}}));
    } else {
        c.io.out(escapeText(text, true).toUtf8());
    }
    return kOk;
}

int cmdLock(Context &c) {
    // The choice first: what is wrong with it needs no device.
    if (!c.has("mode")) return fail(c, BrelinCli::tr("lock needs --mode (see `brelin-cli lock --help`)"), kUsage);
    // Accepts the names, aliases and codes that modeFor() knows. From here on the mode is an index
    // into the catalogue, no longer the user's text.
    const std::optional<int> mode = modeFor(c.option("mode"));
    if (!mode) return fail(c, BrelinCli::tr("unknown network mode '%1'").arg(c.option("mode")), kUsage);

    // Absent and empty mean different things. Without --lte the ticks in force stay; with "--lte
    // none" the list is present but empty, and all LTE ticks are cleared.
    std::optional<QList<int>> lte;   // LTE band numbers; nothing: keep those in force
    if (c.has("lte")) {
        const auto items = listItems(c.option("lte"));
        if (!items) return fail(c, BrelinCli::tr("--lte: an empty item in '%1'").arg(c.option("lte")), kUsage);
        lte = QList<int>();
        for (const QString &item : *items) {
            // A result lies in 1 to 48, which makes band - 1 usable as an index further down.
            const auto band = lteBandFor(item);
            if (!band) return fail(c, BrelinCli::tr("--lte: '%1' is no LTE band (1 to 48)").arg(item), kUsage);
            lte->append(*band);
        }
    }
    // Keeps each item as typed next to its bits, because whether the device offers them is known
    // only after the login, and the message should then quote the user's own word.
    struct Named {
        QString item;
        QList<int> bits;
        bool group;
    };
    std::optional<QList<Named>> named;   // nothing: keep those in force
    if (c.has("band")) {
        const auto items = listItems(c.option("band"));
        if (!items) return fail(c, BrelinCli::tr("--band: an empty item in '%1'").arg(c.option("band")), kUsage);
        named = QList<Named>();
        for (const QString &item : *items) {
            bool group = false;
            const QList<int> bits = bandBitsFor(item, &group);
            if (bits.isEmpty())
                return fail(c, BrelinCli::tr("--band: unknown band '%1' (`brelin-cli bands` lists them)").arg(item), kUsage);
            named->append({item, bits, group});
        }
    }

    if (!loggedIn(c)) return c.status;
    auto s = readBands(c);
    if (!s) return c.status;
    // The first check that needs the device. The message lists the supported modes, so the user
    // need not run another command to find them.
    if (!s->supported.modes[std::size_t(*mode)])
        return fail(c, BrelinCli::tr("the device does not support the mode %1 (it supports: %2)")
                           .arg(modeName(*mode), supportedModes(*s)), kUsage);

    if (lte) {
        // All bands are checked before a tick is touched. If the device's list was unavailable,
        // the message adds why a band may be missing from it.
        for (int band : *lte)
            if (!selectable(s->boxes.lte[std::size_t(band - 1)]))
                return fail(c, BrelinCli::tr("the device does not offer LTE band %1%2").arg(band).arg(
                                   s->supported.lteListUnavailable
                                       ? BrelinCli::tr(" (it lists only the bands on now; unlock first)")
                                       : QString()), kUsage);
        // Clearing first makes the option replace the selection and not add to it: with bands 1
        // and 3 on, "--lte 3,7" leaves 3 and 7. A band given twice ticks the same box twice and
        // changes nothing.
        for (bands::Box &b : s->boxes.lte) b.ticked = false;
        for (int band : *lte) s->boxes.lte[std::size_t(band - 1)].ticked = true;
    }
    if (named) {
        QList<int> bits;
        for (const Named &n : *named) {
            // The part of the item's bits that this device offers. A group name is content with
            // one of them, so "gsm900" works where the device has one of the two GSM 900 bits. Any
            // other name needs all its bits, or the command ends before a request to change
            // anything is sent.
            QList<int> offered;
            for (int bit : n.bits)
                if (selectable(s->boxes.band[std::size_t(bit)])) offered << bit;
            if (offered.isEmpty() || (!n.group && offered.size() != n.bits.size()))
                return fail(c, BrelinCli::tr("the device does not offer the band '%1'").arg(n.item), kUsage);
            bits << offered;
        }
        // Cleared after the loop over all items, so that a later item cannot wipe the ticks of an
        // earlier one.
        for (bands::Box &b : s->boxes.band) b.ticked = false;
        for (int bit : bits) s->boxes.band[std::size_t(bit)].ticked = true;
    }

    // Built from all the boxes, not from the options alone. That is how a list the user did not
    // name keeps what is in force: readBands() ticked it and nothing above changed it.
    const QString body = bands::LockBody(QLatin1String(bands::modeEntry(*mode).code), s->boxes);
    QString verdict;
    if (!send(c, bands::kNetModePath, body, &verdict)) return c.status;
    printVerdict(c, verdict);
    return kOk;
}

// Needs no reading of the bands, because the release body does not depend on the present state. It
// goes to the same path as a lock.
int cmdUnlock(Context &c) {
    if (!loggedIn(c)) return c.status;
    QString verdict;
    if (!send(c, bands::kNetModePath, bands::ReleaseBody(), &verdict)) return c.status;
    printVerdict(c, verdict);
    return kOk;
}

int cmdSurvey(Context &c) {
    // The survey gets copies of the settings and a few callbacks in place of the Context, which is
    // private to this file.
    survey::Access a;
    a.base = c.base;
    a.json = c.args.json;
    a.options = c.args.options;
    a.out = c.io.out;
    a.err = c.io.err;
    // Captures the Context by reference, so it must not be kept beyond survey::run(). `status` is
    // written on failure only and carries the exit status that fail() stored.
    a.loggedIn = [&c](int *status) {
        const bool ok = loggedIn(c);
        if (!ok) *status = c.status;
        return ok;
    };
    return survey::run(a);
}

// ---- device control

// On a terminal: asks; without one: refuses unless --yes.
bool confirmed(Context &c, const QString &question) {
    // Comes before the terminal test, so --yes works in scripts and leaves standard input unread.
    if (c.has("yes")) return true;
    // readLine is tested as well, since calling an empty std::function throws.
    if (!c.io.stdinIsTerminal || !c.io.readLine) {
        fail(c, BrelinCli::tr("%1 needs confirmation: no terminal to ask on, pass --yes")
                    .arg(QLatin1String(c.args.command->name)), kUsage);
        return false;
    }
    // The question goes to stderr, so redirected output holds the command's result and the user
    // still sees the prompt.
    c.io.err(escapeText(question).toUtf8() + " [y/N] ");
    const auto answer = c.io.readLine();
    // The end of the input becomes an empty answer, and that counts as no, just like Enter alone.
    // "Y" and " yes " are accepted, because blanks are trimmed and case is dropped.
    const QString a = answer ? QString::fromUtf8(*answer).trimmed().toLower() : QString();
    if (a == QLatin1String("y") || a == QLatin1String("yes")) return true;
    fail(c, BrelinCli::tr("not confirmed; nothing sent"));
    return false;
}

int deviceControl(Context &c, const QString &question, const QString &path, const QString &body) {
    // An empty question means that none is needed, as for the data switch. Asking comes before the
    // login, so a "no" leaves the device without a login request.
    if (!question.isEmpty() && !confirmed(c, question)) return c.status;
    if (!loggedIn(c)) return c.status;
    QString verdict;
    if (!send(c, path, body, &verdict)) return c.status;
    printVerdict(c, verdict);
    return kOk;
}

int cmdReboot(Context &c) {
    return deviceControl(c, BrelinCli::tr("Restart the device at %1?").arg(c.base), control::kControlPath,
                         control::ControlBody(control::kRestartCode));
}

int cmdShutdown(Context &c) {
    return deviceControl(c, BrelinCli::tr("Switch off the device at %1?").arg(c.base), control::kControlPath,
                         control::ControlBody(control::kSwitchOffCode));
}

int cmdData(Context &c) {
    // Checked before any request, and case does not matter. The messages quote the word as it was
    // typed, not the lowered one.
    const QString state = c.args.positionals.value(0).toLower();
    if (state != QLatin1String("on") && state != QLatin1String("off"))
        return fail(c, BrelinCli::tr("data needs on or off, not '%1'").arg(c.args.positionals.value(0)), kUsage);
    // The empty first argument skips the confirmation, since switching mobile data can be undone
    // with the same command.
    return deviceControl(c, QString(), control::kMobileDataPath,
                         control::DataSwitchBody(state == QLatin1String("on")));
}

// ---- networks

// The scan: minutes, sent once (a repeat would scan again), with its long time-out.
std::optional<QString> scan(Context &c) {
    // Told before the request starts, because the tool is silent for as long as the search takes.
    note(c, BrelinCli::tr("searching the networks in reach; the device's connection drops meanwhile "
                           "and this can take a few minutes..."));
    const DeviceWait wait;
    // Not done through read(), which uses getDocument(). The time-out is passed explicitly, so the
    // shorter default, or one from --timeout, does not take its place.
    const api::Result r = api::getDocumentOnce(c.base + control::kPlmnListPath, api::kScanTimeoutMs);
    if (r.outcome == api::Outcome::NoAnswer) {
        fail(c, noAnswer(c, r.error));
        return std::nullopt;
    }
    if (httpRefused(r)) {
        fail(c, httpRefusal("GET", control::kPlmnListPath, r.status));
        return std::nullopt;
    }
    // The same three tests in the same order as in checked(), each with its line on stderr. A
    // caller that gets nothing can return c.status.
    if (r.outcome == api::Outcome::Refused) {
        fail(c, BrelinCli::tr("the device refused GET %1: %2").arg(control::kPlmnListPath, refusal(r.code)));
        return std::nullopt;
    }
    return r.text;
}

int cmdNetworks(Context &c) {
    if (!loggedIn(c)) return c.status;
    const auto all = scan(c);
    if (!all) return c.status;
    // The text form is a finished listing made from the answer; the JSON form goes through the
    // parsed entries, one object for each.
    if (!c.args.json) {
        c.io.out(escapeText(control::NetworkListing(*all), true).toUtf8());
        return kOk;
    }
    QJsonArray networks;
    for (const control::NetworkEntry &e : control::NetworkEntries(*all)) {
        const QString technology = control::RatText(e.rat);
        // Three values: state "1" gives true, "3" gives false, and any other state stays null so
        // that it is not passed off as a yes or no. The raw state stands beside it in the object.
        QJsonValue available = QJsonValue::Null;
        if (e.state == QLatin1String("1")) available = true;
        if (e.state == QLatin1String("3")) available = false;
        networks.append(QJsonObject{{QStringLiteral("index"), numberValue(numberIn(e.index))},
                                    {QStringLiteral("name"), textValue(e.fullName)},
                                    {QStringLiteral("numeric"), textValue(e.numeric)},
                                    {QStringLiteral("rat"), textValue(e.rat)},
                                    {QStringLiteral("technology"), textValue(technology)},
                                    {QStringLiteral("state"), textValue(e.state)},
                                    {QStringLiteral("available"), available}});
    }
    c.io.out(renderJson(QJsonObject{{QStringLiteral("networks"), networks}}));
    return kOk;
}

int cmdRegister(Context &c) {
    if (!loggedIn(c)) return c.status;
    QString body = control::AutoRegisterBody();
    // run() has made sure that exactly one of INDEX and --auto is given. With --auto the body is
    // ready and the long search is left out.
    if (!c.has("auto")) {
        const QString index = c.args.positionals.value(0);
        // The index refers to this new search, as no earlier result is kept. It can therefore
        // differ from what a previous `networks` run listed.
        const auto all = scan(c);
        if (!all) return c.status;
        const std::optional<control::ChosenNetwork> chosen = control::ChooseNetwork(*all, index);
        if (!chosen) {
            // The indexes found are listed in the error, so that the user can choose again without
            // another search of several minutes just to see them.
            QStringList found;
            for (const control::NetworkEntry &e : control::NetworkEntries(*all)) found << e.index;
            return fail(c, BrelinCli::tr("no network with the index '%1' in the search (found: %2)")
                               .arg(index, found.isEmpty() ? BrelinCli::tr("none") : found.join(QStringLiteral(", "))),
                        kUsage);
        }
        body = control::ManualRegisterBody(*chosen);
    }
    QString verdict;
    if (!send(c, control::kRegisterPath, body, &verdict)) return c.status;
    printVerdict(c, verdict);
    return kOk;
}

// ---- raw console

// A path below the base URL: blanks removed (as the window's console does), a leading "/",
// no control characters.
std::optional<QString> consolePath(Context &c, const QString &given) {
    const QString path = control::WithoutBlanks(given);
    // Looks at the path after the blanks are gone, since that form goes into the URL.
    for (const QChar ch : path) {
        if (ch.category() == QChar::Other_Control) {
            fail(c, BrelinCli::tr("the path holds a control character"), kUsage);
            return std::nullopt;
        }
    }
    // The path is appended directly to the base URL. Without the leading "/" it would run on into
    // the host name or port, and a path that begins with "//" is refused too.
    if (!path.startsWith(u'/') || path.startsWith(QLatin1String("//"))) {
        fail(c, BrelinCli::tr("the path must begin with one \"/\", e.g. /api/device/signal"), kUsage);
        return std::nullopt;
    }
    return path;
}

int cmdGet(Context &c) {
    const auto path = consolePath(c, c.args.positionals.value(0));
    if (!path) return c.status;
    // --no-login sends the request with the session as it is, which also allows a look at what the
    // device answers when logged out.
    if (!c.has("no-login") && !loggedIn(c)) return c.status;
    // The raw console shows what came, an HTTP error page too (the exit status tells the refusal).
    std::optional<QString> refusedBody;
    const auto answer = read(c, *path, true, 0, &refusedBody);
    // Nothing to show: no answer, or an error document, whose code is already on stderr. An HTTP
    // error has filled refusedBody and goes on.
    if (!answer && !refusedBody) return c.status;
    const QString &shown = answer ? *answer : *refusedBody;
    if (c.args.json) {
        c.io.out(renderJson(QJsonObject{{QStringLiteral("path"), *path}, {QStringLiteral("answer"), shown}}));
    } else {
        QByteArray out = escapeText(shown, true).toUtf8();
        // Ends the output with a line break if the document has none, without doubling one that is
        // there.
        if (!out.endsWith('\n')) out += '\n';
        c.io.out(out);
    }
    // An error page is printed like a document, but the status is still the one that fail()
    // stored, so a script can tell the two apart.
    return answer ? kOk : c.status;
}

int cmdPost(Context &c) {
    const auto path = consolePath(c, c.args.positionals.value(0));
    if (!path) return c.status;
    QString inner = c.args.positionals.value(1);
    // "-" takes the body from standard input up to its end. This clashes with --password-stdin,
    // which reads the same stream, so the two are refused together before the login.
    if (inner == QLatin1String("-")) {
        if (c.args.passwordStdin)
            return fail(c, BrelinCli::tr("the body and the password cannot both come from standard input"), kUsage);
        QStringList lines;
        while (const auto line = c.io.readLine ? c.io.readLine() : std::nullopt) lines << QString::fromUtf8(*line);
        // The lines come without their ends and are joined with "\n", so the body has no line
        // break at its end. No input at all gives an empty body.
        inner = lines.join(u'\n');
    }
    if (!c.has("no-login") && !loggedIn(c)) return c.status;
    const DeviceWait wait;
    const api::Result r = api::postDocument(c.base + *path, control::RawPostBody(inner));
    // A server error is a failure here too, and it is tested before the outcome as in send().
    if (httpRefused(r)) return fail(c, httpRefusal("POST", *path, r.status));
    switch (r.outcome) {
    case api::Outcome::NoAnswer: return fail(c, noAnswer(c, r.error));
    case api::Outcome::Refused: return fail(c, postRefusal(*path, r));
    case api::Outcome::Success:
    // Unlike in send(), an answer that does not confirm the request is a result of the raw console
    // and not an error. It is printed with status 0, and in JSON "ok" is false for it.
    case api::Outcome::Answer:
        if (c.args.json)
            c.io.out(renderJson(QJsonObject{{QStringLiteral("ok"), r.outcome == api::Outcome::Success},
                                            {QStringLiteral("message"), language::english("messages", r.text)}}));
        else
            c.io.out(escapeText(tableText(r.text), true).toUtf8() + '\n');
        return kOk;
    }
    return kOk;
}

// ---- diagnostics

// A device that refuses the login is captured all the same: its refusals are what an owner
// needs to show.
int cmdCapture(Context &c) {
    const QString file = c.args.positionals.value(0);
    QString refusal, refusalInEnglish;   // the file keeps the English
    const Login l = tryLogIn(c, &refusal, &refusalInEnglish);
    // No answer or no password ends the capture, and tryLogIn() has told why. A refused login goes
    // on.
    if (l == Login::Failed) return c.status;
    if (l == Login::Refused) note(c, refusal + BrelinCli::tr("; capturing the answers without a login"));
    const bool withScan = c.has("with-scan");
    if (withScan)
        note(c, BrelinCli::tr("searching the networks in reach; the device's connection drops meanwhile "
                               "and this can take a few minutes..."));
    QList<capture::Exchange> exchanges;
    {
        // In a block of its own, so that waitingForDevice() is false again before the file is put
        // together and written.
        const DeviceWait wait;
        exchanges = capture::read(c.base, withScan);
    }
    capture::About about;
    // The login result goes into the file in English whatever the tool's language, so that a
    // reader elsewhere can follow it.
    about.login = l == Login::In ? QStringLiteral("logged in") : refusalInEnglish;
    about.withScan = withScan;
    // UTC, so the time can be read without knowing the time zone of the computer.
    about.time = QDateTime::currentDateTimeUtc();
    const capture::File written = capture::write(exchanges, about);
    // With "-" the document itself takes standard output, so the summary goes to stderr, as text
    // even with --json. On one stream the two would spoil the JSON.
    if (file == QLatin1String("-")) {
        c.io.out(written.json);
        c.io.err(captureSummary(BrelinCli::tr("standard output"), exchanges, written, false));
        return kOk;
    }
    QString error;
    if (!capture::save(file, written.json, &error))
        return fail(c, BrelinCli::tr("cannot write %1: %2").arg(file, error), kUsage);
    c.io.out(captureSummary(file, exchanges, written, c.args.json));
    return kOk;
}

} // namespace

void requestStop() {
    // Both steps are needed: the flag ends the loop if a reading is under way, and quit() ends the
    // wait if the watch sits between two readings.
    g_stop = true;
    if (g_interval) g_interval->quit();
}

bool watching() { return g_watching; }

bool waitingForDevice() { return g_deviceWaits > 0; }

void endWaits() {
    // Set before cancelAll(), so that when the broken-off requests come back as failures, fail()
    // already finds the flag, stays silent and gives status 0.
    g_cancelled = true;
    api::cancelAll();
    // Ends a watch as well, which would otherwise go on to its next reading.
    requestStop();
}

int run(const QStringList &arguments, const Io &io) {
    // The flags outlast a run, and the tests call this function repeatedly in one process. Without
    // the reset, a stop or cancel from the last run would end this one.
    g_stop = false;
    g_cancelled = false;
    api::allowRequests();
    Arguments args;
    QString error;
    // Writes to io directly, since no Context exists yet when the first usage errors can arise.
    // The hint names the command when it is known.
    auto usage = [&](const QString &message, const CommandSpec *command) {
        io.err(QByteArrayLiteral("brelin-cli: ") + escapeText(message).toUtf8() + '\n');
        io.err(command ? BrelinCli::tr("Try 'brelin-cli %1 --help'.\n").arg(QLatin1String(command->name)).toUtf8()
                       : BrelinCli::tr("Try 'brelin-cli --help'.\n").toUtf8());
        return int(kUsage);
    };
    if (!parseArguments(arguments, &args, &error)) {
        // The command named so far, for the hint.
        const CommandSpec *command = nullptr;
        // The parse failed, so args.command cannot be relied on; the first argument that is a
        // command's name is used for the hint.
        for (const QString &a : arguments)
            if ((command = findCommand(a))) break;
        return usage(error, command);
    }
    // Version and help come before the device, password and journal are looked at, so they work
    // without a device. If both are given, the version wins.
    if (args.version) {
        io.out(QStringLiteral("brelin-cli %1.%2.%3\n")
                   .arg(BRELIN_VERSION_MAJOR)
                   .arg(BRELIN_VERSION_MINOR)
                   .arg(BRELIN_VERSION_PATCH)
                   .toUtf8());
        return kOk;
    }
    if (args.command && QLatin1String(args.command->name) == QLatin1String("help")) {
        if (args.positionals.isEmpty()) {
            io.out(generalHelp().toUtf8());
            return kOk;
        }
        // `help NAME` and `NAME --help` print the same text. An unknown name is a usage error with
        // the general hint.
        const CommandSpec *about = findCommand(args.positionals.first());
        if (!about) return usage(BrelinCli::tr("unknown command '%1'").arg(args.positionals.first()), nullptr);
        io.out(commandHelp(*about).toUtf8());
        return kOk;
    }
    if (args.help) {
        io.out((args.command ? commandHelp(*args.command) : generalHelp()).toUtf8());
        return kOk;
    }
    if (!args.command) return usage(BrelinCli::tr("no command given"), nullptr);

    // Every request of the run (the login's too) is bounded by --timeout.
    const int timeoutBefore = api::defaultTimeoutMs();
    // 0 means that the option was not given, and the default in force stays.
    if (args.timeoutMs) api::setDefaultTimeout(args.timeoutMs);
    const auto timeoutReset = qScopeGuard([&] {
        // The default is shared by the whole process, so it is put back on each return below. If
        // it was the built-in value before, 0 is passed in place of that number.
        if (args.timeoutMs) api::setDefaultTimeout(timeoutBefore == api::kDefaultTimeoutMs ? 0 : timeoutBefore);
    });
    // Leaves before a single base URL is worked out, because these commands take their devices as
    // NAME=URL. The time-out set above still holds for them.
    if (readsManyDevices(*args.command)) return runFleet(args, io);

    // The window's rule: http://HOST[:PORT] only.
    QString device = args.device;
    // Remembers where the address came from, so that the error below points at the option or at
    // the variable, whichever the user has to correct.
    const char *deviceSource = "--device";
    // The order is --device, then BRELIN_DEVICE, then the built-in default. A variable that is set
    // but empty counts as unset.
    if (device.isEmpty()) {
        const auto env = io.env ? io.env("BRELIN_DEVICE") : std::nullopt;
        if (env && !env->isEmpty()) {
            device = *env;
            deviceSource = "BRELIN_DEVICE";
        }
    }
    const auto base = api::deviceBaseUrl(device.isEmpty() ? kDefaultDevice : device, &error);
    if (!base) return usage(QLatin1String(deviceSource) + QStringLiteral(": ") + error, args.command);

    // The history commands read the store: every device unless one is named.
    if (readsHistory(*args.command)) {
        // True for the option and for the variable: deviceSource differs from "--device" just when
        // the variable supplied the address.
        const bool named = !args.device.isEmpty() || deviceSource != QLatin1String("--device");
        // An import files its readings under one device, so it gets the base URL even if that is
        // the default. Without a name and without an import, the empty string selects every
        // device.
        const bool importing = !args.positionals.isEmpty();
        return runHistory(args, io, named || importing ? *base : QString());
    }

    // A survey that did not finish restoring left its journal: say so (survey itself tells).
    if (QLatin1String(args.command->name) != QLatin1String("survey"))
        if (const QString note = survey::journalNote(*base); !note.isEmpty())
            io.err(QByteArrayLiteral("brelin-cli: ") + escapeText(note).toUtf8() + '\n');

    Context c(io, args, *base);
    // Anything other than "old", an option not given included, means the new method.
    c.method = args.loginMethod == QLatin1String("old") ? login::Method::Old : login::Method::New;
    if (args.passwordStdin) {
        // Read here and not on first use, so that a missing line ends the run as a usage error
        // before any request, and so that a later reader of standard input starts after it.
        const auto line = io.readPassword ? io.readPassword() : std::nullopt;
        if (!line || line->isEmpty())
            return usage(BrelinCli::tr("--password-stdin: no password on standard input"), args.command);
        c.stdinPassword = QString::fromUtf8(*line);
    }
    const QString name = QLatin1String(args.command->name);
    // The two sides are equal when both --auto and an INDEX are given or neither is, and these are
    // the two cases to reject.
    if (name == QLatin1String("register") &&
        c.has("auto") == !args.positionals.isEmpty())
        return usage(BrelinCli::tr("register needs an INDEX or --auto (not both)"), args.command);

    using Handler = int (*)(Context &);
    // Commands that returned above, such as help and those on the history or on several devices,
    // have no entry. A new command for one device needs one here besides its CommandSpec.
    static const QList<QPair<const char *, Handler>> kHandlers = {
        {"signal", cmdSignal},   {"status", cmdStatus}, {"traffic", cmdTraffic}, {"info", cmdInfo},
        {"watch", cmdWatch},     {"bands", cmdBands},   {"lock", cmdLock},       {"unlock", cmdUnlock},
        {"networks", cmdNetworks}, {"register", cmdRegister}, {"survey", cmdSurvey},
        {"reboot", cmdReboot},   {"shutdown", cmdShutdown}, {"data", cmdData},   {"get", cmdGet},
        {"post", cmdPost},       {"capture", cmdCapture},
    };
    for (const auto &[command, handler] : kHandlers)
        if (name == QLatin1String(command)) return handler(c);
    // Reached by a command that the parser knows but the table lacks.
    return fail(c, BrelinCli::tr("%1: no such command").arg(name), kUsage);
}

} // namespace cli
