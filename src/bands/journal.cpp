#include "bands/journal.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace bands::journal {
namespace {

// Compared exactly on reading, so changing this text makes journals already on disk unusable.
const QString kFormat = QStringLiteral("brelin band survey journal 1");

// The whole text matches: "$" alone would also match before a final newline.
bool matches(const QString &text, const char *pattern) {
    return QRegularExpression(QRegularExpression::anchoredPattern(QString::fromLatin1(pattern))).match(text).hasMatch();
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


// A file descriptor closed when it goes.
struct Fd {
    int fd = -1;
    explicit Fd(int f = -1) : fd(f) {}
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    int release() { return std::exchange(fd, -1); }
};

// What makes a file or folder untrustworthy for a journal: not the user's, or writable by
// others. Empty when there is nothing.
QString ownershipProblem(const struct stat &st, Trouble *trouble) {
    if (st.st_uid != ::geteuid()) {
        *trouble = Trouble::OtherOwner;
        return QStringLiteral("owned by another user");
    }
    if (st.st_mode & (S_IWGRP | S_IWOTH)) {
        *trouble = Trouble::WritableByOthers;
        return QStringLiteral("writable by other users");
    }
    return QString();
}

// Opens the journal folder itself, never a symbolic link in its place, and checks it is the
// user's alone. `make`: made with mode 0700 when missing (its parents as the umask gives
// them) and set to 0700. -1 with `problem` empty when it is missing and not made.
int openFolder(const QString &directory, bool make, QString *problem, Trouble *trouble) {
    const QByteArray dir = QFile::encodeName(directory);
    if (make) {
        const QString parent = QFileInfo(directory).absolutePath();
        if (!QDir().mkpath(parent)) {
            *problem = QStringLiteral("cannot make %1").arg(parent);
            return -1;
        }
        if (::mkdir(dir.constData(), 0700) != 0 && errno != EEXIST) {
            *problem = systemError(QStringLiteral("cannot make %1").arg(directory));
            return -1;
        }
    }
    Fd fd(::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.fd < 0) {
        if (errno == ENOENT && !make) return -1;
        // A symbolic link in its place gives ENOTDIR (O_DIRECTORY) or ELOOP (O_NOFOLLOW).
        const int error = errno;
        struct stat link {};
        if (error == ELOOP || (error == ENOTDIR && ::lstat(dir.constData(), &link) == 0 && S_ISLNK(link.st_mode))) {
            *problem = QStringLiteral("%1 is a symbolic link, not followed").arg(directory);
            *trouble = Trouble::SymbolicLink;
        } else if (error == ENOTDIR) {
            *problem = QStringLiteral("%1 is not a folder").arg(directory);
            *trouble = Trouble::NotAFolder;
        } else {
            *problem = (errno = error, systemError(directory));
            *trouble = Trouble::Unreadable;
        }
        return -1;
    }
    struct stat st {};
    if (::fstat(fd.fd, &st) != 0) {
        *problem = systemError(directory);
        *trouble = Trouble::Unreadable;
        return -1;
    }
    Trouble kind = Trouble::None;
    QString why = ownershipProblem(st, &kind);
    // The user's own folder is made private; another user's is never touched.
    if (make && st.st_uid == ::geteuid() && ::fchmod(fd.fd, 0700) == 0) why.clear();
    if (!why.isEmpty()) {
        *problem = QStringLiteral("the folder %1 is %2").arg(directory, why);
        *trouble = kind;
        return -1;
    }
    return fd.release();
}

// A file of the folder that may be read or locked: a regular file, the user's alone.
QString fileProblem(int fd, Trouble *trouble) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        *trouble = Trouble::Unreadable;
        return systemError(QStringLiteral("cannot look at it"));
    }
    if (!S_ISREG(st.st_mode)) {
        *trouble = Trouble::NotRegular;
        return QStringLiteral("not a regular file");
    }
    const QString why = ownershipProblem(st, trouble);
    return why.isEmpty() ? QString() : QStringLiteral("the file is ") + why;
}

// The whole file as an open file description's lock (not the process's, so that two opens
// in one process exclude each other as two processes do).
struct flock wholeFile(short type) {
    struct flock l {};
    l.l_type = type;
    l.l_whence = SEEK_SET;
    return l;
}

} // namespace

bool Restorable(const Settings &s) {
    return matches(s.mode, "[0-9]{2,8}") && matches(s.networkBand, "[0-9A-Fa-f]{0,16}")
        && matches(s.lteBand, "[0-9A-Fa-f]{0,16}");
}

QString defaultDirectory() {
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/brelin-monitor");
}

Journal::Journal(const QString &device, const QString &directory) : device_(device), directory_(directory) {}

namespace {

// The address without "http://", every character other than a letter, digit, "." or "-" as
// "_": one name per device, and no path can be made of an address.
QString nameOf(const QString &device) {
    QString name = device;
    if (name.startsWith(QLatin1String("http://"))) name.remove(0, 7);
    for (QChar &c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'.' && c != u'-') c = u'_';
    return QStringLiteral("band-survey-") + name.left(200);
}

} // namespace

QString Journal::path() const { return directory_ + u'/' + nameOf(device_) + QStringLiteral(".json"); }

QString Journal::lockPath() const { return directory_ + u'/' + nameOf(device_) + QStringLiteral(".lock"); }

Lock::Lock(Lock &&other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

Lock &Lock::operator=(Lock &&other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

Lock::~Lock() {
    // Closing the file releases its lock. The file stays: removing it could let a survey that
    // opened it meanwhile hold a lock on a name that no longer leads to it.
    if (fd_ >= 0) ::close(fd_);
}

std::optional<Lock> Journal::lock(QString *problem) const {
    QString why;
    Trouble ignored = Trouble::None;
    const Fd dir(openFolder(directory_, true, &why, &ignored));
    if (dir.fd < 0) {
        if (problem) *problem = why;
        return std::nullopt;
    }
    const QByteArray name = QFile::encodeName(nameOf(device_) + QStringLiteral(".lock"));
    Fd fd(::openat(dir.fd, name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
    if (fd.fd < 0) why = systemError(lockPath());
    else if (const QString file = fileProblem(fd.fd, &ignored); !file.isEmpty())
        why = QStringLiteral("%1: %2").arg(lockPath(), file);
    if (why.isEmpty()) {
        struct flock l = wholeFile(F_WRLCK);
        if (::fcntl(fd.fd, F_OFD_SETLK, &l) == 0) return Lock(fd.release());
        why = errno == EAGAIN || errno == EACCES
                  ? QStringLiteral("another band survey or restore of %1 is under way (%2 is locked)").arg(device_, lockPath())
                  : systemError(lockPath());
    }
    if (problem) *problem = why;
    return std::nullopt;
}

bool Journal::busy() const {
    const Fd fd(::open(QFile::encodeName(lockPath()).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    Trouble ignored = Trouble::None;
    if (fd.fd < 0 || !fileProblem(fd.fd, &ignored).isEmpty()) return false;
    // Asks without taking: a look while a survey starts never makes that survey refuse.
    struct flock l = wholeFile(F_WRLCK);
    return ::fcntl(fd.fd, F_OFD_GETLK, &l) == 0 && l.l_type != F_UNLCK;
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
    QString why;
    Trouble ignored = Trouble::None;
    const Fd dir(openFolder(directory_, true, &why, &ignored));
    if (dir.fd < 0) return failed(why);
    const QByteArray target = QFile::encodeName(nameOf(device_) + QStringLiteral(".json"));
    const QByteArray temporary =
        target + ".tmp-" + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    const int fd = ::openat(dir.fd, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return failed(systemError(QStringLiteral("cannot write in %1").arg(directory_)));
    const bool written = ::fchmod(fd, 0600) == 0 && writeAll(fd, toText(entry)) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::renameat(dir.fd, temporary.constData(), dir.fd, target.constData()) != 0) {
        const QString message = systemError(QStringLiteral("cannot write %1").arg(path()));
        ::unlinkat(dir.fd, temporary.constData(), 0);
        return failed(message);
    }
    // The rename itself reaches the disk with the directory.
    ::fsync(dir.fd);
    return true;
}

std::optional<Entry> Journal::read(QString *problem, Trouble *trouble) const {
    Trouble kind = Trouble::None;
    auto unusable = [&](const QString &why, Trouble found) -> std::optional<Entry> {
        if (problem) *problem = QStringLiteral("%1: %2").arg(path(), why);
        if (trouble) *trouble = found;
        return std::nullopt;
    };
    if (trouble) *trouble = Trouble::None;
    QString why;
    const Fd dir(openFolder(directory_, false, &why, &kind));
    if (dir.fd < 0) return why.isEmpty() ? std::nullopt : unusable(why, kind);
    // Never waits: a FIFO or a device in its place is refused, not opened for a reader.
    const QByteArray name = QFile::encodeName(nameOf(device_) + QStringLiteral(".json"));
    const Fd fd(::openat(dir.fd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        if (errno == ELOOP) return unusable(QStringLiteral("a symbolic link, not followed"), Trouble::SymbolicLink);
        return unusable(systemError(QStringLiteral("cannot open it")), Trouble::Unreadable);
    }
    if (const QString file = fileProblem(fd.fd, &kind); !file.isEmpty()) return unusable(file, kind);
    QByteArray text;
    char buffer[4096];
    while (text.size() <= kMaxJournalBytes) {
        const ssize_t n = ::read(fd.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return unusable(systemError(QStringLiteral("cannot read it")), Trouble::Unreadable);
        if (n == 0) break;
        text.append(buffer, n);
    }
    if (text.size() > kMaxJournalBytes) return unusable(QStringLiteral("too large for a journal"), Trouble::TooLarge);
    const std::optional<Entry> e = fromText(text);
    if (!e) return unusable(QStringLiteral("not a band survey journal"), Trouble::NotAJournal);
    if (e->device != device_) return unusable(QStringLiteral("a journal of %1").arg(e->device), Trouble::OtherDevice);
    return e;
}

bool Journal::exists() const {
    struct stat st {};
    return ::lstat(QFile::encodeName(path()).constData(), &st) == 0;
}

bool Journal::remove() const {
    QString why;
    Trouble ignored = Trouble::None;
    const Fd dir(openFolder(directory_, false, &why, &ignored));
    if (dir.fd < 0) return why.isEmpty();
    const QByteArray name = QFile::encodeName(nameOf(device_) + QStringLiteral(".json"));
    return ::unlinkat(dir.fd, name.constData(), 0) == 0 || errno == ENOENT;
}

} // namespace bands::journal
