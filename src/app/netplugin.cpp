// The module brelin_net.so (app/netmodule.h): brelin-monitor's parts on Qt's network library,
// loaded at first use. Only these two functions are visible outside it.
#include "api/cookiejar.h"
#include "sim/simdevice.h"

#define BRELIN_NET_ENTRY extern "C" __attribute__((visibility("default")))

BRELIN_NET_ENTRY api::CookieStore *brelin_net_cookie_store() { return &api::jarStore(); }

// Starts the simulated device on a loopback socket that is bound and listening; the socket is
// the device's from then on. The device serves until the program ends.
BRELIN_NET_ENTRY bool brelin_net_start_demo(int listeningSocket, const sim::Options *options) {
    auto *device = new sim::Device(*options);
    if (device->adopt(listeningSocket) && device->start()) return true;
    delete device;
    return false;
}
