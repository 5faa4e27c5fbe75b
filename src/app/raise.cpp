#include "app/raise.h"
#include <QDir>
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

} // namespace

bool askRunning(const QString &folder, Request request) {
    sockaddr_un address;
    if (!addressOf(folder, &address)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool told = false;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) {
        const char byte = request == Request::RaiseForDemo ? kRaiseForDemo : kRaise;
        told = ::send(fd, &byte, 1, MSG_NOSIGNAL) == 1;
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
        // The byte follows the connection at once; a caller that sends nothing is not waited
        // for longer than a moment.
        pollfd p{client, POLLIN, 0};
        char byte = kRaise;
        if (::poll(&p, 1, 200) == 1 && ::recv(client, &byte, 1, 0) != 1) byte = kRaise;
        ::close(client);
        emit asked(byte == kRaiseForDemo ? Request::RaiseForDemo : Request::Raise);
    }
}

} // namespace instance
