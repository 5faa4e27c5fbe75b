#include "app/raise.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace instance {

namespace {

// The socket's address; false when the path does not fit.
bool addressOf(const QString &folder, sockaddr_un *address) {
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(kSocketName));
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    if (path.size() >= qsizetype(sizeof address->sun_path)) return false;
    std::memcpy(address->sun_path, path.constData(), size_t(path.size()));
    return true;
}

// One byte says what is asked.
constexpr char kRaise = 'r', kRaiseForDemo = 'd';
// Then the device's base URL and a newline, both ways; a longer one is cut.
constexpr qsizetype kMaxDevice = 1024;

// Reads up to a newline (at most kMaxDevice and a little more) within `ms` in all.
QByteArray readLine(int fd, int ms) {
    QByteArray line;
    QElapsedTimer clock;
    clock.start();
    char buf[256];
    while (line.size() <= kMaxDevice && !line.contains('\n')) {
        const int left = ms - int(clock.elapsed());
        pollfd p{fd, POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, left) != 1) break;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        line.append(buf, n);
    }
    return line;
}

} // namespace

std::optional<QString> askRunning(const QString &folder, Request request, const QString &device) {
    sockaddr_un address;
    if (!addressOf(folder, &address)) return std::nullopt;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::nullopt;
    std::optional<QString> told;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) {
        QByteArray message(1, request == Request::RaiseForDemo ? kRaiseForDemo : kRaise);
        message += device.toUtf8().left(kMaxDevice) + '\n';
        if (::send(fd, message.constData(), size_t(message.size()), MSG_NOSIGNAL) == message.size()) {
            told = QString();
            // The running window's device, if it says it within a moment.
            const QByteArray answer = readLine(fd, 1000);
            if (answer.contains('\n')) told = QString::fromUtf8(answer.left(answer.indexOf('\n')));
        }
    }
    ::close(fd);
    return told;
}

RaiseListener::RaiseListener(QObject *parent) : QObject(parent) {}

RaiseListener::~RaiseListener() {
    if (fd_ < 0) return;
    ::close(fd_);
    ::unlink(QFile::encodeName(path_).constData());
}

bool RaiseListener::listen(const QString &folder) {
    sockaddr_un address;
    if (fd_ >= 0 || !addressOf(folder, &address)) return false;
    // The lock is held: a socket left by a killed program is stale and replaced.
    path_ = QString::fromLocal8Bit(address.sun_path);
    ::unlink(address.sun_path);
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd_ < 0) return false;
    if (::bind(fd_, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(fd_, 4) != 0) {
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    notifier_ = new QSocketNotifier(qintptr(fd_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { accept(); });
    return true;
}

void RaiseListener::accept() {
    for (;;) {
        const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return;   // none waiting (EAGAIN) or gone
        // The request follows the connection at once; a caller that sends nothing is not waited
        // for longer than a moment.
        const QByteArray request = readLine(client, 200);
        const char byte = request.isEmpty() ? kRaise : request.at(0);
        const qsizetype end = request.indexOf('\n');
        const QString asker = end > 0 ? QString::fromUtf8(request.mid(1, end - 1)) : QString();
        const QByteArray mine = (device ? device() : QString()).toUtf8().left(kMaxDevice) + '\n';
        (void)::send(client, mine.constData(), size_t(mine.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        ::close(client);
        emit asked(byte == kRaiseForDemo ? Request::RaiseForDemo : Request::Raise, asker);
    }
}

} // namespace instance
