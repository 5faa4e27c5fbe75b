// The monitoring readouts without a window: answers in, texts and decisions out.
#include "monitor/history.h"
#include "monitor/readouts.h"
#include <gtest/gtest.h>

using namespace monitor;

namespace {

// UTF-8 std::string lets GoogleTest print the compared texts readably and allows comparison with
// plain literals, Chinese ones included.
std::string s(const QString &t) { return t.toStdString(); }

// An answer document with the given elements (raw text between the tags).
QString doc(std::initializer_list<std::pair<const char *, const char *>> elements) {
    // Values go in unescaped, so a case can pass entities, nested tags or broken markup exactly as
    // a device would send them. The two-argument arg() substitutes both places in one pass, so a
    // percent sign inside a value is not taken for a placeholder.
    QString d = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<response>\r\n");
    for (const auto &[tag, value] : elements)
        d += QStringLiteral("<%1>%2</%1>\r\n").arg(QLatin1String(tag), QString::fromUtf8(value));
    return d + QStringLiteral("</response>\r\n");
}

// The model without special treatment in these tests. TR90-2 and MXC308 appear beside it where the
// model changes how a cell id or an RSSI of -113 is read.
const api::DeviceModel kModel{QStringLiteral("BRL-7S")};

// Several tests derive their variants by replacing exact substrings of this text, such as
// "-67dBm", "20MHz", "-10.5dB" and "DL:1650 UL:19650". A replace() that finds nothing changes
// nothing and reports nothing, so editing a value here means editing those tests as well.
QString lteSignal() {
    return doc({{"pci", "337"}, {"sc", ""}, {"cell_id", "1A2B3C4"}, {"rsrq", "-10.5dB"},
                {"rsrp", "-95dBm"}, {"rssi", "-67dBm"}, {"sinr", "12dB"}, {"rscp", ""},
                {"ecio", ""}, {"dlbandwidth", "20MHz"},
                {"txpower", "PPusch:7dBm PPucch:-2dBm PSrs:0dBm PPrach:-6dBm"},
                {"tdd", "SubframeAssign:2 SubframePatterns:7"},
                {"ul_mcs", "mcsUpCarrier1:24"},
                {"dl_mcs", "mcsDownCarrier1Code0:27 mcsDownCarrier1Code1:26 "},
                {"earfcn", "DL:1650 UL:19650"}, {"rrc_status", "1"}, {"tac", "21550"},
                {"band", "3"}, {"nei_cellid", "No1:120No2:87No3:301"}, {"plmn", "46001"}});
}

// There is no pci element: the PCI readout comes from sc, while rscp and ecio fill the RSRP and
// RSRQ bars. The area code is built from rac, 40960 + 5 = 40965, and the lac value does not appear
// in the expected readouts.
QString umtsSignal() {
    return doc({{"sc", "123"}, {"cell_id", "2558877"}, {"rssi", "-71dBm"}, {"rscp", "-85dBm"},
                {"ecio", "-7dB"}, {"txpower", "stxpwr:10dBm"}, {"earfcn", "DL:10700 UL:9750"},
                {"rac", "5"}, {"lac", "41394"}, {"band", "1"}, {"nei_cellid", "No1:211No2:98"},
                {"plmn", "46001"}});
}

// Band and neighbours are left out on purpose of the expected lists: the full refresh must then
// show N/A for both. Here lac is the area code that is shown, unlike in the 3G answer.
QString gsmSignal() {
    return doc({{"cell_id", "12345"}, {"rssi", "-75dBm"}, {"txpower", "stxpwr:24dBm"},
                {"earfcn", "DL:60 UL:60"}, {"lac", "9533"}, {"plmn", "46000"}});
}

Readout R(Field f, const char *text) { return {f, QString::fromUtf8(text)}; }

// Turns a list into field=text pairs for the failure message, so that a wrong order or a missing
// readout can be seen by field name.
std::string dump(const Readouts &r) {
    std::string out;
    for (const Readout &x : r) out += std::string(fieldName(x.field)) + "=" + s(x.text) + "; ";
    return out;
}

} // namespace

// ---- operator and technology

TEST(OperatorName, KeysAreCaseSensitiveAndTheLastKeyWins) {
    // Two keys in one name show which wins: "46000 CHN-CT" and "CHN-CT 46000" both give the CHN-CT
    // name. A name that matches no key is kept with its spaces removed, which is why the
    // mixed-case "China Mobile" becomes "ChinaMobile".
    const struct {
        const char *fullName, *shown;
    } cases[] = {
        {"CHINA MOBILE", "中国移动"},
        {"China Mobile", "ChinaMobile"},
        {"CHN-UNICOM", "中国联通"},
        {"CHINA UNICOM", "中国联通"},
        {"46000 CHN-CT", "中国电信"},
        {"CHN-CT 46000", "中国电信"},   // table order decides, not position in the text
        {"46011", "中国电信"},
        {"Vodafone DE", "VodafoneDE"},
        {"N/A", "N/A"},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fullName);
        EXPECT_EQ(s(OperatorName(QString::fromUtf8(c.fullName))), c.shown);
    }
}

// Rat is compared as exact text: "7" gives technology 4, but " 7" with a leading blank gives none.
// An unknown code leaves the technology unset instead of 0, since 0 is the code for no service
// elsewhere.
TEST(OperatorName, FromAnswerWithRatTable) {
    const struct {
        const char *rat;
        std::optional<short> type;
        const char *text;
    } cases[] = {{"7", 4, "4G"}, {"2", 3, "3G"}, {"0", 2, "2G"},
                 {"5", std::nullopt, ""}, {"", std::nullopt, ""}, {" 7", std::nullopt, ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rat);
        const OperatorReading op = ReadOperator(
            doc({{"State", "0"}, {"FullName", "CHINA MOBILE"}, {"Rat", c.rat}}));
        EXPECT_EQ(s(op.name), "中国移动");
        // ASSERT rather than EXPECT, because the lines below dereference the optional. A mismatch
        // ends the whole test, so later rows are not run.
        ASSERT_EQ(op.technology.has_value(), c.type.has_value());
        if (c.type) {
            EXPECT_EQ(*op.technology, *c.type);
            EXPECT_EQ(s(TechnologyName(*op.technology)), c.text);
        }
    }
    // Missing name and an empty (failed) answer.
    EXPECT_EQ(s(ReadOperator(doc({{"Rat", "7"}})).name), "N/A");
    EXPECT_EQ(s(ReadOperator(QString()).name), "N/A");
    EXPECT_FALSE(ReadOperator(QString()).technology);
}

// ---- traffic

TEST(Traffic, EightReadoutsInOrderWithTheRateUnit) {
    // The numbers are chosen to divide evenly in steps of 1024: 52428800 / 1048576 = 50MB and
    // 1572864 / 1048576 = 1.5MB/s. 3725 s is 1 h 2 min 5 s, shown without zero padding, and 90125
    // s is one day (86400 s) more.
    const QString answer = doc({{"CurrentConnectTime", "3725"}, {"CurrentUpload", "52428800"},
                                {"CurrentDownload", "734003200"},
                                {"CurrentDownloadRate", "1572864"},
                                {"CurrentUploadRate", "100"}, {"TotalUpload", "3221225472"},
                                {"TotalDownload", "1536"}, {"TotalConnectTime", "90125"}});
    const Readouts bytes = TrafficReadouts(ReadTraffic(answer), QStringLiteral("0"));
    const Readouts expected{R(Field::lblTotalUL, "3GB"),       R(Field::lblTotalDL, "1.5KB"),
                            R(Field::lblCurrentUL, "50MB"),    R(Field::lblCurrentDL, "700MB"),
                            R(Field::lblDLRate, "1.5MB/s"),    R(Field::lblULRate, "100 B/s"),
                            R(Field::lblTotalTime, "1d 1:2:5"), R(Field::lblCurrentTime, "1:2:5")};
    EXPECT_EQ(bytes, expected) << dump(bytes);

    // The factor 8 is applied before the unit is chosen, and the steps stay at 1024: 1572864 * 8 =
    // 12582912, which is 12 * 1048576, so 12Mbps. The slow rate gives 100 * 8 = 800 and stays
    // below the first step.
    const Readouts bits = TrafficReadouts(ReadTraffic(answer), QStringLiteral("1"));
    EXPECT_EQ(s(*lastText(bits, Field::lblDLRate)), "12Mbps");
    EXPECT_EQ(s(*lastText(bits, Field::lblULRate)), "800 bps");
    // Any number other than 0 means bits; a tag that is not a number means bytes.
    EXPECT_EQ(s(*lastText(TrafficReadouts(ReadTraffic(answer), QStringLiteral("2")), Field::lblDLRate)), "12Mbps");
    EXPECT_EQ(s(*lastText(TrafficReadouts(ReadTraffic(answer), QString()), Field::lblDLRate)), "1.5MB/s");
}

TEST(Traffic, ValuesThatAreNotNumbersShowNA) {
    // One kind of bad input per counter, with CurrentUploadRate left out altogether. One bad value
    // must not spoil its neighbours: 2048 still reads as 2KB, and 1099511627776, which is 2^40,
    // needs more than 32 bits and still reads as 1TB. Times are held to a narrower range than byte
    // counts.
    const QString answer = doc({{"CurrentConnectTime", "12.5"}, {"CurrentUpload", "lots"},
                                {"CurrentDownload", "  2048"}, {"CurrentDownloadRate", "inf"},
                                {"TotalUpload", ""}, {"TotalDownload", "1099511627776"},
                                {"TotalConnectTime", "99999999999"}});
    const Readouts r = TrafficReadouts(ReadTraffic(answer), QStringLiteral("0"));
    EXPECT_EQ(s(*lastText(r, Field::lblCurrentTime)), "N/A");   // not a 32-bit integer
    EXPECT_EQ(s(*lastText(r, Field::lblTotalTime)), "N/A");     // beyond 32 bits
    EXPECT_EQ(s(*lastText(r, Field::lblCurrentUL)), "N/A");
    EXPECT_EQ(s(*lastText(r, Field::lblCurrentDL)), "2KB");     // blanks around a number are read
    EXPECT_EQ(s(*lastText(r, Field::lblDLRate)), "N/A");
    EXPECT_EQ(s(*lastText(r, Field::lblULRate)), "N/A");        // missing
    EXPECT_EQ(s(*lastText(r, Field::lblTotalUL)), "N/A");       // empty element
    EXPECT_EQ(s(*lastText(r, Field::lblTotalDL)), "1TB");       // a router's total passes 1 TiB

    // A negative time is out of range, never shown as a wrapped-around value.
    const Readouts negative = TrafficReadouts(ReadTraffic(doc({{"CurrentConnectTime", "-5"}})), QStringLiteral("0"));
    EXPECT_EQ(s(*lastText(negative, Field::lblCurrentTime)), "N/A");
}

// ---- status

TEST(Status, BatteryAndChargeSymbol) {
    // Without a battery percentage the reading counts as charging, even for a failed request. The
    // usbup row hides the tag inside another element, so the match is on the raw text, not on the
    // document's structure. Status "10" guards against matching "1" as a prefix.
    const struct {
        const char *name;
        QString answer;
        bool known;
        const char *val;
        bool charge;
    } cases[] = {
        {"battery, not charging", doc({{"BatteryStatus", "0"}, {"BatteryPercent", "80"}, {"usbup", "0"}}),
         true, "80", false},
        {"usbup anywhere", doc({{"BatteryStatus", "0"}, {"BatteryPercent", "80"}, {"x", "<usbup>1"}}),
         true, "80", true},
        {"charging status", doc({{"BatteryStatus", "1"}, {"BatteryPercent", "55"}}), true, "55", true},
        {"status other than 1", doc({{"BatteryStatus", "10"}, {"BatteryPercent", "55"}}), true, "55", false},
        {"no battery", doc({{"BatteryStatus", "0"}}), false, "", true},
        {"failed request", QString(), false, "", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const StatusReading st = ReadStatus(c.answer);
        EXPECT_EQ(st.batteryReported, c.known);
        // The val column of rows without a battery is a filler and is not compared.
        if (c.known) {
            EXPECT_EQ(s(st.batteryText), c.val);
        }
        EXPECT_EQ(st.charging, c.charge);
    }
}

// Missing and zero differ: CurrentNetworkType "0" means "No Service" and sets noService, while a
// missing type gives an empty name and leaves the flag off. Likewise an icon of 0 is a real level,
// but an empty, non-numeric or oversized one (70000 exceeds 32767) is unset.
TEST(Status, NetworkTypeDnsAndSignalIcon) {
    const struct {
        const char *name;
        QString answer;
        const char *typeName;
        bool noService, fourGPlus;
        std::optional<short> icon;
        const char *dns1;
    } cases[] = {
        {"LTE", doc({{"SignalIcon", "4"}, {"CurrentNetworkType", "19"}, {"PrimaryDns", "10.53.0.1"},
                     {"CurrentNetworkTypeEx", "101"}}),
         "4G", false, false, 4, "10.53.0.1"},
        {"LTE-A", doc({{"SignalIcon", "5"}, {"CurrentNetworkType", "19"},
                       {"CurrentNetworkTypeEx", "1011"}}),
         "4G", false, true, 5, "N/A"},
        {"no service", doc({{"SignalIcon", "0"}, {"CurrentNetworkType", "0"}}), "No Service", true,
         false, 0, "N/A"},
        {"type missing", doc({{"SignalIcon", ""}, {"PrimaryDns", ""}}), "", false, false,
         std::nullopt, "N/A"},
        {"icon not a number", doc({{"SignalIcon", "four"}, {"CurrentNetworkType", "9"}}), "HSPA+",
         false, false, std::nullopt, "N/A"},
        {"icon beyond 16 bits", doc({{"SignalIcon", "70000"}}), "", false, false, std::nullopt, "N/A"},
        {"error document", QStringLiteral("N/A"), "", false, false, std::nullopt, "N/A"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const StatusReading st = ReadStatus(c.answer);
        EXPECT_EQ(s(st.networkTypeName), c.typeName);
        EXPECT_EQ(st.noService, c.noService);
        // The extended type decides this flag, as both rows have CurrentNetworkType 19: 1011 sets
        // it, and 101, which is the beginning of the same digits, does not.
        EXPECT_EQ(st.fourGPlus, c.fourGPlus);
        EXPECT_EQ(st.signalIconLevel, c.icon);
        EXPECT_EQ(s(st.dns1), c.dns1);
    }
}

// ---- signal pieces

TEST(CellId, Normalisation) {
    // The same text "1234" is run with both models: 0x1234 = 4660 here, decimal 1234 with kModel.
    const api::DeviceModel tr90{QStringLiteral("TR90-2")};
    const struct {
        const char *id;
        api::DeviceModel model;
        const char *normalised;
    } cases[] = {
        {"1A2B3C4", kModel, "27440068"},   // hexadecimal, 32-bit
        {"1234", tr90, "4660"},              // TR90 ids are always hexadecimal
        {"1234", kModel, "1234"},
        {"FFFF", kModel, "65535"},         // 16-bit -1, then +65536
        {"-1", kModel, "65535"},
        {"0", kModel, "0"},
        {"012345", kModel, "74565"},       // leading zero: hexadecimal
        {"2558877", kModel, "2558877"},
        {"FFFFFFF0", kModel, "65520"},     // 32-bit -16, then +65536
        {"8000000A", kModel, "N/A"},       // still negative after +65536: out of range
        {"-100000", kModel, "N/A"},
        {"0000FFFF", kModel, "65535"},
        {"zz", kModel, "0"},               // no hexadecimal digits
        {"1A2B3C4D5", kModel, "N/A"},      // more than eight hexadecimal digits
        {"99999999999999999999", kModel, "N/A"},   // decimal beyond 64 bits
        {"N/A", kModel, "N/A"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Text that is hexadecimal by its letters or its leading zero is read as a signed number,
        // and a negative result gets 65536 added once. FFFF is -1 and becomes 65535, and FFFFFFF0
        // is -16 and becomes 65520. -100000 becomes -34464, still below zero, hence N/A.
        EXPECT_EQ(s(NormaliseCellId(QString::fromLatin1(c.id), c.model)), c.normalised);
    }
}

// The divisor separates the two parts, quotient before the slash and remainder after it. LTE uses
// 256: 27440068 = 107187 * 256 + 196. 3G uses 65536: 2558877 = 39 * 65536 + 2973.
TEST(CellId, SplitForLteAnd3G) {
    EXPECT_EQ(s(SplitCellId(QStringLiteral("27440068"), 256)), "107187/196");
    EXPECT_EQ(s(SplitCellId(QStringLiteral("2558877"), 65536)), "39/2973");
    EXPECT_EQ(s(SplitCellId(QStringLiteral("0"), 256)), "0/0");
    EXPECT_EQ(s(SplitCellId(QStringLiteral("-100000"), 256)), "-390/-160");   // towards zero
    EXPECT_EQ(s(SplitCellId(QStringLiteral("N/A"), 256)), "N/A");
    EXPECT_EQ(s(SplitCellId(QStringLiteral("4294967296"), 256)), "N/A");      // beyond 32 bits
}

TEST(SignalPieces, NeighboursTddRrcBand) {
    // The marker's number may have two digits, so "No1" must not be cut out of "No10" or "No12".
    // The result follows the order of the text, not of the numbers: No12:7No1:8 gives 7,8.
    EXPECT_EQ(s(NeighbourList(QStringLiteral("No1:120No2:87No3:301"))), "120,87,301");
    EXPECT_EQ(s(NeighbourList(QStringLiteral("No10:5No11:6"))), "5,6");
    EXPECT_EQ(s(NeighbourList(QStringLiteral("No12:7No1:8"))), "7,8");
    EXPECT_EQ(s(NeighbourList(QStringLiteral("N/A"))), "N/A");

    // Takes the answer with its tags, not the bare value. Both numbers are required: with the
    // second one missing the whole text is N/A, not a half-filled one.
    EXPECT_EQ(s(TddText(QStringLiteral("<tdd>SubframeAssign:2 SubframePatterns:7</tdd>"))), "sa2  ssp7");
    EXPECT_EQ(s(TddText(QStringLiteral("<tdd></tdd>"))), "N/A");
    EXPECT_EQ(s(TddText(QStringLiteral("<tdd>SubframeAssign:2 SubframePatterns:</tdd>"))), "N/A");

    // Three outcomes must stay apart: a known state, N/A for an empty element, and no value for a
    // missing element or an unknown code. With no value the signal step emits no lblRRC readout,
    // which EdgeAnswers checks.
    const struct {
        const char *answer;
        std::optional<QString> state;
    } rrc[] = {{"<rrc_status>1</rrc_status>", QStringLiteral("Connected")},
               {"<rrc_status>0</rrc_status>", QStringLiteral("Idle")},
               {"<rrc_status></rrc_status>", QStringLiteral("N/A")},
               {"<rrc_status>2</rrc_status>", std::nullopt},
               {"", std::nullopt}};
    for (const auto &c : rrc) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(RrcState(QString::fromLatin1(c.answer)), c.state);
    }

    // A plain number gets the prefix B, while a name such as N78 passes unchanged. The rejected
    // rows include texts that a floating-point parser would accept (inf, NaN, 1e309) and 2^63, one
    // more than a signed 64-bit integer holds.
    const struct {
        const char *band, *shown;
    } bands[] = {{"3", "B3"}, {"N78", "N78"}, {"N/A", "N/A"}, {"41", "B41"},
                 // Device text that is no band number names no band.
                 {"inf", "N/A"}, {"NaN", "N/A"}, {"-1", "N/A"}, {"1e309", "N/A"},
                 {"9223372036854775808", "N/A"}, {"3<b>", "N/A"}, {"", "N/A"}};
    for (const auto &b : bands) {
        SCOPED_TRACE(b.band);
        EXPECT_EQ(s(BandText(QString::fromLatin1(b.band))), b.shown);
    }
}

// The offsets equal 10 * log10 of LTE's resource block count, rounded: 20 MHz has 100 blocks and
// gives 20, 15 MHz has 75 blocks and gives 18.75, so 19. A bandwidth outside the table keeps its
// text and gets 0, which callers take as "cannot derive".
TEST(SignalPieces, BandwidthTextOffsetAndDerivedRssi) {
    const struct {
        const char *bw, *text;
        int offset;
    } cases[] = {{"20MHz", "20 MHz", 20}, {"15MHz", "15 MHz", 19}, {"10MHz", "10 MHz", 17},
                 {"5MHz", "5 MHz", 14},   {"3000KHz", "3 MHz", 12}, {"1400KHz", "1.4 MHz", 8},
                 {"200KHz", "200KHz", 0}, {"N/A", "N/A", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bw);
        EXPECT_EQ(s(BandwidthText(QString::fromLatin1(c.bw))), c.text);
        EXPECT_EQ(BandwidthOffset(QString::fromLatin1(c.bw)), c.offset);
    }
    // RSRP + offset - RSRQ, when the offset is not 0 and both are numbers; else the reported one.
    const auto derived = [](const char *rsrp, const char *rsrq, const char *bw) {
        // The reported RSSI is fixed at -67, a value none of the derived sums reaches, so the
        // result tells which of the two sources was used.
        const QString a = QStringLiteral("<rsrp>%1dBm</rsrp><rsrq>%2dB</rsrq><dlbandwidth>%3</dlbandwidth>"
                                         "<rssi>-67dBm</rssi>")
                              .arg(QLatin1String(rsrp), QLatin1String(rsrq), QLatin1String(bw));
        return ReadSignal(a, 4, api::DeviceModel{}).rssi;
    };
    // -95 + 20 - (-10.5) = -64.5, which a binary floating-point number holds exactly, so plain
    // equality is enough.
    EXPECT_EQ(derived("-95", "-10.5", "20MHz"), -64.5);
    EXPECT_EQ(derived("-95", "-10.5", "200KHz"), -67.0);
    EXPECT_EQ(derived("-95", "Unknown", "20MHz"), -67.0);
    EXPECT_EQ(derived("N/A", "-10", "20MHz"), -67.0);
}

TEST(SignalPieces, RssiFrequenciesRoutingArea) {
    const api::DeviceModel mxc{QStringLiteral("MXC308")};
    // On this model exactly -113 is treated as no measurement; -90 passes as usual, and other
    // models keep -113.
    EXPECT_EQ(s(ReportedRssi(QStringLiteral("-113dBm"), mxc)), "N/A");
    EXPECT_EQ(s(ReportedRssi(QStringLiteral("-113dBm"), kModel)), "-113");
    EXPECT_EQ(s(ReportedRssi(QStringLiteral("-90dBm"), mxc)), "-90");

    // Both lie in LTE band 3: 1805 + 0.1 * (1650 - 1200) = 1850.0 down and 1710 + 0.1 * (19650 -
    // 19200) = 1755.0 up. A valid number found in no row gives 0.0MHz, whereas text that is no
    // number, or does not fit, gives N/A.
    EXPECT_EQ(s(DownlinkFrequencyText(QStringLiteral("1650"))), "1850.0MHz");
    EXPECT_EQ(s(UplinkFrequencyText(QStringLiteral("19650"))), "1755.0MHz");
    EXPECT_EQ(s(DownlinkFrequencyText(QStringLiteral("99999"))), "0.0MHz");
    EXPECT_EQ(s(DownlinkFrequencyText(QStringLiteral("N/A"))), "N/A");
    EXPECT_EQ(s(DownlinkFrequencyText(QStringLiteral("16x"))), "N/A");
    EXPECT_EQ(s(DownlinkFrequencyText(QStringLiteral("99999999999"))), "N/A");

    // The leading digits are added to 40960, and text without them counts as 0. So "12ab" gives
    // 40972, and N/A gives 40960 itself, not N/A.
    EXPECT_EQ(s(RoutingAreaText(QStringLiteral("N/A"))), "40960");
    EXPECT_EQ(s(RoutingAreaText(QStringLiteral("5"))), "40965");
    EXPECT_EQ(s(RoutingAreaText(QStringLiteral("12ab"))), "40972");
}

// The markers come escaped once (&gt;=) or twice (&amp;gt;=), and doc() passes both through as
// written. Cleaning has to run before the values are taken out, so that the numbers are left bare
// once their units are removed.
TEST(SignalPieces, ComparisonMarkersAreDeleted) {
    const QString a = doc({{"rsrp", "&gt;=-44dBm"}, {"sinr", "&amp;gt;=30dB"}, {"rsrq", "&amp;lt;=-20dB"}});
    const SignalValues v = SignalValuesOf(CleanSignalAnswer(a));
    EXPECT_EQ(s(v.rsrp), "-44");
    EXPECT_EQ(s(v.sinr), "30");
    EXPECT_EQ(s(v.rsrq), "-20");
}

// ---- the signal step of the full refresh

TEST(SignalStep, LteInOrder) {
    const Readouts r = SignalReadouts(ReadSignal(lteSignal(), 4, kModel));
    const Readouts expected{
        R(Field::lblARFCN, "1650"),    R(Field::lblDLFreq, "1850.0MHz"), R(Field::lblULFreq, "1755.0MHz"),
        R(Field::lblBW, "20 MHz"),     R(Field::barRSSI, "-67"),         R(Field::lblPLMN, "46001"),
        R(Field::lblCI, "107187/196"), R(Field::lblTAC, "21550"),        R(Field::lblTDD, "sa2  ssp7"),
        R(Field::lblRRC, "Connected"), R(Field::lblPCI, "337"),          R(Field::barULMCS, "24"),
        R(Field::barDLMCS, "27"),      R(Field::barDLMCS2, "26"),        R(Field::barSINR, "12"),
        R(Field::barRSRQ, "-10.5"),    R(Field::barRSRP, "-95"),         R(Field::barPUSCH, "7"),
        R(Field::barPUCCH, "-2"),      R(Field::barRSSI, "-64.5"),       R(Field::lblBand, "B3"),
        R(Field::lblNei, "120,87,301"),
    };
    // The order matters as much as the texts. barRSSI occurs twice: the reported -67 first, then
    // the derived -64.5 once RSRP and RSRQ are out, so the later one is what stays on the bar.
    EXPECT_EQ(r, expected) << dump(r);
}

// Frequencies follow each technology's own numbering. For 3G the channel is divided by 5: 10700
// gives 2140.0MHz. For GSM 900 channel 60 gives 935 + 0.2 * 60 = 947.0MHz down and 45 MHz less up.
// Neither list has a second, derived barRSSI.
TEST(SignalStep, UmtsAndGsm) {
    const Readouts umts = SignalReadouts(ReadSignal(umtsSignal(), 3, kModel));
    const Readouts expected3{
        R(Field::lblARFCN, "10700"), R(Field::lblDLFreq, "2140.0MHz"), R(Field::lblULFreq, "1950.0MHz"),
        R(Field::lblBW, "N/A"),      R(Field::barRSSI, "-71"),      R(Field::lblPLMN, "46001"),
        R(Field::lblCI, "39/2973"),  R(Field::lblTAC, "40965"),     R(Field::barRSRP, "-85"),
        R(Field::lblPCI, "123"),     R(Field::barRSRQ, "-7"),       R(Field::barPUSCH, "10"),
        R(Field::lblBand, "B1"),     R(Field::lblNei, "211,98"),
    };
    EXPECT_EQ(umts, expected3) << dump(umts);

    const Readouts gsm = SignalReadouts(ReadSignal(gsmSignal(), 2, kModel));
    const Readouts expected2{
        R(Field::lblARFCN, "60"),  R(Field::lblDLFreq, "947.0MHz"),  R(Field::lblULFreq, "902.0MHz"),
        R(Field::lblBW, "N/A"),    R(Field::barRSSI, "-75"),         R(Field::lblPLMN, "46000"),
        R(Field::lblCI, "12345"),  R(Field::lblTAC, "9533"),         R(Field::barPUSCH, "24"),
        R(Field::lblBand, "N/A"),  R(Field::lblNei, "N/A"),
    };
    EXPECT_EQ(gsm, expected2) << dump(gsm);
}

TEST(SignalStep, ChannelNumbersAreReadForTheTechnology) {
    const struct {
        short type;
        const char *earfcn, *band, *plmn, *down, *up;
    } cases[] = {
        {3, "DL:10700 UL:9750", "1", "46001", "2140.0MHz", "1950.0MHz"},
        {3, "DL:412 UL:12", "2", "310410", "1932.5MHz", "1852.5MHz"},   // additional channels
        {3, "DL:10561 UL:9611", "1", "46001", "N/A", "N/A"},            // in no band
        {3, "DL:38950 UL:19650", "3", "46001", "N/A", "N/A"},           // LTE numbers
        {2, "DL:600 UL:600", "", "46000", "1822.8MHz", "1727.8MHz"},    // DCS 1800
        {2, "DL:600 UL:600", "", "310260", "1947.8MHz", "1867.8MHz"},   // PCS 1900
        {2, "DL:600 UL:600", "PCS1900", "46000", "1947.8MHz", "1867.8MHz"},
        {2, "DL:2000 UL:2000", "", "46000", "N/A", "N/A"},
        {2, "DL:x UL:", "", "46000", "N/A", "N/A"},
        // LTE and any other code read EARFCNs, with the table's 0 for a number in no row.
        {4, "DL:10700 UL:9750", "1", "46001", "0.0MHz", "0.0MHz"},
        {5, "DL:1650 UL:19650", "3", "46001", "1850.0MHz", "1755.0MHz"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.earfcn << " " << c.plmn);
        const QString a = doc({{"earfcn", c.earfcn}, {"band", c.band}, {"plmn", c.plmn}});
        const Readouts r = SignalReadouts(ReadSignal(a, c.type, kModel));
        EXPECT_EQ(s(*lastText(r, Field::lblDLFreq)), c.down);
        EXPECT_EQ(s(*lastText(r, Field::lblULFreq)), c.up);
    }
}

TEST(SignalStep, NoServiceClearsButStillDrawsBandAndNeighbours) {
    const Readouts r = SignalReadouts(ReadSignal(lteSignal(), 0, kModel));
    // Stops here on a short list, since the lines below index from its end and would go below
    // zero.
    ASSERT_GE(r.size(), 3);
    // The place of SetNA is the point: it has to come after the common readouts and before band
    // and neighbours, or those two would be cleared again.
    EXPECT_EQ(r[r.size() - 3].field, Field::SetNA);
    EXPECT_EQ(r[r.size() - 2], R(Field::lblBand, "B3"));
    EXPECT_EQ(r[r.size() - 1], R(Field::lblNei, "120,87,301"));
    EXPECT_FALSE(lastText(r, Field::lblCI));
    // Any other code: neither SetNA nor technology readouts.
    const Readouts other = SignalReadouts(ReadSignal(lteSignal(), 5, kModel));
    EXPECT_FALSE(lastText(other, Field::SetNA));
    EXPECT_FALSE(lastText(other, Field::lblCI));
    // The eight are the six common ones (channel, two frequencies, bandwidth, reported RSSI, PLMN)
    // plus band and neighbours.
    EXPECT_EQ(other.size(), 8);
}

TEST(SignalStep, EdgeAnswers) {
    // Failed request, error document: every value N/A, no RRC, 3G area code 40960.
    for (const QString &answer : {QString(), QStringLiteral("N/A")}) {
        // The null string and the "N/A" document must end in the same readouts. The list still
        // contains its fields with N/A as text, so old values are overwritten instead of left
        // standing; lblRRC is the exception checked first.
        SCOPED_TRACE(s(answer));
        const Readouts lte = SignalReadouts(ReadSignal(answer, 4, kModel));
        EXPECT_FALSE(lastText(lte, Field::lblRRC));
        EXPECT_EQ(s(*lastText(lte, Field::lblCI)), "N/A");
        EXPECT_EQ(s(*lastText(lte, Field::barRSSI)), "N/A");
        EXPECT_EQ(s(*lastText(lte, Field::lblDLFreq)), "N/A");
        EXPECT_EQ(s(*lastText(SignalReadouts(ReadSignal(answer, 3, kModel)), Field::lblTAC)), "40960");
        EXPECT_EQ(s(*lastText(SignalReadouts(ReadSignal(answer, 3, kModel)), Field::lblCI)), "N/A");
        EXPECT_EQ(s(*lastText(SignalReadouts(ReadSignal(answer, 2, kModel)), Field::lblCI)), "N/A");
    }
    // An earfcn without "DL:".
    QString noDl = lteSignal();
    // Downlink and uplink are looked up separately by their own prefix, so losing "DL:" leaves the
    // uplink frequency intact.
    noDl.replace(QStringLiteral("DL:1650 UL:19650"), QStringLiteral("1650 UL:19650"));
    const Readouts r = SignalReadouts(ReadSignal(noDl, 4, kModel));
    EXPECT_EQ(s(*lastText(r, Field::lblARFCN)), "N/A");
    EXPECT_EQ(s(*lastText(r, Field::lblDLFreq)), "N/A");
    EXPECT_EQ(s(*lastText(r, Field::lblULFreq)), "1755.0MHz");
    // MXC308: the reported -113 is N/A; other bandwidths keep the reported RSSI.
    QString weak = lteSignal();
    // The bandwidth has to change too. With 20MHz the RSSI would be derived as -64.5 and placed
    // last, and lastText would return that instead of the reported value under test.
    weak.replace(QStringLiteral("-67dBm"), QStringLiteral("-113dBm"))
        .replace(QStringLiteral("20MHz"), QStringLiteral("200KHz"));
    EXPECT_EQ(s(*lastText(SignalReadouts(ReadSignal(weak, 4, api::DeviceModel{QStringLiteral("MXC308")})), Field::barRSSI)), "N/A");
    EXPECT_EQ(s(*lastText(SignalReadouts(ReadSignal(weak, 4, kModel)), Field::barRSSI)), "-113");
    // A channel number that is not a number.
    QString bad = lteSignal();
    bad.replace(QStringLiteral("DL:1650 UL:19650"), QStringLiteral("DL:16x0 UL:ab"));
    const Readouts b = SignalReadouts(ReadSignal(bad, 4, kModel));
    // The channel label shows the device's text as it came, while the frequencies need a number
    // and fall back to N/A.
    EXPECT_EQ(s(*lastText(b, Field::lblARFCN)), "16x0");
    EXPECT_EQ(s(*lastText(b, Field::lblDLFreq)), "N/A");
    EXPECT_EQ(s(*lastText(b, Field::lblULFreq)), "N/A");
}

// ---- the tick's signal part

TEST(TickSignal, LteDifferences) {
    QString a = lteSignal();
    a.replace(QStringLiteral("-10.5dB"), QStringLiteral("Unknown"));
    // Removing the whole element, not just its text, makes the tick leave out lblCI. The Unknown
    // RSRQ prevents deriving an RSSI, and since the 20 MHz offset is not 0 the reported -67 is not
    // used in its place either.
    a.replace(QStringLiteral("<cell_id>1A2B3C4</cell_id>"), QString());
    const Readouts head = TickSignalHead(ReadSignal(a, 4, kModel));
    // PLMN and band form a list of their own, so they do not turn up again in the body checked
    // below.
    EXPECT_EQ(head, (Readouts{R(Field::lblPLMN, "46001"), R(Field::lblBand, "B3")}));

    const Readouts r = TickSignalBody(ReadSignal(a, 4, kModel));
    const Readouts expected{
        R(Field::lblARFCN, "1650"), R(Field::lblTAC, "21550"),  R(Field::lblPCI, "337"),
        R(Field::barULMCS, "24"),   R(Field::barDLMCS, "27"),   R(Field::barDLMCS2, "26"),
        R(Field::barSINR, "12"),    R(Field::barRSRQ, "N/A"),   R(Field::barRSRP, "-95"),
        R(Field::barPUSCH, "7"),    R(Field::barPUCCH, "-2"),   R(Field::lblRRC, "Connected"),
    };
    EXPECT_EQ(r, expected) << dump(r);   // no lblCI, no derived RSSI, no frequencies/TDD/BW

    // With every value: the split id first, the derived RSSI before the RRC state.
    const Readouts full = TickSignalBody(ReadSignal(lteSignal(), 4, kModel));
    EXPECT_EQ(full.first(), R(Field::lblCI, "107187/196"));
    // The last place belongs to lblRRC, hence the index two from the end.
    EXPECT_EQ(full[full.size() - 2], R(Field::barRSSI, "-64.5"));
    // Offset 0: the reported RSSI, unless it is N/A.
    QString narrow = lteSignal();
    narrow.replace(QStringLiteral("20MHz"), QStringLiteral("200KHz"));
    EXPECT_EQ(s(*lastText(TickSignalBody(ReadSignal(narrow, 4, kModel)), Field::barRSSI)), "-67");
    narrow.replace(QStringLiteral("-67dBm"), QStringLiteral("-113dBm"));
    const Readouts mxc = TickSignalBody(ReadSignal(narrow, 4, api::DeviceModel{QStringLiteral("MXC308")}));
    EXPECT_EQ(mxc.first(), R(Field::barRSSI, "N/A"));   // at once
    // The early N/A must be the sole barRSSI readout: the later step for offset 0 skips a reported
    // value that is N/A, so it is not sent twice.
    EXPECT_EQ(std::count_if(mxc.begin(), mxc.end(), [](const Readout &x) { return x.field == Field::barRSSI; }), 1);
}

// A tick has its own order, not a shortened copy of the full refresh: the cell id comes first, and
// RSSI stands before the area code in 3G but after it in GSM. Frequencies, bandwidth and
// neighbours are absent from both lists.
TEST(TickSignal, UmtsGsmAndNoService) {
    const Readouts umts = TickSignalBody(ReadSignal(umtsSignal(), 3, kModel));
    const Readouts expected3{R(Field::lblCI, "39/2973"), R(Field::barRSSI, "-71"),
                             R(Field::lblTAC, "40965"),  R(Field::lblPCI, "123"),
                             R(Field::barRSRP, "-85"),   R(Field::barRSRQ, "-7"),
                             R(Field::barPUSCH, "10")};
    EXPECT_EQ(umts, expected3) << dump(umts);
    const Readouts gsm = TickSignalBody(ReadSignal(gsmSignal(), 2, kModel));
    const Readouts expected2{R(Field::lblCI, "12345"), R(Field::lblTAC, "9533"),
                             R(Field::barRSSI, "-75"), R(Field::barPUSCH, "24")};
    EXPECT_EQ(gsm, expected2) << dump(gsm);
    EXPECT_TRUE(TickSignalBody(ReadSignal(lteSignal(), 0, kModel)).isEmpty());   // no SetNA in a tick
    // An error document still gives a cell id readout of N/A in 3G, so the label does not keep the
    // previous cell.
    EXPECT_EQ(s(*lastText(TickSignalBody(ReadSignal(QStringLiteral("N/A"), 3, kModel)), Field::lblCI)), "N/A");
}

// ---- signal icon

TEST(SignalIcon, WorstRankOrTheDevicesIcon) {
    // Rank 6 marks a bar without a measurement. It is above the ranks of real readings in these
    // rows, so taking the lowest rank ignores such bars as soon as one bar has a value.
    const BarState na{QStringLiteral("N/A"), 6};
    const struct {
        const char *name;
        std::array<BarState, 4> bars;
        short icon;
        int level;
    } cases[] = {
        {"all N/A, icon 3", {na, na, na, na}, 3, 2},
        {"all N/A, icon 0", {na, na, na, na}, 0, 0},
        {"all N/A, icon 5", {na, na, na, na}, 5, 4},
        {"one Unknown", {{{QStringLiteral("Unknown"), 6}, na, na, na}}, 3, 6},
        {"worst wins", {{{QStringLiteral("-95"), 2}, {QStringLiteral("-10"), 3},
                         {QStringLiteral("-64"), 4}, {QStringLiteral("12"), 1}}}, 4, 1},
        {"red", {{{QStringLiteral("-130"), 0}, na, na, na}}, 4, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // With four N/A bars the device's icon is used, less one but not below 0: 3 gives 2, 0
        // stays 0. Otherwise the lowest rank wins and the icon is ignored: ranks 2, 3, 4, 1 give 1
        // although icon 4 would give 3. "Unknown" is not N/A, so that row takes the rank path and
        // ends at 6.
        EXPECT_EQ(SignalIconLevelFor(c.bars, c.icon), c.level);
    }
}
