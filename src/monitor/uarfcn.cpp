/*
 * Turns a 3G channel number into its carrier frequency in MHz, from one constant table for each
 * direction. The two public conversions differ only in the table they hand to the shared search,
 * which returns the frequency of the first row that holds the number, or nothing when no row does.
 * Each row is a channel range with a step and an offset, and the frequency is the offset plus a
 * fifth of the channel number. No state is kept between calls.
 */
#include "monitor/uarfcn.h"
#include <cmath>
#include <iterator>

namespace {
// {band, additional, first, last, step, offset}. The bands left out are reserved or carry no
// UTRA FDD; the additional channels of bands XXV and XXVI are not listed (they give nothing).
constexpr UarfcnRow kDownlink[] = {
    // general channels
    {1, false, 10562, 10838, 1, 0},   {2, false, 9662, 9938, 1, 0},
    {3, false, 1162, 1513, 1, 1575},  {4, false, 1537, 1738, 1, 1805},
    {5, false, 4357, 4458, 1, 0},     {6, false, 4387, 4413, 1, 0},
    {7, false, 2237, 2563, 1, 2175},  {8, false, 2937, 3088, 1, 340},
    {9, false, 9237, 9387, 1, 0},     {10, false, 3112, 3388, 1, 1490},
    {11, false, 3712, 3787, 1, 736},  {12, false, 3842, 3903, 1, -37},
    {13, false, 4017, 4043, 1, -55},  {14, false, 4117, 4143, 1, -63},
    {19, false, 712, 763, 1, 735},    {20, false, 4512, 4638, 1, -109},
    {21, false, 862, 912, 1, 1326},   {22, false, 4662, 5038, 1, 2580},
    {25, false, 5112, 5413, 1, 910},  {26, false, 5762, 5913, 1, -291},
    // additional channels
    {2, true, 412, 687, 25, 1850.1},
    {4, true, 1887, 2087, 25, 1735.1},
    {5, true, 1007, 1012, 5, 670.1},  {5, true, 1032, 1037, 5, 670.1},
    {5, true, 1062, 1087, 25, 670.1},
    {6, true, 1037, 1062, 25, 670.1},
    {7, true, 2587, 2912, 25, 2105.1},
    {10, true, 3412, 3687, 25, 1430.1},
    {12, true, 3932, 3932, 1, -54.9}, {12, true, 3957, 3962, 5, -54.9},
    {12, true, 3987, 3992, 5, -54.9},
    {13, true, 4067, 4092, 25, -64.9},
    {14, true, 4167, 4192, 25, -72.9},
    {19, true, 787, 837, 25, 720.1},
};

// The direction has to be known before a lookup, because the same number can occur in both tables
// with different results: 1312 is 1837.4 MHz as a downlink (band 3 row) but 1712.4 MHz here (band
// 4 row).
constexpr UarfcnRow kUplink[] = {
    // general channels
    {1, false, 9612, 9888, 1, 0},     {2, false, 9262, 9538, 1, 0},
    {3, false, 937, 1288, 1, 1525},   {4, false, 1312, 1513, 1, 1450},
    {5, false, 4132, 4233, 1, 0},     {6, false, 4162, 4188, 1, 0},
    {7, false, 2012, 2338, 1, 2100},  {8, false, 2712, 2863, 1, 340},
    {9, false, 8762, 8912, 1, 0},     {10, false, 2887, 3163, 1, 1135},
    {11, false, 3487, 3562, 1, 733},  {12, false, 3617, 3678, 1, -22},
    {13, false, 3792, 3818, 1, 21},   {14, false, 3892, 3918, 1, 12},
    {19, false, 312, 363, 1, 770},    {20, false, 4287, 4413, 1, -23},
    {21, false, 462, 512, 1, 1358},   {22, false, 4437, 4813, 1, 2525},
    {25, false, 4887, 5188, 1, 875},  {26, false, 5537, 5688, 1, -291},
    // additional channels
    {2, true, 12, 287, 25, 1850.1},
    {4, true, 1662, 1862, 25, 1380.1},
    {5, true, 782, 787, 5, 670.1},    {5, true, 807, 812, 5, 670.1},
    {5, true, 837, 862, 25, 670.1},
    {6, true, 812, 837, 25, 670.1},
    {7, true, 2362, 2687, 25, 2030.1},
    {10, true, 3187, 3462, 25, 1075.1},
    {12, true, 3707, 3707, 1, -39.9}, {12, true, 3732, 3737, 5, -39.9},
    {12, true, 3762, 3767, 5, -39.9},
    {13, true, 3842, 3867, 25, 11.1},
    {14, true, 3942, 3967, 25, 2.1},
    {19, true, 387, 437, 25, 755.1},
};

// Rows may overlap, as those of bands 5 and 6 do, but they then carry the same offset, so the
// first match gives the right frequency whichever band is meant. A new overlapping row with
// another offset would make the result depend on row order.
std::optional<double> lookup(const UarfcnTable &table, qint32 n) {
    for (const UarfcnRow &r : table) {
        // The step is counted from the row's first channel: with first 412 and step 25, 437
        // matches and 438 does not. A step of 0 would divide by zero.
        if (n < r.first || n > r.last || (n - r.first) % r.step != 0) continue;
        // In whole 100 kHz steps (N / 5 MHz is 2N of them), so the result is the double
        // nearest to its one-decimal value.
        const qint64 tenths = std::llround(r.offsetMHz * 10) + 2 * qint64(n);
        // Downlink 412 gives 18501 + 824 = 19325 tenths, so 1932.5 MHz.
        return double(tenths) / 10;
    }
    return std::nullopt;
}
} // namespace

// The row count comes from the array itself, so adding a row needs no change here.
UarfcnTable uarfcnDownlinkRows() { return {kDownlink, std::size(kDownlink)}; }
UarfcnTable uarfcnUplinkRows() { return {kUplink, std::size(kUplink)}; }

std::optional<double> UarfcnToDownlinkMHz(qint32 n) { return lookup(uarfcnDownlinkRows(), n); }
std::optional<double> UarfcnToUplinkMHz(qint32 n) { return lookup(uarfcnUplinkRows(), n); }
