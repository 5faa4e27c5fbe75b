#pragma once
#include <QString>
#include <QtGlobal>
#include <cstddef>

// LTE channel number (EARFCN) to carrier frequency: F = F_low + (N - N_offs) / 10 within the
// row whose range holds N. A number in no row (negative, in a gap such as downlink
// 10360..35999 or uplink below 18000, or above the last row) gives 0.
double EarfcnToDownlinkMHz(qint32 n);
double EarfcnToUplinkMHz(qint32 n);

// A frequency as the signal readout shows it: 15 significant digits, "." as decimal sign,
// "MHz" appended, ".0" added when the number has no decimals ("1850.0MHz", "1815.5MHz",
// "0.0MHz"). NaN or an infinity gives "N/A".
QString FrequencyText(double mhz);

// The band rows, in ascending channel order.
struct EarfcnRow {
    int band;
    qint32 first, last; // channel numbers covered, both included
    double fLow;        // MHz at N_offs
    qint32 nOffs;
};
struct EarfcnTable {
    const EarfcnRow *rows;
    std::size_t size;
    const EarfcnRow *begin() const { return rows; }
    const EarfcnRow *end() const { return rows + size; }
};
EarfcnTable downlinkRows();
EarfcnTable uplinkRows();
