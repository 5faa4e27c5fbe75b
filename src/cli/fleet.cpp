#include "cli/fleet.h"
#include "cli/text.h"
#include "cli/fleetconfig.h"
#include "api/address.h"
#include "api/cookiejar.h"
#include "api/http.h"
#include "api/text.h"
#include "api/transport.h"
#include "control/commands.h"
#include "auth/session.h"
#include "cli/readings.h"
#include "monitor/documents.h"
#include "monitor/readouts.h"
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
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

std::optional<QString> readPasswordFile(const QString &path, QString *error) {
    const QByteArray native = QFile::encodeName(path);
    // Without blocking: opening a FIFO would wait for a writer, and the tool would hang at its
    // start without a word; what is not a regular file is refused below.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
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
    if (st.st_uid != ::geteuid()) {
        *error = BrelinCli::tr("%1 is not yours: a password file must belong to you").arg(path);
        return std::nullopt;
    }
    if ((st.st_mode & 077) != 0) {
        *error = BrelinCli::tr("%1 may be read or written by others (mode %2): a password file must have "
                                "mode 0600 (chmod 600 %1)")
                     .arg(path)
                     .arg(st.st_mode & 0777, 4, 8, QLatin1Char('0'));
        return std::nullopt;
    }
    QByteArray bytes;
    char buffer[1024];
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
    if (end < 0 && bytes.size() > kMaxPasswordFileBytes) {
        *error = BrelinCli::tr("%1: the first line is longer than %2 bytes").arg(path).arg(kMaxPasswordFileBytes);
        return std::nullopt;
    }
    QByteArray line = end < 0 ? bytes : bytes.left(end);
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

FleetReader::FleetReader(QList<FleetDevice> devices, login::Method method, int timeoutMs)
    : devices_(std::move(devices)), method_(method), timeoutMs_(timeoutMs) {
    information_.resize(devices_.size());
    dataSwitch_.resize(devices_.size());
    sinceDataSwitch_.resize(devices_.size());
    loginPausedUntil_.resize(devices_.size());
    clock_.start();
    problems_.resize(devices_.size());
    reported_.resize(devices_.size());
}

namespace {

const QString kDataSwitchPath = QStringLiteral("/api/dialup/mobile-dataswitch");
const QStringList kTickPaths = {kPlmnPath, kStatusPath, kTrafficPath, kSignalPath};
// A reading takes at most this many rounds of requests (the documents, a login's second
// read, the documents asked once the device answered, a login after those).
constexpr int kMaxRounds = 8;

} // namespace

struct FleetReader::Answers {
    QHash<QString, api::Result> byPath;
    QStringList toAsk;          // the paths of the next round
    bool done = false;
    bool loginTried = false;
    bool laterAsked = false;    // the documents asked once the device answered
};

QList<Reading> FleetReader::readAll() {
    const qsizetype n = devices_.size();
    QList<Reading> out(n);
    // Names at one address are one device: it is read once, for the first of them.
    QList<qsizetype> readAs(n);
    QHash<QString, qsizetype> firstAt;
    for (qsizetype i = 0; i < n; ++i) {
        if (!firstAt.contains(devices_[i].base)) firstAt.insert(devices_[i].base, i);
        readAs[i] = firstAt.value(devices_[i].base);
    }
    QList<Answers> st(n);
    for (qsizetype i = 0; i < n; ++i) {
        out[i].name = devices_[i].name;
        out[i].base = devices_[i].base;
        out[i].allowanceBytes = devices_[i].allowanceBytes;
        out[i].sample.device = devices_[i].base;
        if (readAs[i] == i) st[i].toAsk = kTickPaths;
        else st[i].done = true;
    }

    // The rounds: every device that still has documents to ask sends at most as many as the
    // client opens connections to one device, so no request waits in the client's queue
    // (where it would wait behind other devices' requests, a silent device's among them). A
    // device that leaves a request unanswered is done: the following rounds hold only those
    // that answer, and a reading costs a silent device's time-out once.
    for (int round = 0; round < kMaxRounds; ++round) {
        QList<QPair<QString, QStringList>> requests;
        QList<qsizetype> of;   // the device of each request
        for (qsizetype i = 0; i < n; ++i) {
            Answers &a = st[i];
            if (a.done) continue;
            QStringList paths;
            for (int k = 0; k < api::transport::kMaxConnectionsPerHost && !a.toAsk.isEmpty(); ++k)
                paths << a.toAsk.takeFirst();
            requests.append({devices_[i].base, paths});
            of << i;
        }
        if (requests.isEmpty()) break;
        const QList<monitor::Answers> answers = monitor::Answers::readMany(requests, timeoutMs_);
        for (qsizetype k = 0; k < requests.size(); ++k) {
            const qsizetype i = of[k];
            Answers &a = st[i];
            for (const QString &path : requests[k].second) {
                const api::Result &r = answers[k].result(path);
                if (r.outcome == api::Outcome::NoAnswer) {
                    a.done = true;
                    a.toAsk.clear();
                    out[i].problem = BrelinCli::tr("no answer (%1)")
                                         .arg(r.error.isEmpty() ? BrelinCli::tr("no reply") : r.error);
                    break;
                }
                a.byPath.insert(path, r);
                // The information is kept once the device has given it (a logged-out device refuses it).
                if (path == kInformationPath && r.outcome == api::Outcome::Answer) information_[i] = r.text;
            }
        }
        for (qsizetype i = 0; i < n; ++i) {
            Answers &a = st[i];
            if (a.done || !a.toAsk.isEmpty()) continue;
            nextStep(i, a, out[i]);
        }
    }
    for (qsizetype i = 0; i < n; ++i) {
        if (!st[i].done) out[i].problem = BrelinCli::tr("no complete reading");   // beyond kMaxRounds
        if (readAs[i] != i) {
            const QString name = out[i].name;
            const std::optional<double> allowance = out[i].allowanceBytes;
            out[i] = out[readAs[i]];
            out[i].name = name;
            out[i].allowanceBytes = allowance;
        }
        problems_[i] = out[i].up ? QString() : out[i].problem;
    }
    return out;
}

void FleetReader::nextStep(qsizetype i, Answers &a, Reading &r) {
    const FleetDevice &d = devices_[i];
    // A refused document: logged out? Then one login, as the window's refresh does, and the
    // refused documents are read again. A device that stays logged out is not reported up:
    // what it gave would be a reading without most of its values.
    QStringList refused;
    for (auto it = a.byPath.cbegin(); it != a.byPath.cend(); ++it)
        if (it->outcome == api::Outcome::Refused) refused << it.key();
    if (!refused.isEmpty() && !a.loginTried) {
        a.loginTried = true;
        if (!login::IsLoggedIn(d.base)) {
            a.done = true;
            const qint64 now = clock_.elapsed();
            if (now < loginPausedUntil_[i]) {
                r.problem = BrelinCli::tr("logged out; the last login failed, the next is tried in %1 s")
                                .arg((loginPausedUntil_[i] - now + 999) / 1000);
                return;
            }
            if (!d.password) {
                r.problem = BrelinCli::tr("logged out, and no password (--password-file %1=FILE, %2 or the "
                                           "keyring)").arg(d.name, passwordVariable(d.name));
                return;
            }
            const login::Outcome o = login::LogIn(d.base, method_, *d.password);
            if (!o.success && !login::IsLoggedIn(d.base)) {
                // Devices lock the administrator out after a few wrong passwords: the next
                // try waits, rather than coming with every scrape.
                loginPausedUntil_[i] = clock_.elapsed() + kLoginPauseMs;
                r.problem = BrelinCli::tr("login failed: %1 (tried again in %2 minutes)")
                                .arg(o.message.isEmpty() ? BrelinCli::tr("no answer") : o.message)
                                .arg(kLoginPauseMs / 60000);
                return;
            }
            a.done = false;
            a.toAsk = refused;
            return;
        }
    }
    // Once it answered: what is read once (the information), and the mobile-data switch
    // every kDataSwitchEvery readings (and after a control request): it changes rarely, and
    // a second round in every reading would wait for the first, a silent device's time-out.
    if (!a.laterAsked) {
        a.laterAsked = true;
        if (!information_[i]) a.toAsk << kInformationPath;
        if (!dataSwitch_[i] || ++sinceDataSwitch_[i] >= kDataSwitchEvery) a.toAsk << kDataSwitchPath;
        if (!a.toAsk.isEmpty()) return;   // a refusal among these may still ask for the login
    }
    a.done = true;
    // The typed reading of everything the device gave, the information of an earlier reading too.
    QHash<QString, api::Result> all = a.byPath;
    if (information_[i]) all.insert(kInformationPath, {api::Outcome::Answer, *information_[i], {}, {}, 200});
    const monitor::Answers answers = monitor::Answers::of(all);
    auto text = [&](const QString &path) { return answers.text(path); };
    SignalAnswers s;
    s.information = information_[i].value_or(QString());
    s.plmn = text(kPlmnPath);
    s.status = text(kStatusPath);
    s.signal = text(kSignalPath);
    // A refusal (a device without the switch) is kept as no state, and asked again as seldom.
    if (const api::Result &d = answers.result(kDataSwitchPath); d.outcome != api::Outcome::NoAnswer) {
        dataSwitch_[i] = d.outcome == api::Outcome::Answer ? d.text : QString();
        sinceDataSwitch_[i] = 0;
    }
    const QString dataSwitch = dataSwitch_[i].value_or(QString());
    r.up = true;
    r.problem.clear();
    r.sample.utcMs = QDateTime::currentMSecsSinceEpoch();
    r.sample.answered = true;
    r.sample.signal = answers.signal(answers.technology(), answers.model().value_or(api::DeviceModel{}));
    r.sample.traffic = answers.traffic();
    r.sample.status = answers.status();
    r.sample.op = answers.op();
    r.signal = signalRecord(s);
    r.traffic = trafficRecord(text(kTrafficPath));
    r.mobileData = control::DataSwitchState(dataSwitch);
    r.status = statusRecord({s.plmn, s.status, dataSwitch});
    const QString op = monitor::ReadOperator(s.plmn).name;
    r.operatorName = op == kNA ? QString() : op;
    r.info = infoJson(infoRecord(s.information));
}

api::Result FleetReader::post(qsizetype i, const QString &path, const QString &body) {
    const FleetDevice &d = devices_[i];
    dataSwitch_[i].reset();   // the next reading asks again
    if (!login::IsLoggedIn(d.base)) {
        api::Result refused{api::Outcome::Refused, {}, {}, {}, 0};
        if (!d.password) {
            refused.text = BrelinCli::tr("logged out, and no password (--password-file %1=FILE, %2 or the keyring)")
                               .arg(d.name, passwordVariable(d.name));
            return refused;
        }
        const login::Outcome o = login::LogIn(d.base, method_, *d.password);
        if (!o.success && !login::IsLoggedIn(d.base)) {
            refused.text = BrelinCli::tr("login failed: %1").arg(o.message.isEmpty() ? BrelinCli::tr("no answer") : o.message);
            if (!o.answered) refused.outcome = api::Outcome::NoAnswer;
            return refused;
        }
    }
    return api::postDocument(d.base + path, body);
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

QJsonObject stateJson(const Reading &r) {
    QJsonObject o;
    for (const Record *record : {&r.status, &r.signal, &r.traffic})
        for (const Item &i : *record) o.insert(i.key, bounded(i.value));
    o.insert(QStringLiteral("operator"), bounded(textValue(r.operatorName)));
    return o;
}

int runFleet(const Arguments &given, const Io &io) {
    auto usage = [&](const QString &message) {
        io.err(QByteArrayLiteral("brelin-cli: ") + escapeText(message).toUtf8() + '\n');
        io.err(BrelinCli::tr("Try 'brelin-cli %1 --help'.\n").arg(QLatin1String(given.command->name)).toUtf8());
        return int(kUsage);
    };
    // The configuration file adds what the arguments leave out.
    Arguments args = given;
    QMap<QString, double> allowances;
    FleetConfig config;
    QString configError;
    const QString home = (io.env ? io.env("HOME") : std::nullopt).value_or(QDir::homePath());
    if (!applyFleetConfig(args.options.value(QStringLiteral("config"), defaultFleetConfigPath(io.env)), home, &args,
                          &allowances, &config, &configError))
        return usage(configError);
    if (args.passwordStdin) return usage(BrelinCli::tr("--password-stdin: give each device's password with "
                                                        "--password-file NAME=FILE or BRELIN_PASSWORD_NAME"));
    QList<FleetDevice> devices;
    QStringList others;
    QString error;
    if (!fleetDevices(args, io, &devices, &others, &error)) return usage(error);
    for (FleetDevice &d : devices)
        if (allowances.contains(d.name)) d.allowanceBytes = allowances.value(d.name);
    if (config.found)
        io.err(BrelinCli::tr("brelin-cli: read %1\n").arg(config.path).toUtf8());
    const bool mqtt = qstrcmp(args.command->name, "mqtt") == 0;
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
    const auto restore = qScopeGuard(
        [&] { api::setDefaultTimeout(timeoutBefore == api::kDefaultTimeoutMs ? 0 : timeoutBefore); });
    // Each device its own session cookie, also where several share a host.
    api::keepCookiesPerOrigin(std::max(256, int(devices.size())));
    FleetReader reader(devices, method, timeoutMs);
    return mqtt ? runMqtt(args, io, reader, others) : runServe(args, io, reader);
}

} // namespace cli
