/*
 * Fills gaps in an already parsed command line from an INI file, and works out where that file
 * lies by default. applyFleetConfig checks that the path is a regular file, hands it to QSettings,
 * and reads the device sections before the keys outside them. That order matters: telling a
 * device's password file from the broker's needs the finished device list. An unknown key or a
 * refused value stops the reading with a message in `error`, and `args` may by then hold part of
 * the file's values.
 */
#include "cli/fleetconfig.h"
#include "cli/text.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {
namespace {

// The keys outside a device's section: the option they stand for, and whether it is a flag.
struct Key {
    const char *name;
    const char *command;   // the command it belongs to; nullptr: both
    bool flag;
};
// The name is the key in the file and, but for timeout and broker-password-file, also the key in
// Arguments::options. applyFleetConfig refuses a file with a key that is not listed here.
const Key kKeys[] = {
    {"timeout", nullptr, false},         {"listen", "serve", false},         {"broker", "mqtt", false},
    {"username", "mqtt", false},         {"broker-password-file", "mqtt", false}, {"cafile", "mqtt", false},
    {"interval", "mqtt", false},         {"discovery-prefix", "mqtt", false}, {"allow-control", "mqtt", true},
    {"serial-number", "mqtt", true},
};

// A path of the file: "~/" is the home folder, a relative path is taken from the file's folder.
QString pathOf(const QString &text, const QString &home, const QString &configDir) {
    // mid(1) drops the tilde and keeps the slash: "~/a" becomes home + "/a". "~name/a" is not
    // expanded and counts as a relative path.
    if (text.startsWith(QLatin1String("~/"))) return home + text.mid(1);
    if (QDir::isRelativePath(text)) return QDir(configDir).filePath(text);
    return text;
}

// The file is opened without blocking and must be a regular file: a FIFO or a device would
// hang the start.
bool regularFile(const QString &path, QString *error) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        *error = BrelinCli::tr("cannot open %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    if (!regular) *error = BrelinCli::tr("%1 is not a regular file").arg(path);
    return regular;
}

// Case and surrounding blanks do not matter. For other text, the empty one included, it returns
// false and leaves *value alone.
bool truth(const QString &text, bool *value) {
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("yes") || t == QLatin1String("on") || t == QLatin1String("1"))
        *value = true;
    else if (t == QLatin1String("false") || t == QLatin1String("no") || t == QLatin1String("off") || t == QLatin1String("0"))
        *value = false;
    else
        return false;
    return true;
}

} // namespace

QString defaultFleetConfigPath(const std::function<std::optional<QString>(const char *)> &env) {
    const std::optional<QString> xdg = env ? env("XDG_CONFIG_HOME") : std::nullopt;
    // A relative XDG_CONFIG_HOME is passed over as if unset. HOME is asked next, and
    // QDir::homePath() steps in when `env` is empty or does not know HOME.
    const QString base = xdg && QDir::isAbsolutePath(*xdg)
                             ? *xdg
                             : (env ? env("HOME") : std::nullopt).value_or(QDir::homePath()) + QStringLiteral("/.config");
    return base + QStringLiteral("/brelin-monitor/fleet.conf");
}

std::optional<double> parseAllowance(const QString &text) {
    static const QRegularExpression kAllowance(
        QStringLiteral("\\A\\s*(\\d+(?:\\.\\d+)?)\\s*(?:([kKMGT])(i)?)?\\s*(?:B|bytes?)?\\s*\\z"));
    const QRegularExpressionMatch m = kAllowance.match(text);
    if (!m.hasMatch()) return std::nullopt;
    double v = m.captured(1).toDouble();
    const QString unit = m.captured(2).toUpper();
    const double step = m.captured(3).isEmpty() ? 1000.0 : 1024.0;
    // indexOf of an empty unit is 0, which would give the power of K, so the loop tests
    // unit.isEmpty() as well. 50GB is 50 times 1000 three times, 5e10; 1.5GiB is 1.5 times 1024
    // three times, 1610612736.
    const int power = QStringLiteral("KMGT").indexOf(unit) + 1;
    for (int i = 0; i < (unit.isEmpty() ? 0 : power); ++i) v *= step;
    return v > 0 && v < 1e18 ? std::optional<double>(v) : std::nullopt;
}

bool applyFleetConfig(const QString &given, const QString &home, Arguments *args, QMap<QString, double> *allowances,
                      FleetConfig *out, QString *error) {
    const QString path = given;
    out->path = path;
    // A missing file named by --config goes on to regularFile, which fails with the system's
    // reason.
    if (!QFileInfo::exists(path) && !args->options.contains(QStringLiteral("config"))) return true;   // no default file
    if (!regularFile(path, error)) return false;
    QSettings file(path, QSettings::IniFormat);
    if (file.status() != QSettings::NoError) {
        *error = BrelinCli::tr("%1: not a configuration file (key = value lines, [device.NAME] sections)").arg(path);
        return false;
    }
    out->found = true;
    const QString configDir = QFileInfo(path).absolutePath();
    const QString command = QLatin1String(args->command->name);
    auto text = [&](const QString &key) {
        const QVariant v = file.value(key);
        // A value with a comma reads as a list: its parts joined again, as written.
        return v.metaType().id() == QMetaType::QStringList ? v.toStringList().join(u',') : v.toString();
    };

    // Taken before the loop because the loop itself adds to args->devices; asked inside it, the
    // file's first device would shut out the second.
    const bool devicesGiven = !args->devices.isEmpty();
    for (const QString &group : file.childGroups()) {
        if (!group.startsWith(QLatin1String("device."))) {
            *error = BrelinCli::tr("%1: unknown section [%2] (a device's is [device.NAME])").arg(path, group);
            return false;
        }
        const QString name = group.mid(7);
        file.beginGroup(group);
        const QString url = text(QStringLiteral("url")).trimmed();
        const QString passwordFile = text(QStringLiteral("password-file")).trimmed();
        const QString allowance = text(QStringLiteral("allowance")).trimmed();
        for (const QString &key : file.childKeys())
            if (key != QLatin1String("url") && key != QLatin1String("password-file") && key != QLatin1String("allowance")) {
                *error = BrelinCli::tr("%1: unknown key '%2' in [%3]").arg(path, key, group);
                return false;
            }
        file.endGroup();
        if (url.isEmpty()) {
            *error = BrelinCli::tr("%1: [%2] needs url = http://ADDRESS").arg(path, group);
            return false;
        }
        if (!allowance.isEmpty()) {
            const std::optional<double> bytes = parseAllowance(allowance);
            if (!bytes) {
                *error = BrelinCli::tr("%1: [%2] allowance '%3' is no amount of data (e.g. 50GB)").arg(path, group, allowance);
                return false;
            }
            // Stored ahead of the devicesGiven test, so a device of the same name from the command
            // line still gets the file's allowance.
            allowances->insert(name, *bytes);
        }
        if (devicesGiven) continue;   // the command line's devices replace the file's
        args->devices << name + u'=' + url;
        // A NAME=FILE entry of the command line wins over the section's password-file. The name is
        // compared together with "=", so home does not match home2=FILE.
        QStringList &files = args->repeated[QStringLiteral("password-file")];
        const bool fileGiven = std::any_of(files.cbegin(), files.cend(),
                                           [&](const QString &f) { return f.startsWith(name + u'='); });
        if (!passwordFile.isEmpty() && !fileGiven) files << name + u'=' + pathOf(passwordFile, home, configDir);
    }
    for (const QString &key : file.childKeys()) {
        const Key *k = std::find_if(std::begin(kKeys), std::end(kKeys), [&](const Key &c) { return key == QLatin1String(c.name); });
        if (k == std::end(kKeys)) {
            *error = BrelinCli::tr("%1: unknown key '%2'").arg(path, key);
            return false;
        }
        // The key's name has been checked by now, its value has not: allow-control = maybe stops
        // mqtt but not serve.
        if (k->command && command != QLatin1String(k->command)) continue;   // the other command's
        const QString value = text(key).trimmed();
        if (key == QLatin1String("timeout")) {
            if (args->timeoutMs) continue;
            bool ok = false;
            const int ms = value.toInt(&ok);
            if (!ok || ms < 1 || ms > 600000) {
                *error = BrelinCli::tr("%1: timeout must be a number of milliseconds from 1 to 600000").arg(path);
                return false;
            }
            args->timeoutMs = ms;
        } else if (key == QLatin1String("broker-password-file")) {
            QStringList &files = args->repeated[QStringLiteral("password-file")];
            // The command line's broker file (one without NAME=) wins.
            const bool given = std::any_of(files.cbegin(), files.cend(), [&](const QString &f) {
                // An entry is a device's when its text up to and with the first "=" begins one of
                // args->devices. With a device home, "home=/a" is that device's, while "/b" and
                // "/c=d" are the broker's.
                const qsizetype eq = f.indexOf(u'=');
                return eq < 0 || !std::any_of(args->devices.cbegin(), args->devices.cend(), [&](const QString &d) {
                    return d.startsWith(f.left(eq + 1));
                });
            });
            if (!given) files << pathOf(value, home, configDir);
        } else if (k->flag) {
            bool on = false;
            if (!truth(value, &on)) {
                *error = BrelinCli::tr("%1: %2 must be true or false").arg(path, key);
                return false;
            }
            // The presence of the option switches a flag on, so true inserts it with an empty
            // value and false adds nothing. A flag set on the command line cannot be switched off
            // from the file.
            if (on && !args->options.contains(key)) args->options.insert(key, QString());
        } else if (!args->options.contains(key)) {
            args->options.insert(key, key == QLatin1String("cafile") ? pathOf(value, home, configDir) : value);
        }
    }

    return true;
}

} // namespace cli
