#pragma once
#include <QString>
#include <QtGlobal>

// Number to text as every readout writes it: plain decimal rounded to 15 significant digits,
// "." as decimal sign whatever the locale, no trailing ".0", no separators (1536 -> "1536",
// 1.5 -> "1.5", -0 -> "0"). Magnitudes of 1e15 and above (or below 1e-4) keep an exponent
// ("1e+15"); no readout meets them. NaN and infinities give "N/A".
QString NumberText(double v);

// Connection time: "59", "2:5", "1:2:5", "1d 1:2:5"; no leading zeros; negatives as they are.
QString FormatDuration(qint32 seconds);

// Volume in steps of 1024, cut (not rounded) to two decimals: "512 B", "1.5KB", "1023.99KB",
// "2.34MB", "1GB", "1.5TB"; every value of 2^40 and above is written in TB. Negative values
// fall into the first step ("-5 B"). NaN and infinities give the empty text.
QString FormatBytes(double bytes);

// The same for a count of bytes written in bits (x 8): " b", "Kb", "Mb", "Gb", "Tb".
QString FormatBits(double bytes);

// Name of the device's network-type code ("19" -> "4G"); exact match, empty text if unknown.
QString NetworkTypeName(const QString &code);
