// 3G and 2G channel numbers to carrier frequencies: the band ends and the additional channels
// as the standards list them, and the tables checked against each band's duplex distance.
#include "monitor/arfcn.h"
#include "monitor/earfcn.h"
#include "monitor/uarfcn.h"
#include <gtest/gtest.h>
#include <limits>
#include <map>

namespace {

std::string text(std::optional<double> mhz) { return mhz ? FrequencyText(*mhz).toStdString() : "none"; }

} // namespace

TEST(Uarfcn, BandEndsAndAdditionalChannels) {
    // {downlink?, UARFCN, carrier}: the first and last general channel of every band, every
    // additional channel at the ends of its list (and all of the short lists).
    const struct {
        bool down;
        qint32 n;
        const char *mhz;
    } cases[] = {
        // general channels, downlink
        {true, 10562, "2112.4MHz"}, {true, 10838, "2167.6MHz"},   // I
        {true, 9662, "1932.4MHz"},  {true, 9938, "1987.6MHz"},    // II
        {true, 1162, "1807.4MHz"},  {true, 1513, "1877.6MHz"},    // III
        {true, 1537, "2112.4MHz"},  {true, 1738, "2152.6MHz"},    // IV
        {true, 4357, "871.4MHz"},   {true, 4458, "891.6MHz"},     // V
        {true, 4387, "877.4MHz"},   {true, 4413, "882.6MHz"},     // VI
        {true, 2237, "2622.4MHz"},  {true, 2563, "2687.6MHz"},    // VII
        {true, 2937, "927.4MHz"},   {true, 3088, "957.6MHz"},     // VIII
        {true, 9237, "1847.4MHz"},  {true, 9387, "1877.4MHz"},    // IX
        {true, 3112, "2112.4MHz"},  {true, 3388, "2167.6MHz"},    // X
        {true, 3712, "1478.4MHz"},  {true, 3787, "1493.4MHz"},    // XI
        {true, 3842, "731.4MHz"},   {true, 3903, "743.6MHz"},     // XII
        {true, 4017, "748.4MHz"},   {true, 4043, "753.6MHz"},     // XIII
        {true, 4117, "760.4MHz"},   {true, 4143, "765.6MHz"},     // XIV
        {true, 712, "877.4MHz"},    {true, 763, "887.6MHz"},      // XIX
        {true, 4512, "793.4MHz"},   {true, 4638, "818.6MHz"},     // XX
        {true, 862, "1498.4MHz"},   {true, 912, "1508.4MHz"},     // XXI
        {true, 4662, "3512.4MHz"},  {true, 5038, "3587.6MHz"},    // XXII
        {true, 5112, "1932.4MHz"},  {true, 5413, "1992.6MHz"},    // XXV
        {true, 5762, "861.4MHz"},   {true, 5913, "891.6MHz"},     // XXVI
        {true, 10700, "2140.0MHz"}, {true, 10563, "2112.6MHz"},
        // general channels, uplink
        {false, 9612, "1922.4MHz"}, {false, 9888, "1977.6MHz"},   // I
        {false, 9262, "1852.4MHz"}, {false, 9538, "1907.6MHz"},   // II
        {false, 937, "1712.4MHz"},  {false, 1288, "1782.6MHz"},   // III
        {false, 1312, "1712.4MHz"}, {false, 1513, "1752.6MHz"},   // IV
        {false, 4132, "826.4MHz"},  {false, 4233, "846.6MHz"},    // V
        {false, 4162, "832.4MHz"},  {false, 4188, "837.6MHz"},    // VI
        {false, 2012, "2502.4MHz"}, {false, 2338, "2567.6MHz"},   // VII
        {false, 2712, "882.4MHz"},  {false, 2863, "912.6MHz"},    // VIII
        {false, 8762, "1752.4MHz"}, {false, 8912, "1782.4MHz"},   // IX
        {false, 2887, "1712.4MHz"}, {false, 3163, "1767.6MHz"},   // X
        {false, 3487, "1430.4MHz"}, {false, 3562, "1445.4MHz"},   // XI
        {false, 3617, "701.4MHz"},  {false, 3678, "713.6MHz"},    // XII
        {false, 3792, "779.4MHz"},  {false, 3818, "784.6MHz"},    // XIII
        {false, 3892, "790.4MHz"},  {false, 3918, "795.6MHz"},    // XIV
        {false, 312, "832.4MHz"},   {false, 363, "842.6MHz"},     // XIX
        {false, 4287, "834.4MHz"},  {false, 4413, "859.6MHz"},    // XX
        {false, 462, "1450.4MHz"},  {false, 512, "1460.4MHz"},    // XXI
        {false, 4437, "3412.4MHz"}, {false, 4813, "3487.6MHz"},   // XXII
        {false, 4887, "1852.4MHz"}, {false, 5188, "1912.6MHz"},   // XXV
        {false, 5537, "816.4MHz"},  {false, 5688, "846.6MHz"},    // XXVI
        {false, 9750, "1950.0MHz"},
        // additional channels, downlink
        {true, 412, "1932.5MHz"},   {true, 437, "1937.5MHz"},   {true, 687, "1987.5MHz"},   // II
        {true, 1887, "2112.5MHz"},  {true, 2087, "2152.5MHz"},                              // IV
        {true, 1007, "871.5MHz"},   {true, 1012, "872.5MHz"},   {true, 1032, "876.5MHz"},   // V
        {true, 1037, "877.5MHz"},   {true, 1062, "882.5MHz"},   {true, 1087, "887.5MHz"},   // V, VI
        {true, 2587, "2622.5MHz"},  {true, 2912, "2687.5MHz"},                              // VII
        {true, 3412, "2112.5MHz"},  {true, 3687, "2167.5MHz"},                              // X
        {true, 3932, "731.5MHz"},   {true, 3957, "736.5MHz"},   {true, 3962, "737.5MHz"},   // XII
        {true, 3987, "742.5MHz"},   {true, 3992, "743.5MHz"},
        {true, 4067, "748.5MHz"},   {true, 4092, "753.5MHz"},                               // XIII
        {true, 4167, "760.5MHz"},   {true, 4192, "765.5MHz"},                               // XIV
        {true, 787, "877.5MHz"},    {true, 812, "882.5MHz"},    {true, 837, "887.5MHz"},    // XIX
        // additional channels, uplink
        {false, 12, "1852.5MHz"},   {false, 37, "1857.5MHz"},   {false, 287, "1907.5MHz"},  // II
        {false, 1662, "1712.5MHz"}, {false, 1862, "1752.5MHz"},                             // IV
        {false, 782, "826.5MHz"},   {false, 787, "827.5MHz"},   {false, 807, "831.5MHz"},   // V
        {false, 812, "832.5MHz"},   {false, 837, "837.5MHz"},   {false, 862, "842.5MHz"},   // V, VI
        {false, 2362, "2502.5MHz"}, {false, 2687, "2567.5MHz"},                             // VII
        {false, 3187, "1712.5MHz"}, {false, 3462, "1767.5MHz"},                             // X
        {false, 3707, "701.5MHz"},  {false, 3732, "706.5MHz"},  {false, 3737, "707.5MHz"},  // XII
        {false, 3762, "712.5MHz"},  {false, 3767, "713.5MHz"},
        {false, 3842, "779.5MHz"},  {false, 3867, "784.5MHz"},                              // XIII
        {false, 3942, "790.5MHz"},  {false, 3967, "795.5MHz"},                              // XIV
        {false, 387, "832.5MHz"},   {false, 412, "837.5MHz"},   {false, 437, "842.5MHz"},   // XIX
        // no channel: just outside a band, between additional channels, in no band at all
        {true, 10561, "none"},  {true, 10839, "none"},  {true, 413, "none"},   {true, 1013, "none"},
        {true, 3933, "none"},   {true, 4068, "none"},   {true, 0, "none"},     {true, -1, "none"},
        {true, 16383, "none"},  {false, 9611, "none"},  {false, 9889, "none"}, {false, 13, "none"},
        {false, 288, "none"},   {false, 3708, "none"},  {false, 0, "none"},
        {true, std::numeric_limits<qint32>::max(), "none"},
        {false, std::numeric_limits<qint32>::min(), "none"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.down ? "DL " : "UL ") << c.n);
        EXPECT_EQ(text(c.down ? UarfcnToDownlinkMHz(c.n) : UarfcnToUplinkMHz(c.n)), c.mhz);
    }
}

// Every channel of every row: the downlink row and the uplink row of a band hold the same number
// of channels, each pair apart by the band's duplex distance; general channels sit on the
// 200 kHz raster of the offset, additional ones 100 kHz beside it; a number in two rows (bands V
// and VI) gives one frequency.
TEST(Uarfcn, TablesAgreeWithDuplexAndRaster) {
    const std::map<int, int> duplexTenths{
        {1, 1900}, {2, 800}, {3, 950}, {4, 4000}, {5, 450}, {6, 450}, {7, 1200}, {8, 450},
        {9, 950}, {10, 4000}, {11, 480}, {12, 300}, {13, -310}, {14, -300}, {19, 450},
        {20, -410}, {21, 480}, {22, 1000}, {25, 800}, {26, 450},
    };
    const UarfcnTable dl = uarfcnDownlinkRows(), ul = uarfcnUplinkRows();
    ASSERT_EQ(dl.size, ul.size);
    for (std::size_t i = 0; i < dl.size; ++i) {
        const UarfcnRow &d = dl.rows[i], &u = ul.rows[i];
        SCOPED_TRACE(testing::Message() << "band " << d.band << (d.additional ? " additional" : ""));
        ASSERT_EQ(d.band, u.band);
        ASSERT_EQ(d.additional, u.additional);
        ASSERT_EQ(d.step, u.step);
        ASSERT_EQ(d.last - d.first, u.last - u.first);
        ASSERT_EQ((d.last - d.first) % d.step, 0);
        ASSERT_TRUE(duplexTenths.count(d.band));
        for (qint32 k = 0; k <= d.last - d.first; k += d.step) {
            const auto down = UarfcnToDownlinkMHz(d.first + k), up = UarfcnToUplinkMHz(u.first + k);
            ASSERT_TRUE(down && up) << k;
            const qint64 downTenths = std::llround(*down * 10), upTenths = std::llround(*up * 10);
            ASSERT_DOUBLE_EQ(*down * 10, double(downTenths));
            ASSERT_EQ(downTenths - upTenths, duplexTenths.at(d.band)) << k;
            ASSERT_EQ(downTenths % 2 != 0, d.additional) << k;
            ASSERT_EQ(upTenths % 2 != 0, u.additional) << k;
        }
    }
    for (const UarfcnTable &table : {dl, ul}) {
        for (qint32 n = -10; n <= 11000; ++n) {
            std::optional<qint64> seen;
            for (const UarfcnRow &r : table) {
                if (n < r.first || n > r.last || (n - r.first) % r.step != 0) continue;
                const qint64 tenths = std::llround(r.offsetMHz * 10) + 2 * qint64(n);
                if (seen) {
                    ASSERT_EQ(*seen, tenths) << n;
                }
                seen = tenths;
            }
        }
    }
}

TEST(Arfcn, BandEnds) {
    using H = GsmHighBand;
    // {ARFCN, DCS/PCS choice, uplink, downlink}
    const struct {
        qint32 n;
        H high;
        const char *up, *down;
    } cases[] = {
        {0, H::Dcs1800, "890.0MHz", "935.0MHz"},      // E-GSM
        {1, H::Dcs1800, "890.2MHz", "935.2MHz"},      // P-GSM
        {60, H::Pcs1900, "902.0MHz", "947.0MHz"},
        {124, H::Dcs1800, "914.8MHz", "959.8MHz"},
        {975, H::Dcs1800, "880.2MHz", "925.2MHz"},    // E-GSM below 890 MHz
        {1023, H::Dcs1800, "889.8MHz", "934.8MHz"},
        {955, H::Dcs1800, "876.2MHz", "921.2MHz"},    // R-GSM
        {974, H::Dcs1800, "880.0MHz", "925.0MHz"},
        {128, H::Dcs1800, "824.2MHz", "869.2MHz"},    // GSM 850
        {251, H::Pcs1900, "848.8MHz", "893.8MHz"},
        {512, H::Dcs1800, "1710.2MHz", "1805.2MHz"},  // DCS 1800
        {698, H::Dcs1800, "1747.4MHz", "1842.4MHz"},
        {810, H::Dcs1800, "1769.8MHz", "1864.8MHz"},
        {885, H::Dcs1800, "1784.8MHz", "1879.8MHz"},
        {512, H::Pcs1900, "1850.2MHz", "1930.2MHz"},  // PCS 1900
        {661, H::Pcs1900, "1880.0MHz", "1960.0MHz"},
        {810, H::Pcs1900, "1909.8MHz", "1989.8MHz"},
        {811, H::Pcs1900, "1770.0MHz", "1865.0MHz"},  // only DCS 1800 has it
        {125, H::Dcs1800, "none", "none"},   {127, H::Dcs1800, "none", "none"},
        {252, H::Dcs1800, "none", "none"},   {511, H::Pcs1900, "none", "none"},
        {886, H::Dcs1800, "none", "none"},   {954, H::Dcs1800, "none", "none"},
        {1024, H::Dcs1800, "none", "none"},  {-1, H::Dcs1800, "none", "none"},
        {std::numeric_limits<qint32>::min(), H::Pcs1900, "none", "none"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << (c.high == H::Pcs1900 ? " PCS" : " DCS"));
        EXPECT_EQ(text(ArfcnToUplinkMHz(c.n, c.high)), c.up);
        EXPECT_EQ(text(ArfcnToDownlinkMHz(c.n, c.high)), c.down);
    }
}

TEST(Arfcn, DcsOrPcsFromBandTextThenCountry) {
    using H = GsmHighBand;
    const struct {
        const char *band, *plmn;
        H high;
    } cases[] = {
        {"N/A", "46000", H::Dcs1800},     {"N/A", "310260", H::Pcs1900},
        {"N/A", "31641", H::Pcs1900},     {"N/A", "302720", H::Pcs1900},
        {"N/A", "33402", H::Pcs1900},     {"N/A", "23410", H::Dcs1800},
        {"N/A", "317001", H::Dcs1800},    {"N/A", "N/A", H::Dcs1800},
        {"N/A", "3102", H::Dcs1800},      {"N/A", "31026x", H::Dcs1800},
        {"PCS1900", "46000", H::Pcs1900}, {"gsm1900", "46000", H::Pcs1900},
        {"GSM1800", "310260", H::Dcs1800}, {"dcs", "310260", H::Dcs1800},
        {"1800/1900", "310260", H::Pcs1900}, {"1800/1900", "46000", H::Dcs1800},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.band << " " << c.plmn);
        EXPECT_EQ(GsmHighBandFor(QString::fromLatin1(c.band), QString::fromLatin1(c.plmn)), c.high);
    }
}
