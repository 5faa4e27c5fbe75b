// The simulated device's band sets and how its radio follows a lock.
#include "sim/bands.h"
#include <QProcess>
#include <gtest/gtest.h>

using sim::BandSet;
using sim::Profile;

TEST(SimBands, RadioFollowsTheBandsInForce) {
    // Masks count from bit 0 for band 1: 40 is bit 6, band 7, and 80001 is bands 1 and 20. A mode
    // code is tried in pairs from the left, so "0302" falls back to 3G when LTE has no allowed
    // cell, and "0203" reaches LTE only after NetworkBand 300 has ruled out 3G.
    const struct {
        // What the radio had before the lock. It limits the result: a start on 3G does not reach
        // LTE in mode 03 but loses service.
        Profile start;
        BandSet set;
        const char *mode, *networkBand, *lteBand;
        Profile profile;
        int band;   // LTE band of the cell; 0: the start cell (band 3)
    } cases[] = {
        {Profile::Lte, BandSet::Standard, "00", "3FFFFFFF", "800C5", Profile::Lte, 0},
        {Profile::Lte, BandSet::Standard, "03", "3FFFFFFFFFFFFFFF", "80044", Profile::Lte, 0},
        {Profile::Lte, BandSet::Standard, "03", "3FFFFFFFFFFFFFFF", "40", Profile::Lte, 7},
        {Profile::Lte, BandSet::Standard, "0301", "", "80001", Profile::Lte, 1},   // first allowed cell
        {Profile::Lte, BandSet::Standard, "03", "3FFFFFFF", "80000", Profile::Lte, 20},
        {Profile::Lte, BandSet::Standard, "03", "3FFFFFFF", "8000000", Profile::NoService, 0},   // no B28 here
        {Profile::Lte, BandSet::Standard, "03", "3FFFFFFF", "80", Profile::NoService, 0},        // B8: no coverage
        {Profile::Lte, BandSet::Standard, "03", "3FFFFFFF", "80080", Profile::Lte, 20},         // B8 skipped
        {Profile::Lte, BandSet::Standard, "03", "3FFFFFFF", "", Profile::NoService, 0},
        {Profile::Lte, BandSet::Standard, "0302", "3FFFFFFF", "8000000", Profile::Umts, 0},
        {Profile::Lte, BandSet::Standard, "02", "3FFFFFFF", "800C5", Profile::Umts, 0},
        {Profile::Lte, BandSet::Standard, "0203", "3FFFFFFF", "800C5", Profile::Umts, 0},
        {Profile::Lte, BandSet::Standard, "0203", "300", "800C5", Profile::Lte, 0},
        {Profile::Lte, BandSet::Standard, "01", "3FFFFFFF", "800C5", Profile::Gsm, 0},
        {Profile::Lte, BandSet::Standard, "0201", "300", "800C5", Profile::Gsm, 0},
        {Profile::Lte, BandSet::Standard, "02", "300", "800C5", Profile::NoService, 0},
        {Profile::Lte, BandSet::Standard, "0407", "3FFFFFFF", "800C5", Profile::NoService, 0},   // no CDMA
        {Profile::Umts, BandSet::Standard, "00", "3FFFFFFF", "800C5", Profile::Umts, 0},
        {Profile::Umts, BandSet::Standard, "03", "3FFFFFFF", "800C5", Profile::NoService, 0},
        {Profile::Gsm, BandSet::Standard, "00", "3FFFFFFF", "800C5", Profile::Gsm, 0},
        {Profile::NoService, BandSet::Standard, "00", "3FFFFFFF", "800C5", Profile::NoService, 0},
        {Profile::Lte, BandSet::AllLte, "03", "3FFFFFFF", "7fffffffffffffff", Profile::Lte, 0},
        {Profile::Lte, BandSet::Shifted, "00", "1000000008400000", "40005", Profile::Lte, 0},
        {Profile::Lte, BandSet::Shifted, "03", "1000000008400000", "40000", Profile::Lte, 19},
        {Profile::Lte, BandSet::Shifted, "01", "3FFFFFFF", "40005", Profile::NoService, 0},   // no GSM
    };
    for (const auto &c : cases) {
        // The rows have no names, so the three request values identify the failing one.
        SCOPED_TRACE(std::string(c.mode) + " " + c.networkBand + " " + c.lteBand);
        const sim::bands::Radio r =
            sim::bands::follow(c.start, c.set, QLatin1String(c.mode), QLatin1String(c.networkBand),
                               QLatin1String(c.lteBand));
        // The casts let a mismatch print as plain numbers.
        EXPECT_EQ(int(r.profile), int(c.profile));
        // The cell pointer is null when the radio stays on its start cell, and the rows without
        // LTE service expect 0 as well.
        EXPECT_EQ(r.cell ? r.cell->band : 0, c.band);
    }
}

TEST(SimBands, BandSetsAndWhatALockLeavesInForce) {
    const auto &standard = sim::bands::equipment(BandSet::Standard);
    // The start cell comes first in the list. The table above relies on it where 0 stands for
    // staying on band 3.
    EXPECT_EQ(standard.cells.first().band, 3);
    EXPECT_STREQ(standard.networkBand, "3FFFFFFF");
    EXPECT_STREQ(standard.lteBand, "800C5");
    // This fifteen-digit lower-case value is the one ReadSupportedList reports as an unavailable
    // LTE list.
    EXPECT_TRUE(sim::bands::equipment(BandSet::AllLte).lteBandList.contains("<Value>7ffffffffffffff</Value>"));
    // One digit short on purpose: the reader has to restore the missing zero, giving
    // 1000000008400000.
    EXPECT_TRUE(sim::bands::equipment(BandSet::Shifted).bandList.contains("<Value>100000000840000</Value>"));
    // The release asks for every LTE band: the device switches on those it has.
    EXPECT_EQ(sim::bands::lteInForce(BandSet::Standard, 0x7fffffffffffffffULL).toStdString(), "800C5");
    EXPECT_EQ(sim::bands::lteInForce(BandSet::Standard, 0x80044).toStdString(), "80044");
    // Only bits the set owns survive. Of bands 3, 7 and 20 in 80044, the shifted set has band 3
    // alone, which leaves 4.
    EXPECT_EQ(sim::bands::lteInForce(BandSet::Shifted, 0x80044).toStdString(), "4");
    // When nothing is left the text is empty, not "0".
    EXPECT_EQ(sim::bands::lteInForce(BandSet::Standard, 0x8000000).toStdString(), "");

    bool ok = false;
    // The name is matched without regard to case or surrounding blanks. ok starts out false, so
    // the true expected below must have been written by the call.
    EXPECT_EQ(int(sim::bandSetFromName(QStringLiteral(" All-LTE"), &ok)), int(BandSet::AllLte));
    EXPECT_TRUE(ok);
    // A partial name is not accepted. The result is judged by ok alone, since the returned set
    // means nothing here.
    sim::bandSetFromName(QStringLiteral("lte"), &ok);
    EXPECT_FALSE(ok);
}

TEST(SimBands, CommandLineChoosesTheBandSet) {
    QProcess good;
    // Port 0 lets the system pick a free port, so parallel test runs do not collide.
    good.start(QStringLiteral(BRELIN_SIM_EXE), {QStringLiteral("--bands"), QStringLiteral("shifted"),
                                                QStringLiteral("--port"), QStringLiteral("0")});
    // The server keeps running, so the test waits for its first output and not for its end.
    ASSERT_TRUE(good.waitForReadyRead(10000));
    EXPECT_TRUE(good.readLine().startsWith("http://127.0.0.1:"));
    // The process has to be stopped and awaited before its QProcess object goes out of scope.
    good.kill();
    good.waitForFinished();

    // --help documents the cells a band survey finds and the serving delay.
    QProcess help;
    help.start(QStringLiteral(BRELIN_SIM_EXE), {QStringLiteral("--help")});
    ASSERT_TRUE(help.waitForFinished(10000));
    const QByteArray text = help.readAllStandardOutput();
    // The column spacing is part of the text searched for. The ranking is the one the scripted
    // device in the survey test gives for its covered bands.
    for (const char *part : {"B8     88    3590    no coverage", "Ranked by SINR: B1, B3, B20, B7", "--serve-delay"})
        EXPECT_TRUE(text.contains(part)) << part;

    QProcess bad;
    bad.start(QStringLiteral(BRELIN_SIM_EXE), {QStringLiteral("--bands"), QStringLiteral("everything")});
    // An unknown set must end the program by itself, with code 2 and the reason on standard error,
    // instead of starting a server with some default.
    ASSERT_TRUE(bad.waitForFinished(10000));
    EXPECT_EQ(bad.exitCode(), 2);
    EXPECT_TRUE(bad.readAllStandardError().contains("unknown band set"));
}
