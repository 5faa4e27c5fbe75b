// Readout formatting: numbers, durations, volumes, rates and network-type names.
#include "monitor/format.h"
#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
} // namespace

TEST(NumberText, PlainDecimalRoundedTo15Digits) {
    // In binary 0.1 + 0.2 is slightly more than 0.3, and rounding to 15 digits removes that tail.
    // 123456789012345 has exactly 15 digits and must come out whole, without an exponent.
    const struct { double v; const char *text; } cases[] = {
        {0, "0"}, {-0.0, "0"}, {1536, "1536"}, {1.5, "1.5"}, {-64.5, "-64.5"},
        {0.1 + 0.2, "0.3"}, {1844.9 + 0.1 * 3, "1845.2"}, {2147483647.0, "2147483647"},
        {-2147483648.0, "-2147483648"}, {123456789012345.0, "123456789012345"},
        {1.0 / 3, "0.333333333333333"}, {1023.99, "1023.99"}, {0.001, "0.001"},
        {kNaN, "N/A"}, {kInf, "N/A"}, {-kInf, "N/A"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NumberText(c.v), QLatin1String(c.text));
    }
}

TEST(FormatDuration, Table) {
    // Parts are not padded with zeros, so 125 s is 2:5. Larger units appear only when reached, but
    // from one day on hours, minutes and seconds are all shown: 90125 is 86400 + 3725, hence 1d
    // 1:2:5. Negative values stay plain seconds, which also covers the qint32 minimum, whose
    // negation does not fit the type.
    const struct { qint32 s; const char *text; } cases[] = {
        {0, "0"}, {59, "59"}, {60, "1:0"}, {125, "2:5"}, {3599, "59:59"}, {3600, "1:0:0"},
        {3725, "1:2:5"}, {86399, "23:59:59"}, {86400, "1d 0:0:0"}, {90125, "1d 1:2:5"},
        {172861, "2d 0:1:1"}, {-5, "-5"}, {-3600, "-3600"},
        {std::numeric_limits<qint32>::max(), "24855d 3:14:7"},
        {std::numeric_limits<qint32>::min(), "-2147483648"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.s);
        EXPECT_EQ(FormatDuration(c.s), QLatin1String(c.text));
    }
}

TEST(FormatBytes, StepsCutToTwoDecimals) {
    // Digits past the second decimal are cut: 1048575 / 1024 is 1023.999 and reads 1023.99KB, so a
    // value never reads 1024 of a unit just below the next step. 2.34 * 1048576 must still read
    // 2.34MB despite binary fractions. Negative values are not scaled, TB has no larger unit above
    // it, and values that are not finite give an empty text.
    const struct { double v; const char *text; } cases[] = {
        {0, "0 B"}, {512, "512 B"}, {1023, "1023 B"}, {1023.5, "1023.5 B"}, {1024, "1KB"},
        {1536, "1.5KB"}, {1048575, "1023.99KB"}, {1048576, "1MB"}, {2453667, "2.33MB"},
        {2.34 * 1048576, "2.34MB"}, {1073741824, "1GB"}, {1099511627775.0, "1023.99GB"},
        {1099511627776.0, "1TB"}, {1.5 * 1099511627776.0, "1.5TB"},   // a router's total
        {2048 * 1099511627776.0, "2048TB"}, {-5, "-5 B"}, {-1e6, "-1000000 B"},
        {kInf, ""}, {-kInf, ""}, {kNaN, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(FormatBytes(c.v), QLatin1String(c.text));
    }
}

TEST(FormatBits, EightTimesTheBytes) {
    // The unit is chosen after multiplying by eight: 127 bytes are 1016 bits and stay in b, while
    // 128 bytes are 1024 bits and become 1Kb.
    const struct { double v; const char *text; } cases[] = {
        {0, "0 b"}, {100, "800 b"}, {127, "1016 b"}, {128, "1Kb"}, {1536, "12Kb"},
        {196608, "1.5Mb"}, {134217728, "1Gb"}, {137438953471.0, "1023.99Gb"},
        {137438953472.0, "1Tb"}, {-5, "-40 b"}, {kNaN, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(FormatBits(c.v), QLatin1String(c.text));
    }
}

TEST(Format, IndependentOfTheLocale) {
    const QLocale saved;
    // German writes a decimal comma and groups thousands with dots, so a formatter that followed
    // the default locale would fail below. The default is shared by the whole process, hence the
    // restore at the end. The checks between are EXPECT, which does not return early and skip it.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FormatBytes(1536), QLatin1String("1.5KB"));
    EXPECT_EQ(FormatBits(1536 * 1024), QLatin1String("12Mb"));
    EXPECT_EQ(NumberText(-64.5), QLatin1String("-64.5"));
    EXPECT_EQ(NumberText(1234567), QLatin1String("1234567"));
    EXPECT_EQ(FormatDuration(1234567), QLatin1String("14d 6:56:7"));
    QLocale::setDefault(saved);
}

TEST(NetworkTypeName, ExactCodesOnly) {
    // Codes are matched as text, not as numbers: " 19", "19 " and "019" find nothing although "19"
    // does. An unknown code gives an empty name.
    const struct { const char *code, *name; } cases[] = {
        {"0", "No Service"}, {"1", "GSM"}, {"9", "HSPA+"}, {"13", "1xRNet2name"},
        {"16", "3xRNet2name"}, {"19", "4G"}, {"20", ""}, {"21", "IS95A"}, {"36", "Hybrid EHRPD rev.B"},
        {"37", ""}, {"46", "DC HSPA+"}, {"61", "TD-SCDMA"}, {"65", "TD HSPA+"}, {"81", "802.16E"},
        {"101", "4G"}, {"1011", "4G+"}, {" 19", ""}, {"19 ", ""}, {"019", ""}, {"N/A", ""}, {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(NetworkTypeName(QLatin1String(c.code)), QLatin1String(c.name));
    }
    // Only "No Service" begins with "N" (the status readout relies on it).
    for (int code = 0; code <= 1100; ++code) {
        // Unknown codes pass too, since an empty name does not start with N. A new name beginning
        // with N would fail here.
        const QString name = NetworkTypeName(QString::number(code));
        EXPECT_EQ(name.startsWith(u'N'), code == 0) << code;
    }
}
