/*
 * Reads several devices in one pass and does the start-up that two commands share. runFleet turns
 * the arguments into FleetDevice entries, sets the process-wide request time-out and cookie mode,
 * then hands one FleetReader to runMqtt or runServe. A call to readAll fetches the devices'
 * documents together, logs in where needed and leaves each device's problem text for changes,
 * which compares it with what it told before. The reader's lists and the returned readings are
 * indexed by a device's position, so the device list must keep its order and size after
 * construction. stateJson turns one reading into a flat object of limited size.
 */
#include "cli/fleet.h"
#include "cli/text.h"
#include "api/address.h"
#include "api/cookiejar.h"
#include "api/http.h"
#include "api/text.h"
#include "auth/session.h"
#include "cli/readings.h"
#include "monitor/readouts.h"
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {
namespace {

const QString kInformationPath = QStringLiteral("/api/device/information");
const QString kPlmnPath = QStringLiteral("/api/net/current-plmn");
const QString kStatusPath = QStringLiteral("/api/monitoring/status");
const QString kTrafficPath = QStringLiteral("/api/monitoring/traffic-statistics");
const QString kSignalPath = QStringLiteral("/api/device/signal");
// Ends the read loop for a file without a line end, so that a huge file named by mistake is not
// loaded whole.
constexpr qint64 kMaxPasswordFileBytes = 4096;

} // namespace

// \A and \z tie the match to the whole text, where $ would also accept a name followed by a line
// feed. An accepted name is plain ASCII, so the toLatin1 in fleetDevices loses nothing.
bool validDeviceName(const QString &name) {
    static const QRegularExpression kName(QStringLiteral("\\A[A-Za-z0-9_-]{1,64}\\z"));
    return kName.match(name).hasMatch();
}

// Case is kept: "Home-1" gives BRELIN_PASSWORD_Home_1. The mapping is not unique, since "a-b" and
// "a_b" give the same variable; fleetDevices refuses such a pair.
QString passwordVariable(const QString &name) {
    QString v = name;
    v.replace(u'-', u'_');
    return QStringLiteral("BRELIN_PASSWORD_") + v;
}

// Opens first, judges the open descriptor, then reads as far as the first line feed. Each failure
// sets *error, which must not be null, and returns nothing.
std::optional<QString> readPasswordFile(const QString &path, QString *error) {
    const QByteArray native = QFile::encodeName(path);
    // O_NOCTTY keeps a terminal device named here from becoming the controlling terminal before
    // the regular-file test refuses it.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        *error = BrelinCli::tr("cannot open %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return std::nullopt;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // What was opened is checked, not the name (which could be swapped meanwhile).
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *error = BrelinCli::tr("%1 is not a regular file").arg(path);
        return std::nullopt;
    }
    // The effective user counts: under sudo that is root, and a file of the calling user is
    // refused.
    if (st.st_uid != ::geteuid()) {
        *error = BrelinCli::tr("%1 is not yours: a password file must belong to you").arg(path);
        return std::nullopt;
    }
    // 077 masks the bits of group and others: 0640 leaves 040 and is refused, while 0600 and 0400
    // leave 0 and pass.
    if ((st.st_mode & 077) != 0) {
        *error = BrelinCli::tr("%1 may be read or written by others (mode %2): a password file must have "
                                "mode 0600 (chmod 600 %1)")
                     .arg(path)
                     .arg(st.st_mode & 0777, 4, 8, QLatin1Char('0'));
        return std::nullopt;
    }
    QByteArray bytes;
    char buffer[1024];
    // A read may return less than asked for, so the loop goes on until a line feed, the end of the
    // file or the size limit; a read interrupted by a signal is repeated.
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *error = BrelinCli::tr("cannot read %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.append(buffer, n);
        if (bytes.contains('\n') || bytes.size() > kMaxPasswordFileBytes) break;
    }
    const qsizetype end = bytes.indexOf('\n');
    // A last line without a line feed is accepted: the whole content is then the password. Only
    // when the limit stopped the loop is the line's end unknown, and a cut password must not be
    // used.
    if (end < 0 && bytes.size() > kMaxPasswordFileBytes) {
        *error = BrelinCli::tr("%1: the first line is longer than %2 bytes").arg(path).arg(kMaxPasswordFileBytes);
        return std::nullopt;
    }
    QByteArray line = end < 0 ? bytes : bytes.left(end);
    // A file with CR LF line ends would otherwise add a CR to the password. This comes before the
    // empty test, so a line of nothing but CR LF counts as empty.
    if (line.endsWith('\r')) line.chop(1);
    if (line.isEmpty()) {
        *error = BrelinCli::tr("%1: the first line is empty").arg(path);
        return std::nullopt;
    }
    return QString::fromUtf8(line);
}

// Fills the devices in passes that follow the precedence of the password sources: files,
// variables, keyring. Each later pass leaves a password already found alone. *out is written only
// on success, but otherPasswordFiles may have grown before a failure.
bool fleetDevices(const Arguments &args, const Io &io, QList<FleetDevice> *out, QStringList *otherPasswordFiles,
                  QString *error) {
    QList<FleetDevice> devices;
    QSet<QString> names, variables;
    for (const QString &given : args.devices) {
        // Only the first "=" splits, so the URL may contain more of them: "a=b=c" is the name "a"
        // and the rest "b=c". An empty name falls to validDeviceName.
        const qsizetype eq = given.indexOf(u'=');
        if (eq < 0) {
            *error = BrelinCli::tr("--device needs NAME=URL here, not '%1'").arg(given);
            return false;
        }
        FleetDevice d;
        d.name = given.left(eq);
        if (!validDeviceName(d.name)) {
            *error = BrelinCli::tr("--device: '%1' is no device name (1 to 64 letters, digits, \"_\" or \"-\")")
                         .arg(d.name);
            return false;
        }
        // The second test catches different names with one variable, such as "a-b" and "a_b",
        // which would otherwise both take the same password.
        if (names.contains(d.name) || variables.contains(passwordVariable(d.name))) {
            *error = names.contains(d.name)
                         ? BrelinCli::tr("--device: the name '%1' is given twice").arg(d.name)
                         : BrelinCli::tr("--device: the names of '%1' and another device share the variable %2")
                               .arg(d.name, passwordVariable(d.name));
            return false;
        }
        names.insert(d.name);
        variables.insert(passwordVariable(d.name));
        QString why;
        const auto base = api::deviceBaseUrl(given.mid(eq + 1), &why);
        if (!base) {
            *error = BrelinCli::tr("--device %1: %2").arg(d.name, why);
            return false;
        }
        d.base = *base;
        devices << d;
    }
    if (devices.isEmpty()) {
        *error = BrelinCli::tr("%1 needs at least one --device NAME=URL").arg(QLatin1String(args.command->name));
        return false;
    }

    // The password files first: a file that is not safe stops the start.
    for (const QString &given : args.repeated.value(QStringLiteral("password-file"))) {
        const qsizetype eq = given.indexOf(u'=');
        const QString name = eq < 0 ? QString() : given.left(eq);
        const auto device = std::find_if(devices.begin(), devices.end(), [&](const FleetDevice &d) { return d.name == name; });
        // Not an error at this point, because the value may be meant for something other than a
        // device; runFleet decides by command.
        if (eq < 0 || device == devices.end()) {
            *otherPasswordFiles << given;
            continue;
        }
        if (device->password) {
            *error = BrelinCli::tr("--password-file: two files for '%1'").arg(name);
            return false;
        }
        QString why;
        device->password = readPasswordFile(given.mid(eq + 1), &why);
        if (!device->password) {
            *error = BrelinCli::tr("--password-file %1: %2").arg(name, why);
            return false;
        }
        device->passwordFrom = QStringLiteral("--password-file");
    }
    for (FleetDevice &d : devices) {
        const QString variable = passwordVariable(d.name);
        const QByteArray variableName = variable.toLatin1();
        // The variable is removed even when a password file has already won. An empty variable
        // counts as no password, so the keyring is still asked.
        if (const auto env = io.env ? io.env(variableName.constData()) : std::nullopt) {
            if (!d.password && !env->isEmpty()) {
                d.password = *env;
                d.passwordFrom = variable;
            }
            // Nothing the tool might start inherits it.
            if (io.unsetEnv) io.unsetEnv(variableName.constData());
        }
    }
    // The keyring is looked up by base URL, not by name, so renaming a device keeps its entry
    // while changing its address does not.
    for (FleetDevice &d : devices) {
        if (d.password || !io.storedDevicePassword) continue;
        QString problem;
        d.password = io.storedDevicePassword(d.base, &problem);
        if (d.password && d.password->isEmpty()) d.password.reset();
        if (d.password) d.passwordFrom = BrelinCli::tr("the keyring");
    }
    *out = devices;
    return true;
}

// The resized lists start with no information, no problem and a pause end of 0. As clock_ never
// runs below 0, the first login is not held back.
FleetReader::FleetReader(QList<FleetDevice> devices, login::Method method, int timeoutMs)
    : devices_(std::move(devices)), method_(method), timeoutMs_(timeoutMs) {
    information_.resize(devices_.size());
    loginPausedUntil_.resize(devices_.size());
    clock_.start();
    problems_.resize(devices_.size());
    reported_.resize(devices_.size());
}

namespace {

// One device's documents in a batch.
struct Batch {
    qsizetype first = 0;   // index of its first URL
    bool withInformation = false;
};

// The order matters: readAll takes the answers by position, 0 to 3, and expects the information,
// when asked for, right after them at index 4. A new path needs those indexes checked.
const QStringList kTickPaths = {kPlmnPath, kStatusPath, kTrafficPath, kSignalPath};

} // namespace

// Sends one batch for all devices, then a second for those that have just been logged in. A device
// that fails keeps up == false and a non-empty problem, and does not stop the others.
QList<Reading> FleetReader::readAll() {
    const qsizetype n = devices_.size();
    QList<Reading> out(n);
    QList<bool> pending(n, true);   // still to be read (again, after a login)
    QList<bool> loginTried(n, false);

    for (int round = 0; round < 2; ++round) {
        QStringList urls;
        QList<Batch> batches(n);
        for (qsizetype i = 0; i < n; ++i) {
            if (!pending[i]) continue;
            // With two new devices the first has URLs 0 to 4 and the second starts at 5. Once the
            // first has given its information it needs only four, and the second starts at 4.
            batches[i].first = urls.size();
            for (const QString &path : kTickPaths) urls << devices_[i].base + path;
            batches[i].withInformation = !information_[i];
            if (batches[i].withInformation) urls << devices_[i].base + kInformationPath;
        }
        if (urls.isEmpty()) break;
        const QList<api::Result> results = api::getDocuments(urls, timeoutMs_);

        for (qsizetype i = 0; i < n; ++i) {
            if (!pending[i]) continue;
            // Settled unless a successful login below sets it again; the second round therefore
            // holds only those devices.
            pending[i] = false;
            Reading &r = out[i];
            r.name = devices_[i].name;
            const api::Result *docs = results.constData() + batches[i].first;
            const qsizetype count = kTickPaths.size() + (batches[i].withInformation ? 1 : 0);
            // One unanswered document, the information included, makes the whole device count as
            // down. A refused document does not, as the device did reply.
            const api::Result *silent = std::find_if(docs, docs + count, [](const api::Result &d) {
                return d.outcome == api::Outcome::NoAnswer;
            });
            if (silent != docs + count) {
                r.up = false;
                r.problem = BrelinCli::tr("no answer (%1)").arg(silent->error.isEmpty() ? BrelinCli::tr("no reply")
                                                                                         : silent->error);
                continue;
            }
            // The information is kept once the device has given it (a logged-out device refuses it).
            if (batches[i].withInformation && docs[kTickPaths.size()].outcome == api::Outcome::Answer)
                information_[i] = docs[kTickPaths.size()].text;
            const api::Result &signal = docs[3];
            // An error document for the signal: logged out? Then one login, as the window's
            // periodic refresh does, and the device is read again.
            if (signal.outcome == api::Outcome::Refused && !loginTried[i] && !login::IsLoggedIn(devices_[i].base)) {
                loginTried[i] = true;
                const FleetDevice &d = devices_[i];
                const qint64 now = clock_.elapsed();
                if (now < loginPausedUntil_[i]) {
                    // Rounded up, so that a pause with 1 ms left shows 1 s and not 0; 1001 ms
                    // shows 2 s.
                    r.problem = BrelinCli::tr("logged out; the last login failed, the next is tried in %1 s")
                                    .arg((loginPausedUntil_[i] - now + 999) / 1000);
                    continue;
                }
                if (!d.password) {
                    r.problem = BrelinCli::tr("logged out, and no password (--password-file %1=FILE, %2 or the "
                                               "keyring)").arg(d.name, passwordVariable(d.name));
                    continue;
                }
                const login::Outcome o = login::LogIn(d.base, method_, *d.password);
                // A login reported as failed still counts when the device says it is logged in.
                // Only when both say no does the pause begin, counted from after the attempt,
                // which may itself take a while.
                if (!o.success && !login::IsLoggedIn(d.base)) {
                    // Devices lock the administrator out after a few wrong passwords: the next
                    // try waits, rather than coming with every scrape.
                    loginPausedUntil_[i] = clock_.elapsed() + kLoginPauseMs;
                    r.problem = BrelinCli::tr("login failed: %1 (tried again in %2 minutes)")
                                    .arg(o.message.isEmpty() ? BrelinCli::tr("no answer") : o.message)
                                    .arg(kLoginPauseMs / 60000);
                    continue;
                }
                pending[i] = true;
                continue;
            }
            SignalAnswers a;
            a.information = information_[i].value_or(QString());
            a.plmn = docs[0].text;
            a.status = docs[1].text;
            a.signal = signal.text;
            r.up = true;
            r.problem.clear();
            r.signal = signalRecord(a);
            r.traffic = trafficRecord(docs[2].text);
            const QString op = monitor::OperatorFromAnswer(a.plmn).name;
            // kNA is a text for display; Reading promises an empty name instead.
            r.operatorName = op == kNA ? QString() : op;
            r.info = infoJson(infoRecord(a.information));
        }
    }
    // Copied after both rounds, so a problem cured by the login is not seen. An empty text means
    // up, which changes relies on.
    for (qsizetype i = 0; i < n; ++i) problems_[i] = out[i].up ? QString() : out[i].problem;
    return out;
}

// Compares with the last state told, not with the previous reading, and updates it, so a second
// call without a new readAll returns nothing. A device that answers from the start gives no line,
// nor does one whose problem merely changes its wording.
QStringList FleetReader::changes() {
    QStringList lines;
    for (qsizetype i = 0; i < devices_.size(); ++i) {
        // Told when a device stops or starts answering, not at every reading it stays silent.
        if (problems_[i].isEmpty() == reported_[i].isEmpty()) continue;
        lines << (problems_[i].isEmpty() ? BrelinCli::tr("%1: answers again").arg(devices_[i].name)
                                         : QStringLiteral("%1 (%2): %3").arg(devices_[i].name, devices_[i].base,
                                                                              problems_[i]));
        reported_[i] = problems_[i];
    }
    return lines;
}

namespace {

// Device text in a published message is cut to a size a sensor can show.
constexpr qsizetype kMaxStateText = 128;
constexpr qsizetype kMaxStateList = 32;

// Works through arrays recursively, so nested texts and lists get the same limits. Numbers,
// booleans and null pass unchanged.
QJsonValue bounded(const QJsonValue &v) {
    if (v.isString()) {
        QString t = v.toString();
        if (t.size() <= kMaxStateText) return v;
        t.truncate(kMaxStateText);
        // The limit counts UTF-16 units. A cut through a surrogate pair would leave half a
        // character, so the text then ends at 127 units.
        if (t.back().isHighSurrogate()) t.chop(1);
        return t;
    }
    if (v.isArray()) {
        QJsonArray list;
        for (const QJsonValue &item : v.toArray()) {
            if (list.size() == kMaxStateList) break;
            list.append(bounded(item));
        }
        return list;
    }
    return v;
}

} // namespace

// The two records share one flat object: a key present in both would keep the traffic value, and
// "operator" replaces a record's item of that name.
QJsonObject stateJson(const Reading &r) {
    QJsonObject o;
    for (const Record *record : {&r.signal, &r.traffic})
        for (const Item &i : *record) o.insert(i.key, bounded(i.value));
    o.insert(QStringLiteral("operator"), bounded(textValue(r.operatorName)));
    return o;
}

// Wrong usage ends with kUsage before any device is contacted. The reader lives on this stack
// frame, so the command it is passed to must be done with it on return.
int runFleet(const Arguments &args, const Io &io) {
    auto usage = [&](const QString &message) {
        io.err(QByteArrayLiteral("brelin-cli: ") + escapeText(message).toUtf8() + '\n');
        io.err(BrelinCli::tr("Try 'brelin-cli %1 --help'.\n").arg(QLatin1String(args.command->name)).toUtf8());
        return int(kUsage);
    };
    if (args.passwordStdin) return usage(BrelinCli::tr("--password-stdin: give each device's password with "
                                                        "--password-file NAME=FILE or BRELIN_PASSWORD_NAME"));
    QList<FleetDevice> devices;
    QStringList others;
    QString error;
    if (!fleetDevices(args, io, &devices, &others, &error)) return usage(error);
    const bool mqtt = qstrcmp(args.command->name, "mqtt") == 0;
    // Only mqtt has a use for the values left over; for the other command they are most likely a
    // mistyped device name.
    if (!mqtt && !others.isEmpty())
        return usage(BrelinCli::tr("--password-file %1: no device of that name (NAME=FILE)").arg(others.first()));
    for (const FleetDevice &d : devices)
        if (!d.password)
            io.err(BrelinCli::tr("brelin-cli: no password for %1 (--password-file %1=FILE, %2 or the keyring); "
                                  "it is read without logging in\n")
                       .arg(d.name, passwordVariable(d.name))
                       .toUtf8());
    const login::Method method = args.loginMethod == QLatin1String("old") ? login::Method::Old : login::Method::New;
    const int timeoutMs = args.timeoutMs > 0 ? args.timeoutMs : kFleetTimeoutMs;
    // The logins' requests too.
    const int timeoutBefore = api::defaultTimeoutMs();
    api::setDefaultTimeout(timeoutMs);
    // The time-out is process-wide, so it is put back on return. A previous value equal to the
    // built-in default is restored as 0, not as a fixed number.
    const auto restore = qScopeGuard(
        [&] { api::setDefaultTimeout(timeoutBefore == api::kDefaultTimeoutMs ? 0 : timeoutBefore); });
    // Each device its own session cookie, also where several share a host.
    api::keepCookiesPerOrigin();
    FleetReader reader(devices, method, timeoutMs);
    return mqtt ? runMqtt(args, io, reader, others) : runServe(args, io, reader);
}

} // namespace cli
