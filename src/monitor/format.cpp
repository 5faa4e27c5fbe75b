/*
 * Turns raw numbers and device codes into the texts of the readouts. NumberText is the base: the
 * byte and bit formats share one scaling routine that cuts the value to two decimals and hands it
 * to NumberText, which drops trailing zeros. Durations and network type names are worked out on
 * their own, by integer division and by table lookup.
 */
#include "monitor/format.h"
#include "api/text.h"
#include <cmath>

QString NumberText(double v) {
    if (!std::isfinite(v)) return kNA;
    if (v == 0) return QStringLiteral("0"); // also -0
    // QString::number is locale-independent; 'g' with 15 digits drops trailing zeros.
    return QString::number(v, 'g', 15);
}

// Each part is the remainder of the next larger unit: 90061 s gives 1 day, then 3661 / 3600 = 1
// hour, 61 / 60 = 1 minute and 1 second, "1d 1:1:1". A negative count is below 60 and leaves at
// the first return.
QString FormatDuration(qint32 s) {
    const QString sec = QString::number(s % 60);
    if (s < 60) return QString::number(s);
    if (s < 3600) return QString::number(s / 60) + u':' + sec;
    const QString min = QString::number(s % 3600 / 60);
    if (s < 86400) return QString::number(s / 3600) + u':' + min + u':' + sec;
    return QString::number(s / 86400) + QStringLiteral("d ") + QString::number(s % 86400 / 3600) +
           u':' + min + u':' + sec;
}

namespace {
// Steps of 1024 with the divisions done one after another, as the readouts always did.
// The last step (T) takes every larger value: a router's total traffic passes 1 TiB.
QString formatScaled(double v, const char *const units[5]) {
    // Tested before the comparisons, because NaN fails every "<" and would otherwise end up in the
    // last step.
    if (!std::isfinite(v)) return QString();
    if (v < 1024) return NumberText(v) + QLatin1String(units[0]);
    double scaled = v / 1024;
    for (int step = 1; step < 5; ++step) {
        // The bound is tested on the unscaled v: step 1 ends at 2^20, step 2 at 2^30. For v =
        // 1536, scaled is 1.5 and the text "1.5KB"; 1048575 is cut to "1023.99KB", where rounding
        // would have shown 1024KB.
        if (step == 4 || v < std::ldexp(1.0, 10 * (step + 1)))
            return NumberText(std::floor(scaled * 100) / 100) + QLatin1String(units[step]);
        scaled /= 1024;
    }
    // Not reached, since step 4 always returns inside the loop.
    return QString();
}
} // namespace

QString FormatBytes(double bytes) {
    static const char *const units[5] = {" B", "KB", "MB", "GB", "TB"};
    return formatScaled(bytes, units);
}

QString FormatBits(double bytes) {
    static const char *const units[5] = {" b", "Kb", "Mb", "Gb", "Tb"};
    // Multiplied before scaling, so the unit follows the bit count: 200 bytes are 1600 bits, shown
    // as "1.56Kb".
    return formatScaled(bytes * 8, units);
}

QString NetworkTypeName(const QString &code) {
    struct Name { const char *code, *name; };
    static const Name names[] = {
        {"0", "No Service"}, {"1", "GSM"}, {"2", "GPRS"}, {"3", "EDGE"}, {"4", "WCDMA"},
        {"5", "HSDPA"}, {"6", "HSUPA"}, {"7", "HSPA"}, {"8", "TD-SCDMA"}, {"9", "HSPA+"},
        {"10", "EVDO rev.0"}, {"11", "EVDO rev.A"}, {"12", "EVDO rev.B"}, {"13", "1xRNet2name"},
        {"14", "UMB"}, {"15", "1xEVDV"}, {"16", "3xRNet2name"}, {"17", "HSPA+64QAM"},
        {"18", "HSPA+MIMO"}, {"19", "4G"}, {"21", "IS95A"}, {"22", "IS95B"}, {"23", "CDMA 1x"},
        {"24", "EVDO rev.0"}, {"25", "EVDO rev.A"}, {"26", "EVDO rev.B"},
        {"27", "Hybrid CDMA 1x"}, {"28", "Hybrid EVDO rev.0"}, {"29", "Hybrid EVDO rev.A"},
        {"30", "Hybrid EVDO rev.B"}, {"31", "EHRPD rev.0"}, {"32", "EHRPD rev.A"},
        {"33", "EHRPD rev.B"}, {"34", "Hybrid EHRPD rev.0"}, {"35", "Hybrid EHRPD rev.A"},
        {"36", "Hybrid EHRPD rev.B"}, {"41", "WCDMA"}, {"42", "HSDPA"}, {"43", "HSUPA"},
        {"44", "HSPA"}, {"45", "HSPA+"}, {"46", "DC HSPA+"}, {"61", "TD-SCDMA"},
        {"62", "TD HSDPA"}, {"63", "TD HSUPA"}, {"64", "TD HSPA"}, {"65", "TD HSPA+"},
        {"81", "802.16E"}, {"101", "4G"}, {"1011", "4G+"},
    };
    // The codes are compared as text, so "019" does not match "19", and a number absent from the
    // table, such as "20", gives the empty text.
    for (const Name &n : names)
        if (code == QLatin1String(n.code)) return QString::fromLatin1(n.name);
    return QString();
}
