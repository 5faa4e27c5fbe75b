/*
 * Builds the XML texts that lock the device to chosen bands or release it; the overload that takes
 * boxes turns them into two masks and passes these to the overload that takes text.
 */
#include "bands/lock_request.h"
#include "api/text.h"

namespace bands {

// A single enabled box left unticked is enough to send the real mask; a disabled unticked box does
// not affect that choice.
QString LockNetworkBand(const std::array<Box, kBandCount> &boxes) {
    bool enabledUnticked = false;
    for (const Box &b : boxes) enabledUnticked = enabledUnticked || (b.enabled && !b.ticked);
    return enabledUnticked ? MaskFromBoxes(boxes) : kAllNetworkBands;
}

QString LockLteBand(const std::array<Box, kLteCount> &boxes) { return MaskFromBoxes(boxes); }

QString LockBody(const QString &mode, const QString &networkBand, const QString &lteBand) {
    return RequestProlog + QStringLiteral("<NetworkMode>") + mode
         + QStringLiteral("</NetworkMode><NetworkBand>") + networkBand
         + QStringLiteral("</NetworkBand><LTEBand>") + lteBand + QStringLiteral("</LTEBand></request>");
}

QString LockBody(const QString &mode, const Boxes &boxes) {
    return LockBody(mode, LockNetworkBand(boxes.band), LockLteBand(boxes.lte));
}

QString ReleaseBody() {
    return RequestProlog
         + QStringLiteral("<NetworkMode>00</NetworkMode><NetworkBand>3FFFFFFF</NetworkBand>"
                          "<LTEBand>7fffffffffffffff</LTEBand></request>");
}

} // namespace bands
