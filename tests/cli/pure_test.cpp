// The pure parts of brelin-cli: names of modes and bands, escaping, records, arguments.
#include "cli/args.h"
#include "cli/bandnames.h"
#include "cli/output.h"
#include "cli/readings.h"
#include "support/testing.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace cli;

namespace {
// The lines of aligned text output: label, then two or more blanks, then the text.
QMap<QString, QString> textLines(const QByteArray &text) {
    QMap<QString, QString> out;
    // The label group is lazy and ends at the first run of two blanks, so a label with a single
    // blank inside, such as "DL Freq", stays whole.
    static const QRegularExpression line(QStringLiteral("^(.*?)  +(.*)$"));
    // Skipping empty parts drops the piece after the closing newline, which would otherwise fail
    // the match below.
    for (const QString &l : QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = line.match(l);
        EXPECT_TRUE(m.hasMatch()) << l.toStdString();
        // A line that did not match lands here with an empty label, and a repeated label keeps its
        // last text.
        out.insert(m.captured(1), m.captured(2));
    }
    return out;
}
} // namespace

TEST(CliNames, ModesAndBands) {
    // An option of -1 stands for a text that modeFor refuses; the refusal itself is an empty
    // optional.
    struct ModeCase { const char *text; int option; };
    for (const ModeCase &m : std::initializer_list<ModeCase>{
             {"auto", 0}, {"gsm", 1}, {"2G", 1}, {"3g", 2}, {"lte", 3}, {"4G", 3}, {"LTE->3G", 6},
             {"lte-3g", 6}, {"4g-3g", 6}, {"3G->GSM", 4}, {"3g-4g", 8}, {"3g-lte", 8}, {"EV-DO->1x", 7},
             {"0302", 6}, {"00", 0}, {"5g", -1}, {"", -1}, {"03 ", 3}}) {
        const auto got = modeFor(QString::fromUtf8(m.text));
        EXPECT_EQ(got.value_or(-1), m.option) << m.text;
        if (got) {
            // Several spellings share one option ("2G" and "gsm" are both 1), so the round trip
            // compares options, not texts.
            EXPECT_EQ(modeFor(modeName(*got)), got) << "the listed name reads back";
        }
    }

    // `group` is true when one name covers several bits, as gsm900 does with 8 and 9. A refused
    // item gives no bits and no group.
    struct BandCase { const char *item; QList<int> bits; bool group; };
    for (const BandCase &b : std::initializer_list<BandCase>{
             {"gsm900", {8, 9}, true}, {"dcs1800", {7}, false}, {"GSM1800", {7}, false}, {"DCS 1800", {7}, false},
             {"umts-b1", {22}, false}, {"wcdma-b8", {49}, false}, {"UMTS_B19", {60}, false}, {"pcs1900", {21}, false},
             {"22", {22}, false}, {"64", {}, false}, {"bc0a", {0}, false}, {"reserved", {30, 42, 43, 44, 45, 46, 47}, true},
             {"gsm901", {}, false}}) {
        bool group = false;
        EXPECT_EQ(bandBitsFor(QString::fromUtf8(b.item), &group), b.bits) << b.item;
        EXPECT_EQ(group, b.group) << b.item;
    }
    // A shared name returns more bits than the one asked for ("reserved" gives seven), so the
    // check is contains, not equality.
    for (int bit = 0; bit < bands::kBandCount; ++bit)
        EXPECT_TRUE(bandBitsFor(bandName(bit)).contains(bit)) << "bands lists a name lock accepts: " << bit;

    // The B prefix is optional and the accepted range ends at 48. A sign is refused even where the
    // number behind it would fit.
    EXPECT_EQ(lteBandFor(QStringLiteral("B3")), 3);
    EXPECT_EQ(lteBandFor(QStringLiteral("48")), 48);
    for (const char *bad : {"0", "49", "-3", "+3", "B", "x3", ""}) EXPECT_FALSE(lteBandFor(QLatin1String(bad))) << bad;
    EXPECT_EQ(listItems(QStringLiteral(" 3, 7 ,20")), (QStringList{"3", "7", "20"}));
    // "none" is a valid, empty list; an empty item between commas is an error and gives no list.
    // Callers have to tell the two apart.
    EXPECT_EQ(listItems(QStringLiteral("none")), QStringList());
    EXPECT_FALSE(listItems(QStringLiteral("3,,7")));
}

// Device text never drives the terminal: control and format characters come out escaped,
// JSON stays valid and keeps the text.
TEST(CliOutput, DeviceTextIsEscaped) {
    // `text` is the default escaping for one line, `multiLine` the result with the second argument
    // true. There CR LF becomes a plain line end and tabs stay, but a lone CR is still escaped
    // because it would let later text overwrite the line. A backslash is doubled in both, so that
    // a literal \x1b in device text differs from an escaped ESC.
    struct Case { QString in, text, multiLine; };
    const QString esc = QStringLiteral("\x1b[2J");
    for (const Case &c : std::initializer_list<Case>{
             {esc + QStringLiteral("x"), QStringLiteral("\\x1b[2Jx"), QStringLiteral("\\x1b[2Jx")},
             {QStringLiteral("a\r\nb\tc"), QStringLiteral("a\\x0d\\x0ab\\x09c"), QStringLiteral("a\nb\tc")},
             {QStringLiteral("ok\rEVIL"), QStringLiteral("ok\\x0dEVIL"), QStringLiteral("ok\\x0dEVIL")},
             {QString(QChar(0x9b)) + QStringLiteral("31m"), QStringLiteral("\\x9b31m"), QStringLiteral("\\x9b31m")},
             {QString(QChar(0x202e)) + QStringLiteral("abc"), QStringLiteral("\\u202eabc"), QStringLiteral("\\u202eabc")},
             {QStringLiteral("C:\\x1b"), QStringLiteral("C:\\\\x1b"), QStringLiteral("C:\\\\x1b")},
             {QStringLiteral("中国联通 B3"), QStringLiteral("中国联通 B3"), QStringLiteral("中国联通 B3")}}) {
        EXPECT_EQ(escapeText(c.in), c.text);
        EXPECT_EQ(escapeText(c.in, true), c.multiLine);
    }

    // One character of each kind: ESC, a C1 control, DEL, a direction override, and a quote that
    // JSON itself must escape.
    const QString hostile = esc + QString(QChar(0x9b)) + QString(QChar(0x7f)) + QString(QChar(0x202e)) + u'"';
    const QByteArray json = renderJson(QJsonObject{{QStringLiteral("plmn"), hostile}});
    // Only the closing newline is cut off, so the object has to fit on one line. The cast matters
    // because char may be signed, and UTF-8 bytes would then compare as negative.
    for (char c : json.chopped(1)) EXPECT_TRUE(uchar(c) >= 0x20 && uchar(c) != 0x7f) << int(uchar(c));
    // U+009B is the two bytes C2 9B in UTF-8, both above 0x20, so the byte loop cannot notice it.
    EXPECT_FALSE(json.contains("\xc2\x9b")) << "C1 control written as it is";
    EXPECT_TRUE(json.endsWith("}\n"));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.constData();
    // Escaping in JSON must lose nothing: parsed again, the value equals the raw text, unlike
    // escapeText, whose result is meant for reading.
    EXPECT_EQ(doc.object().value(QStringLiteral("plmn")).toString(), hostile);
}

// The readouts from fixed answers, against what the window shows for them.
TEST(CliReadings, TechnologiesAndMissingValues) {
    // The values carry traps: an escaped ">=" before the RSRP, a hexadecimal cell id (012345 is
    // 74565, shown as 291/69 because 291 * 256 + 69 = 74565), and neighbours run together without
    // a separator. EARFCN 1650 in band 3 gives 1805 + 0.1 * (1650 - 1200) = 1850 MHz.
    const QString lte = QStringLiteral(
        "<rsrp>&gt;=-44dBm</rsrp><rsrq>-10.5dB</rsrq><sinr>12dB</sinr><rssi>-60dBm</rssi>"
        "<earfcn>DL:1650 UL:19650</earfcn><pci>337</pci><cell_id>012345</cell_id><band>3</band>"
        "<dlbandwidth>20MHz</dlbandwidth><nei_cellid>No1:120No2:87</nei_cellid><tac>5</tac>");
    // The channel arrives in the earfcn element here too, but must be reported as a UARFCN. The
    // cell id is decimal this time: 1234567 = 18 * 65536 + 54919, shown as 18/54919.
    const QString umts = QStringLiteral("<rscp>-80dBm</rscp><ecio>-7dB</ecio><rssi>-70dBm</rssi>"
                                        "<sc>77</sc><cell_id>1234567</cell_id><rac>5</rac>"
                                        "<earfcn>DL:10700 UL:9750</earfcn>");
    // `json` and `textHas` list only the values worth checking, not the whole record; `textLacks`
    // names lines that must be absent.
    struct Case {
        const char *name;
        SignalAnswers answers;
        QList<QPair<const char *, QJsonValue>> json;
        QList<QPair<QString, QString>> textHas;   // label, text
        QStringList textLacks;                     // labels
    };
    // QJsonObject::value gives Undefined for an absent key, which is not equal to Null. Expecting
    // null therefore also demands that the key is present.
    const QJsonValue null = QJsonValue::Null;
    // The expected RSSI of the LTE case is calculated, not the reported -60dBm: RSRP - RSRQ + 10 *
    // log10(resource blocks), with 100 blocks at 20 MHz, is -44 + 10.5 + 20 = -13.5. The "no
    // service" case reuses the same LTE answer: network type 0 must blank the measurements
    // although the answer holds them, while the band stays.
    const QList<Case> cases = {
        {"LTE", {"<DeviceName>X</DeviceName>", "<Rat>7</Rat>", "<CurrentNetworkType>19</CurrentNetworkType>", lte},
         {{"technology", "4G"}, {"rsrp_dbm", -44}, {"rsrq_db", -10.5}, {"rssi_dbm", -13.5}, {"channel", 1650},
          {"channel_kind", "earfcn"},
          {"dl_freq_mhz", 1850}, {"bandwidth_mhz", 20}, {"cell_id", 74565}, {"tac", 5}, {"rscp_dbm", null},
          {"neighbours", QJsonArray{120, 87}}, {"band", "B3"}, {"lac", null}, {"tdd", null}},
         {{"RSRP", "-44dBm"}, {"ECellID", "291/69"}, {"DL Freq", "1850.0MHz"}, {"Band Width", "20 MHz"}},
         {"RSCP", "LAC"}},
        {"3G", {"", "<Rat>2</Rat>", "<CurrentNetworkType>4</CurrentNetworkType>", umts},
         {{"technology", "3G"}, {"rscp_dbm", -80}, {"ecio_db", -7}, {"rsrp_dbm", null}, {"sc", 77},
          {"lac", 40965}, {"cell_id", 1234567}, {"network_type", "WCDMA"}, {"channel", 10700},
          {"channel_kind", "uarfcn"}},
         {{"RSCP", "-80dBm"}, {"CellID", "18/54919"}, {"LAC", "40965"}, {"UARFCN", "10700"}}, {"RSRP", "SINR", "EARFCN"}},
        {"no service", {"", "<Rat>7</Rat>", "<CurrentNetworkType>0</CurrentNetworkType>", lte},
         {{"technology", null}, {"network_type", "No Service"}, {"rsrp_dbm", null}, {"cell_id", null}, {"band", "B3"},
          {"channel", null}, {"channel_kind", null}},
         {{"NetType", "No Service"}, {"Band", "B3"}}, {"RSRP", "EARFCN"}},
        {"no answers", {}, {{"technology", null}, {"rsrp_dbm", null}, {"plmn", null}, {"neighbours", null}}, {}, {}},
    };
    for (const Case &c : cases) {
        const Record r = signalRecord(c.answers);
        // JSON and text are both made from the one record, so a value missing there shows as null
        // in JSON and as no line at all in the text.
        const QJsonObject o = toJson(r);
        for (const auto &[key, value] : c.json) EXPECT_EQ(o.value(QLatin1String(key)), value) << c.name << " " << key;
        const QMap<QString, QString> text = textLines(renderText(r));
        for (const auto &[label, value] : c.textHas) EXPECT_EQ(text.value(label), value) << c.name << " " << label.toStdString();
        for (const QString &label : c.textLacks)
            EXPECT_FALSE(text.contains(label)) << c.name << " " << label.toStdString();
    }

    // Traffic: text as the window formats it, JSON in bytes and seconds; what is not a number is null.
    const QJsonObject t = toJson(trafficRecord(QStringLiteral(
        "<CurrentDownloadRate>1572864</CurrentDownloadRate><TotalConnectTime>90125</TotalConnectTime>"
        "<TotalUpload>12a</TotalUpload><CurrentConnectTime>-5</CurrentConnectTime>")));
    EXPECT_EQ(t.value(QStringLiteral("dl_rate_bytes_per_s")), QJsonValue(1572864));
    EXPECT_EQ(t.value(QStringLiteral("total_connect_time_s")), QJsonValue(90125));
    // A number with trailing letters is not cut down to 12, and the negative time below is not
    // passed on either.
    EXPECT_EQ(t.value(QStringLiteral("total_upload_bytes")), QJsonValue(QJsonValue::Null));
    EXPECT_EQ(t.value(QStringLiteral("current_connect_time_s")), QJsonValue(QJsonValue::Null));
    // 1572864 is 1.5 * 1024 * 1024, so the text counts in binary units while JSON keeps the plain
    // byte count.
    EXPECT_EQ(textOf(trafficRecord(QStringLiteral("<CurrentDownloadRate>1572864</CurrentDownloadRate>")),
                     QStringLiteral("dl_rate_bytes_per_s")), QStringLiteral("1.5MB/s"));
}

TEST(CliArguments, UsageErrors) {
    // `error` is only the beginning of the expected message; what follows it may change freely.
    struct Case { QStringList args; const char *error; };
    for (const Case &c : std::initializer_list<Case>{
             {{"frobnicate"}, "unknown command 'frobnicate'"},
             {{"signal", "--lte", "3"}, "unknown option '--lte' for signal"},
             {{"--password", "x", "signal"}, "--password is not accepted"},
             {{"--password=x", "signal"}, "--password is not accepted"},
             {{"get"}, "get needs PATH"},
             {{"data", "on", "off"}, "data: unexpected argument 'off'"},
             {{"watch", "--interval"}, "--interval needs a value"},
             {{"--json=1", "signal"}, "--json takes no value"},
             {{"lock", "--mode", "lte", "--mode", "3g"}, "--mode given twice"},
             {{"--login", "web", "signal"}, "--login must be new or old"},
             {{"-x"}, "unknown option '-x'"}}) {
        // Fresh for each case, so that nothing parsed before a failure reaches the next one.
        Arguments a;
        QString error;
        EXPECT_FALSE(parseArguments(c.args, &a, &error)) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(error.startsWith(QLatin1String(c.error))) << error.toStdString();
    }
    Arguments a;
    QString error;
    // Both ways of giving a value are mixed, and --json and --device stand after the command.
    // Those two land in their own fields, the command's own options in the map. The assertion must
    // stop the test on failure, since `command` is dereferenced next.
    ASSERT_TRUE(parseArguments({"lock", "--json", "--mode=lte", "--device", "http://h", "--lte", "3,7"}, &a, &error));
    // The name is a plain C string; wrapping both sides compares the characters instead of the
    // pointers.
    EXPECT_EQ(QLatin1String(a.command->name), QLatin1String("lock"));
    EXPECT_TRUE(a.json);
    EXPECT_EQ(a.device, QStringLiteral("http://h"));
    EXPECT_EQ(a.options.value(QStringLiteral("mode")), QStringLiteral("lte"));
    // After a bare "--" an argument is positional even if it begins with dashes, and the "--"
    // itself is not kept.
    ASSERT_TRUE(parseArguments({"post", "/api/x", "--", "--not-an-option"}, &a, &error));
    EXPECT_EQ(a.positionals, (QStringList{"/api/x", "--not-an-option"}));
}
