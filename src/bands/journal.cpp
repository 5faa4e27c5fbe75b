/*
 * Saves the band settings of one device as a small JSON file and reads them back, refusing
 * whatever could not be restored. Writing goes through a temporary file that is synced and then
 * renamed, so a reader finds either the old journal or the complete new one. Reading runs the
 * other way: size limit, JSON fields, settings, and last the device the file belongs to. The
 * object holds just the device and the directory, and each call works out the path anew and goes
 * to the disk.
 */
#include "bands/journal.h"
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bands::journal {
namespace {

// Compared exactly on reading, so changing this text makes journals already on disk unusable.
const QString kFormat = QStringLiteral("brelin band survey journal 1");

// The search is not anchored by itself; each pattern has to bring its own ^ and $.
bool matches(const QString &text, const char *pattern) {
    return QRegularExpression(QString::fromLatin1(pattern)).match(text).hasMatch();
}

// Reads errno, so it must run before any other call that could change it.
QString systemError(const QString &what) {
    return QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errno)));
}

// Writes all of `data`, retrying after interruptions and short writes.
bool writeAll(int fd, const QByteArray &data) {
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes counts as failure, since retrying it could loop forever.
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

} // namespace

bool Restorable(const Settings &s) {
    return matches(s.mode, "^[0-9]{2,8}$") && matches(s.networkBand, "^[0-9A-Fa-f]{0,16}$")
        && matches(s.lteBand, "^[0-9A-Fa-f]{0,16}$");
}

QString defaultDirectory() {
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/brelin-monitor");
}

Journal::Journal(const QString &device, const QString &directory) : device_(device), directory_(directory) {}

QString Journal::path() const {
    // The address without "http://", every character other than a letter, digit, "." or "-"
    // as "_": one file per device, and no path can be made of an address.
    QString name = device_;
    if (name.startsWith(QLatin1String("http://"))) name.remove(0, 7);
    // isLetterOrNumber() also accepts letters outside ASCII, hence the extra test for values below
    // 128. A port's ":" becomes "_".
    for (QChar &c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'.' && c != u'-') c = u'_';
    // The cut keeps the name short enough for usual file systems: 12 + 200 + 5 = 217 characters,
    // or 224 with the suffix of the temporary file. Two addresses may end up with the same name,
    // which read() notices by comparing the device.
    return directory_ + QStringLiteral("/band-survey-") + name.left(200) + QStringLiteral(".json");
}

QByteArray toText(const Entry &e) {
    const QJsonObject o{{QStringLiteral("format"), kFormat},
                        {QStringLiteral("device"), e.device},
                        {QStringLiteral("time"), e.time.toUTC().toString(Qt::ISODate)},
                        {QStringLiteral("network_mode"), e.settings.mode},
                        {QStringLiteral("network_band"), e.settings.networkBand},
                        {QStringLiteral("lte_band"), e.settings.lteBand}};
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

std::optional<Entry> fromText(const QByteArray &text) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    const QJsonObject o = doc.object();
    const QString keys[] = {QStringLiteral("format"), QStringLiteral("device"), QStringLiteral("time"),
                            QStringLiteral("network_mode"), QStringLiteral("network_band"), QStringLiteral("lte_band")};
    // A missing key must be refused here: toString() would turn it into an empty string, which
    // passes as a valid empty mask.
    for (const QString &k : keys)
        if (!o.value(k).isString()) return std::nullopt;
    if (o.value(keys[0]).toString() != kFormat) return std::nullopt;
    Entry e;
    e.device = o.value(keys[1]).toString();
    e.time = QDateTime::fromString(o.value(keys[2]).toString(), Qt::ISODate);
    e.settings = {o.value(keys[3]).toString(), o.value(keys[4]).toString(), o.value(keys[5]).toString()};
    if (!e.time.isValid() || !Restorable(e.settings)) return std::nullopt;
    return e;
}

bool Journal::write(const Entry &entry, QString *error) const {
    auto failed = [error](const QString &message) {
        if (error) *error = message;
        return false;
    };
    const QByteArray dir = QFile::encodeName(directory_);
    // mkpath() also succeeds when the directory exists, so the mode below is applied to an
    // existing directory as well.
    if (!QDir().mkpath(directory_)) return failed(QStringLiteral("cannot make %1").arg(directory_));
    ::chmod(dir.constData(), 0700);
    const QByteArray target = QFile::encodeName(path());
    // mkstemp() replaces the X's in this buffer, which then holds the real name for the rename or
    // unlink. Being in the target's directory keeps the rename within one file system.
    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());   // mode 0600
    if (fd < 0) return failed(systemError(QStringLiteral("cannot write in %1").arg(directory_)));
    // The data is synced before the rename; otherwise a power cut could leave the new name on an
    // incomplete file.
    const bool written = ::fchmod(fd, 0600) == 0 && writeAll(fd, toText(entry)) && ::fsync(fd) == 0;
    // Kept out of the chain above so that the descriptor is closed even when writing failed.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.constData(), target.constData()) != 0) {
        // Built before the unlink, which could overwrite errno.
        const QString message = systemError(QStringLiteral("cannot write %1").arg(path()));
        ::unlink(temporary.constData());
        return failed(message);
    }
    // The rename itself reaches the disk with the directory.
    const int dirFd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The journal is already in place here, so failing to open the directory does not turn the
    // result into an error.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

std::optional<Entry> Journal::read(QString *problem) const {
    QFile file(path());
    // `problem` is left untouched here, so a caller tells "no journal" from "unusable" by passing
    // in an empty string.
    if (!file.exists()) return std::nullopt;
    auto unusable = [&](const QString &why) -> std::optional<Entry> {
        if (problem) *problem = QStringLiteral("%1: %2").arg(path(), why);
        return std::nullopt;
    };
    if (!file.open(QIODevice::ReadOnly)) return unusable(file.errorString());
    // One byte more than allowed is enough to recognise a file that is too large without loading
    // it all.
    const QByteArray text = file.read(kMaxJournalBytes + 1);
    if (text.size() > kMaxJournalBytes) return unusable(QStringLiteral("too large for a journal"));
    const std::optional<Entry> e = fromText(text);
    if (!e) return unusable(QStringLiteral("not a band survey journal"));
    if (e->device != device_) return unusable(QStringLiteral("a journal of %1").arg(e->device));
    return e;
}

// True for an unusable file too, as the content is not looked at.
bool Journal::exists() const { return QFile::exists(path()); }

// No journal counts as success, so removing twice does no harm.
bool Journal::remove() const { return !exists() || QFile::remove(path()); }

} // namespace bands::journal
