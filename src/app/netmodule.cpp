/*
 * Loads the network module on demand and holds the demo's loopback port until a device can serve
 * it. module() does the search, and both cookieStore() and DemoDevice::start() go through it, so
 * they share one result. A DemoDevice needs reserve() first, then startOnFirstConnection(); the
 * first client's connection triggers start(), which passes the listening socket on.
 */
#include "app/netmodule.h"
#include "auth/webbrowser.h"
#include "sim/simdevice.h"
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <arpa/inet.h>
#include <cstdio>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace netmodule {

QString fileName() { return QStringLiteral("brelin_net.so"); }

// The static's initializer runs once, so a failed search is remembered too and not repeated. The
// first directory whose file loads and has the entry wins; its handle stays open because the
// returned object's code lives there.
Module *module() {
    static Module *const loaded = [] {
        QStringList reasons;
        for (const QString &dir : weblogin::pluginDirectories()) {
            const QByteArray file = QFile::encodeName(QDir(dir).filePath(fileName()));
            void *handle = dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL);
            if (!handle) {
                reasons << QString::fromLocal8Bit(dlerror());
                continue;
            }
            using Entry = Module *(*)();
            if (const auto entry = reinterpret_cast<Entry>(dlsym(handle, "brelin_net_module")))
                return entry();
            reasons << QFile::decodeName(file) + QStringLiteral(": no brelin_net_module");
            dlclose(handle);
        }
        std::fprintf(stderr, "brelin-monitor: the network module could not be loaded (%s); "
                             "requests go without cookies and the simulated device does not start\n",
                     qPrintable(reasons.join(QStringLiteral("; "))));
        return static_cast<Module *>(nullptr);
    }();
    return loaded;
}

api::CookieStore *cookieStore() {
    Module *m = module();
    return m ? m->cookieStore() : nullptr;
}

DemoDevice::~DemoDevice() {
    delete wake_;
    if (socket_ >= 0) ::close(socket_);
}

bool DemoDevice::reserve() {
    if (socket_ >= 0) return true;
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;   // a free port
    socklen_t length = sizeof address;
    // With port 0 the kernel picks the port at bind, so getsockname reads it back for baseUrl().
    if (::bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(s, 50) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        ::close(s);
        return false;
    }
    socket_ = s;
    port_ = ntohs(address.sin_port);
    return true;
}

QString DemoDevice::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

void DemoDevice::startOnFirstConnection(const sim::Options &options) {
    if (socket_ < 0 || wake_) return;
    wake_ = new QSocketNotifier(socket_, QSocketNotifier::Read);
    QObject::connect(wake_, &QSocketNotifier::activated, wake_, [this, options] { start(options); });
}

void DemoDevice::start(const sim::Options &options) {
    // This runs inside the notifier's own signal, so the notifier is deleted later, not here;
    // disabling it keeps the still pending connection from firing it again.
    wake_->setEnabled(false);
    wake_->deleteLater();
    wake_ = nullptr;
    Module *m = module();
    // Clearing socket_ keeps the destructor from closing a descriptor that is the device's by
    // then.
    const int s = std::exchange(socket_, -1);
    // The device takes the socket in any case; without it the waiting clients are refused.
    const bool started = m && m->startDemo(s, options);
    if (!m) ::close(s);
    if (!started) std::fprintf(stderr, "brelin-monitor: the simulated device could not start\n");
}

} // namespace netmodule
