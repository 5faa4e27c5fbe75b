#pragma once
// brelin-monitor's parts that use Qt's network library: the cookie store of its requests and
// the built-in simulated device. They are the module brelin_net.so, loaded at first use: linked
// into the program, the library (with its Kerberos, proxy and compression libraries) cost every
// start a few milliseconds and more than a megabyte before the window could appear, for
// nothing the window shows. The module is looked for where the browser plugin is.
//
// api::cookieStore() (api/cookies.h) of this program is defined in netmodule.cpp: it loads the
// module at the first request.
#include <QString>

class QSocketNotifier;

namespace sim {
struct Options;
}

namespace netmodule {

QString fileName();   // "brelin_net.so"

// The address of a function of the module, loading it first; null when the module or the
// function is not there (the reason is written to standard error once).
void *entry(const char *name);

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
