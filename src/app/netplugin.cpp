// The module brelin_net.so (app/netmodule.h): brelin-monitor's parts on Qt's network library,
// loaded at first use. Only its entry is visible outside it.
#include "api/cookiejar.h"
#include "app/netmodule.h"
#include "sim/simdevice.h"

namespace {

class NetModule final : public netmodule::Module {
public:
    api::CookieStore *cookieStore() override { return &api::jarStore(); }
    // The device serves until the program ends.
    bool startDemo(int listeningSocket, const sim::Options &options) override {
        auto *device = new sim::Device(options);
        if (device->adopt(listeningSocket) && device->start()) return true;
        delete device;
        return false;
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) netmodule::Module *brelin_net_module() {
    static NetModule module;
    return &module;
}
