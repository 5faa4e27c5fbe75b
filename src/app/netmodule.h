#pragma once
// brelin-monitor's parts that use Qt's network library: the cookie store of its requests and
// the built-in simulated device. They are the module brelin_net.so, loaded at first use: linked
// into the program, the library (with its Kerberos, proxy and compression libraries) cost every
// start a few milliseconds and more than a megabyte before the window could appear, for
// nothing the window shows. The module is looked for where the browser plugin is.
//
// The program hands netmodule::cookieStore to api::setCookieStoreSource: the first request
// loads the module.
#include <QString>

class QSocketNotifier;

namespace api {
class CookieStore;
}
namespace sim {
struct Options;
}

namespace netmodule {

// What the module gives the program: its one entry, brelin_net_module(), returns this.
class Module {
public:
    // The cookie store on Qt's cookie jar (api/cookiejar.h).
    virtual api::CookieStore *cookieStore() = 0;
    // Starts the simulated device on a loopback socket that is bound and listening; the
    // socket is the device's from then on (closed when it cannot start).
    virtual bool startDemo(int listeningSocket, const sim::Options &options) = 0;

protected:
    ~Module() = default;
};

QString fileName();   // "brelin_net.so"

// The module, loaded at the first call; null when it cannot be loaded (the reason is written
// to standard error once).
Module *module();

// The module's cookie store (null without the module): the program's cookie store source.
api::CookieStore *cookieStore();

// The demo's simulated device: the loopback port is bound at once (the window knows its
// address from the start); at the first connection the module is loaded and the device starts
// serving on that port. The connection waits in the port's backlog meanwhile.
class DemoDevice {
public:
    DemoDevice() = default;
    ~DemoDevice();
    DemoDevice(const DemoDevice &) = delete;
    DemoDevice &operator=(const DemoDevice &) = delete;

    bool reserve();                  // false when no loopback port can be bound
    QString baseUrl() const;         // "http://127.0.0.1:PORT"
    void startOnFirstConnection(const sim::Options &options);

private:
    void start(const sim::Options &options);

    int socket_ = -1;                // bound and listening until the device takes it
    quint16 port_ = 0;
    QSocketNotifier *wake_ = nullptr;
};

} // namespace netmodule
