#pragma once
// The band equipment a simulated device reports in net-mode-list and starts with in net-mode.
#include <QString>

namespace sim {

enum class BandSet {
    // GSM 900/1800 and WCDMA B1; LTE B1, B3, B7, B8, B20.
    Standard,
    // As Standard, but the firmware lists the all-LTE value "7ffffffffffffff" instead of its
    // LTE bands: the tool can only show the bands switched on.
    AllLte,
    // WCDMA B1, B6 and B19 listed one hexadecimal digit short ("100000000840000"), no GSM;
    // LTE B1, B3, B19.
    Shifted,
};

// "standard", "all-lte", "shifted" (any letter case).
BandSet bandSetFromName(const QString &name, bool *ok = nullptr);

} // namespace sim
