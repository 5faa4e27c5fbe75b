/*
 * Supplies the fixed scan results and counts the time mobile data has been on.
 */
#include "sim/control.h"

namespace sim {

const QList<docs::Network> &scanNetworks(Profile p) {
    static const QList<docs::Network> found{
        {"10", "1", "CHINA MOBILE", "CMCC", "46000", "7"},
        {"0", "2", "CHINA UNICOM", "UNICOM", "46001", "7"},     // the one in use
        {"1", "1", "CHINA UNICOM", "UNICOM", "46001", "2"},
        {"2", "3", "CHINA TELECOM", "CTCC", "46011", "7"},      // forbidden
        {"3", "1", "CHINA MOBILE", "CMCC", "46000", "0"},
        {"4", "0", "BRELIN TEST", "BTEST", "00101", "5"},       // unknown technology and state
    };
    static const QList<docs::Network> nothing;
    return p == Profile::NoService ? nothing : found;
}

bool registrable(const docs::Network &n) { return qstrcmp(n.state, "3") != 0; }

void OnlineClock::setOn(bool on, qint64 nowMs) {
    // Without this return, a repeated "off" would move offSinceMs_ forward and lose off time.
    if (on == on_) return;
    if (on) offTotalMs_ += nowMs - offSinceMs_;
    else offSinceMs_ = nowMs;
    on_ = on;
}

// Off at 1000 and on at 4000 makes offTotalMs_ 3000, so 10000 gives 7000. While off, the running
// gap is subtracted too.
qint64 OnlineClock::onlineMs(qint64 nowMs) const {
    return nowMs - offTotalMs_ - (on_ ? 0 : nowMs - offSinceMs_);
}

} // namespace sim
