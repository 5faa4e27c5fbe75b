#pragma once
#include <QtGlobal>
#include <cstddef>
#include <optional>

// 3G (UTRA FDD) channel number (UARFCN) to carrier frequency, by the operating bands of
// 3GPP TS 25.101: F = offset + N / 5 MHz, for the general channels (200 kHz raster) and for the
// additional channels (the 100 kHz-shifted carriers some bands allow). A number that is no
// channel of any band gives nothing.
//
// Bands V and VI share channel numbers, with the same offset and so the same frequency; every
// other channel number names one carrier per direction, so no band hint is needed.
std::optional<double> UarfcnToDownlinkMHz(qint32 n);
std::optional<double> UarfcnToUplinkMHz(qint32 n);

// One row: a range of channel numbers of one band and direction. General rows cover every
// number from first to last; additional rows only first, first + step, ... up to last.
struct UarfcnRow {
    int band;          // operating band, I = 1
    bool additional;   // the additional channels of the band
    qint32 first, last;
    qint32 step;       // 1 for the general channels
    double offsetMHz;  // F_DL_Offset or F_UL_Offset
};
struct UarfcnTable {
    const UarfcnRow *rows;
    std::size_t size;
    const UarfcnRow *begin() const { return rows; }
    const UarfcnRow *end() const { return rows + size; }
};
UarfcnTable uarfcnDownlinkRows();
UarfcnTable uarfcnUplinkRows();
