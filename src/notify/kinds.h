#pragma once
// The kinds of desktop notification, each on or off in the settings, each rate-limited on its
// own and replacing the previous one of its kind on the desktop.
#include <QString>
#include <array>

namespace notify {

enum class Kind {
    Answering,    // the device does not answer / answers again
    Service,      // service lost / regained
    WeakSignal,   // RSRP or SINR below its threshold for a time / above it again
    Technology,   // a change of technology (4G, 3G, 2G, none)
    Allowance,    // the monthly data allowance at 80 % and 100 %
};
inline constexpr std::array<Kind, 5> kAllKinds{Kind::Answering, Kind::Service, Kind::WeakSignal,
                                               Kind::Technology, Kind::Allowance};
inline constexpr int kKindCount = int(kAllKinds.size());

// The settings key of a kind ("answering", "service", ...).
QString keyOf(Kind kind);
// On unless the user turned it off: not answering, service lost, the allowance.
bool onByDefault(Kind kind);

} // namespace notify
