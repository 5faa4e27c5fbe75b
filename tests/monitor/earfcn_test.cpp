// Channel number to frequency: every channel of every row, the gaps, and the readout text.
#include "monitor/earfcn.h"
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {
// "X.YMHz" from a frequency in whole tenths of a MHz, with integers only.
QString tenthsText(qint64 tenths) {
    // Splits an integer count of tenths, so 18425 gives "1842.5MHz" and 18500 gives "1850.0MHz",
    // with no rounding of a double to hide an error in the code under test. It holds for counts of
    // zero and up: a negative count would put a minus sign in both parts.
    return QStringLiteral("%1.%2MHz").arg(tenths / 10).arg(tenths % 10);
}

// Walks the rows in table order and compares convert with a value counted up from each row's fLow.
// The bands argument fixes both which rows exist and their order.
void checkTable(const EarfcnTable &table, double (*convert)(qint32), const std::vector<int> &bands) {
    std::vector<int> seen;
    qint32 previousLast = -1;
    for (const EarfcnRow &r : table) {
        SCOPED_TRACE(r.band);
        seen.push_back(r.band);
        EXPECT_EQ(r.nOffs, r.first);
        EXPECT_LE(r.first, r.last);
        EXPECT_GT(r.first, previousLast);
        // The gap below band 33 belongs to no row; all other rows follow each other.
        if (previousLast >= 0 && r.band != 33) {
            EXPECT_EQ(r.first, previousLast + 1);
        }
        // Channels between two rows must give exactly 0.0. As previousLast starts at -1, the first
        // row's check begins at channel 0.
        for (qint32 n = previousLast + 1; n < r.first; ++n) ASSERT_EQ(convert(n), 0.0) << n;
        previousLast = r.last;

        // fLow is a double, so it is rounded to whole tenths once, and the next line proves that
        // nothing was lost. The checks below then count in integers.
        const qint64 lowTenths = std::llround(r.fLow * 10);
        ASSERT_DOUBLE_EQ(r.fLow * 10, double(lowTenths));
        EXPECT_EQ(convert(r.first), r.fLow);
        EXPECT_NEAR(convert(r.last), double(lowTenths + (r.last - r.nOffs)) / 10, 1e-9);
        // One channel is a tenth of a MHz: 75 channels, from 1575 to 1650, lead from 1842.5 to
        // 1850.0 MHz.
        for (qint32 n = r.first; n <= r.last; ++n)
            ASSERT_EQ(FrequencyText(convert(n)), tenthsText(lowTenths + (n - r.nOffs))) << n;
    }
    EXPECT_EQ(seen, bands);
    // The first channel after the table, negative numbers and both ends of qint32 must fall
    // through to 0.0.
    for (qint32 n : {previousLast + 1, previousLast + 1000, std::numeric_limits<qint32>::max(),
                     -1, -100000, std::numeric_limits<qint32>::min()})
        EXPECT_EQ(convert(n), 0.0) << n;
}

// Both ends of a span count: {{1, 3}, {5, 6}} gives 1, 2, 3, 5, 6.
std::vector<int> bandRange(std::initializer_list<std::pair<int, int>> spans) {
    std::vector<int> out;
    for (auto [from, to] : spans)
        for (int b = from; b <= to; ++b) out.push_back(b);
    return out;
}
} // namespace

TEST(Earfcn, EveryDownlinkChannel) {
    checkTable(downlinkRows(), EarfcnToDownlinkMHz, bandRange({{1, 14}, {17, 47}}));
}

TEST(Earfcn, EveryUplinkChannel) {
    // The uplink table has fewer bands, so a channel can have only a downlink frequency: 38950 is
    // 2330.0 MHz down and 0.0 up.
    checkTable(uplinkRows(), EarfcnToUplinkMHz, bandRange({{1, 14}, {17, 28}, {30, 31}}));
}

TEST(Earfcn, WorkedExamples) {
    // Neighbours such as 5729 and 5730 sit on either side of a row border, where the frequency
    // jumps from 802.9 to 734.0 MHz. An offset taken from the wrong row shows up here.
    const struct { bool down; qint32 n; const char *text; } cases[] = {
        {true, 1650, "1850.0MHz"},  {true, 6300, "806.0MHz"},   {true, 38950, "2330.0MHz"},
        {false, 19650, "1755.0MHz"}, {true, 5110, "739.0MHz"},  {false, 25800, "1636.5MHz"},
        {true, 55240, "0.0MHz"},    {false, 27810, "0.0MHz"},   {true, 4949, "1495.8MHz"},
        {true, 5010, "729.0MHz"},   {true, 5729, "802.9MHz"},   {true, 5730, "734.0MHz"},
        {true, 7499, "3599.9MHz"},  {true, 7500, "2180.0MHz"},  {false, 25700, "1626.5MHz"},
        {false, 26039, "1660.4MHz"}, {false, 38950, "0.0MHz"},  {true, 1575, "1842.5MHz"},
        {true, 3900, "1854.9MHz"},  {true, 10359, "1495.9MHz"}, {true, 10360, "0.0MHz"},
        {true, 35999, "0.0MHz"},    {false, 17999, "0.0MHz"},   {true, -1, "0.0MHz"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(FrequencyText(c.down ? EarfcnToDownlinkMHz(c.n) : EarfcnToUplinkMHz(c.n)),
                  QLatin1String(c.text));
    }
}

TEST(Earfcn, FrequencyTextOfOddValues) {
    // Negative zero must lose its sign, and 1844.8999999999999 must round to the nearest tenth;
    // cutting it would print 1844.8.
    const struct { double v; const char *text; } cases[] = {
        {1815.5, "1815.5MHz"}, {1850, "1850.0MHz"}, {0, "0.0MHz"}, {-0.0, "0.0MHz"},
        {1844.8999999999999, "1844.9MHz"}, {std::nan(""), "N/A"},
        {std::numeric_limits<double>::infinity(), "N/A"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FrequencyText(c.v), QLatin1String(c.text));
    }
}
