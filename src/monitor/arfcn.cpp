#include "monitor/arfcn.h"
#include <cmath>
#include <cstring>
#include <iterator>

namespace {
// {system, first, last, uplink MHz of first, duplex MHz}. The GSM 900 row 955..1023 holds the
// R-GSM and E-GSM channels below 890 MHz: F = 890 + 0.2 (N - 1024).
constexpr ArfcnRow kRows[] = {
    {"GSM 900", 0, 124, 890.0, 45},
    {"GSM 900", 955, 1023, 876.2, 45},
    {"GSM 850", 128, 251, 824.2, 45},
    {"DCS 1800", 512, 885, 1710.2, 95},
    {"PCS 1900", 512, 810, 1850.2, 80},
};

const char *systemOf(GsmHighBand b) { return b == GsmHighBand::Pcs1900 ? "PCS 1900" : "DCS 1800"; }

// The row for n: the one of `highBand` where two rows hold n, the only one elsewhere.
const ArfcnRow *rowFor(qint32 n, GsmHighBand highBand) {
    const ArfcnRow *found = nullptr;
    for (const ArfcnRow &r : kRows) {
        if (n < r.first || n > r.last) continue;
        if (std::strcmp(r.system, systemOf(highBand)) == 0) return &r;
        if (!found) found = &r;
    }
    return found;
}

// In whole 100 kHz steps, so the result is the double nearest to its one-decimal value.
std::optional<double> frequency(qint32 n, GsmHighBand highBand, bool downlink) {
    const ArfcnRow *r = rowFor(n, highBand);
    if (!r) return std::nullopt;
    qint64 tenths = std::llround(r->ulFirstMHz * 10) + 2 * qint64(n - r->first);
    if (downlink) tenths += std::llround(r->duplexMHz * 10);
    return double(tenths) / 10;
}

bool isDigits(const QString &t) {
    for (QChar c : t)
        if (c < u'0' || c > u'9') return false;
    return !t.isEmpty();
}
} // namespace

ArfcnTable arfcnRows() { return {kRows, std::size(kRows)}; }

std::optional<double> ArfcnToDownlinkMHz(qint32 n, GsmHighBand highBand) {
    return frequency(n, highBand, true);
}

std::optional<double> ArfcnToUplinkMHz(qint32 n, GsmHighBand highBand) {
    return frequency(n, highBand, false);
}

GsmHighBand GsmHighBandFor(const QString &band, const QString &plmn) {
    const bool pcs = band.contains(QLatin1String("PCS"), Qt::CaseInsensitive) ||
                     band.contains(QLatin1String("1900"));
    const bool dcs = band.contains(QLatin1String("DCS"), Qt::CaseInsensitive) ||
                     band.contains(QLatin1String("1800"));
    if (pcs != dcs) return pcs ? GsmHighBand::Pcs1900 : GsmHighBand::Dcs1800;
    const QString code = plmn.trimmed();
    if (code.size() >= 5 && isDigits(code)) {
        const int mcc = code.left(3).toInt();
        if (mcc == 302 || (mcc >= 310 && mcc <= 316) || mcc == 334) return GsmHighBand::Pcs1900;
    }
    return GsmHighBand::Dcs1800;
}
