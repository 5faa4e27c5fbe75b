// The pure parts of serve and mqtt: device names and password files, the metrics text, the
// MQTT topics and discovery, the options of many devices, the information's stable keys.
#include "cli/args.h"
#include "cli/fleet.h"
#include "cli/fleetconfig.h"
#include "cli/metrics.h"
#include "cli/mqtt.h"
#include "cli/readings.h"
#include "support/testing.h"
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace cli;

// Two layers are checked apart: validDeviceName and passwordVariable on bare strings, then whole
// command lines, where parseArguments only collects the --device values and fleetDevices judges
// the names, the URLs and their number.
TEST(CliFleet, DeviceNamesAndTheirPasswordVariables) {
    // A name ends up in metric labels, MQTT topics and an environment variable, so the refused
    // rows hold what would break one of these: a quote or brace ends a label, a slash adds a topic
    // level, and + and # are MQTT wildcards. Letters, digits, hyphen and underscore pass.
    for (const auto &[name, valid] : std::initializer_list<std::pair<const char *, bool>>{
             {"home", true}, {"mast-1", true}, {"Site_B2", true}, {"", false}, {"a b", false}, {"a.b", false},
             {"a/b", false}, {"a\"b", false}, {"a}b", false}, {"a+b", false}, {"a#b", false}, {"é", false},
             {"a\nb", false}}) {
        EXPECT_EQ(validDeviceName(QString::fromUtf8(name)), valid) << name;
    }
    // The longest name is 64 characters, inclusive; one more is refused.
    EXPECT_TRUE(validDeviceName(QString(64, u'x')));
    EXPECT_FALSE(validDeviceName(QString(65, u'x')));
    // A hyphen cannot stand in a shell variable name, so it becomes an underscore. This mapping is
    // not one to one, which is why the table below has a case for a-b beside a_b.
    EXPECT_EQ(passwordVariable(QStringLiteral("mast-1")), QStringLiteral("BRELIN_PASSWORD_mast_1"));

    // Names are checked and unique, also as password variables; only serve and mqtt take many.
    struct Case {
        QStringList args;
        const char *error;   // nullptr: accepted
    };
    // The expected error is a prefix of the real one. The ftp row therefore fixes only "--device
    // a: ", leaving the wording of the reason free. In the a-b and a_b row both names map to
    // BRELIN_PASSWORD_a_b, and the message names the second device.
    for (const Case &c : std::initializer_list<Case>{
             {{"serve", "--device", "a=http://127.0.0.1:1", "--device", "b=http://127.0.0.1:2"}, nullptr},
             {{"serve", "--device", "a=http://127.0.0.1:1", "--device", "a=http://127.0.0.1:2"},
              "--device: the name 'a' is given twice"},
             {{"serve", "--device", "a-b=http://127.0.0.1:1", "--device", "a_b=http://127.0.0.1:2"},
              "--device: the names of 'a_b' and another device share the variable BRELIN_PASSWORD_a_b"},
             {{"serve", "--device", "http://127.0.0.1:1"}, "--device needs NAME=URL here"},
             {{"serve", "--device", "a b=http://127.0.0.1:1"}, "--device: 'a b' is no device name"},
             {{"serve", "--device", "a=ftp://127.0.0.1:1"}, "--device a: "},
             {{"serve"}, "serve needs at least one --device NAME=URL"},
         }) {
        Arguments a;
        QString error;
        // Parsing must succeed for the refused rows too, even for serve without a device; the
        // refusal has to come from fleetDevices, which knows what a fleet needs.
        ASSERT_TRUE(parseArguments(c.args, &a, &error)) << error.toStdString();
        QList<FleetDevice> devices;
        QStringList others;
        const bool ok = fleetDevices(a, Io{}, &devices, &others, &error);
        EXPECT_EQ(ok, c.error == nullptr) << c.args.join(u' ').toStdString() << ": " << error.toStdString();
        if (c.error) {
            EXPECT_TRUE(error.startsWith(QLatin1String(c.error))) << error.toStdString();
        }
    }
    Arguments a;
    QString error;
    // For a command of one device the parser itself refuses the repeat, before fleetDevices would
    // come into it.
    EXPECT_FALSE(parseArguments({"signal", "--device", "http://h", "--device", "http://i"}, &a, &error));
    EXPECT_EQ(error, QStringLiteral("--device given twice"));
}

// A password file is the user's own and private, or it is refused; the environment comes next
// (and is unset once read), the keyring last.
TEST(CliFleet, PasswordFilesAndTheOrderOfSources) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Writes a file into the temporary directory and gives its path. The rows differ by name, so
    // the files stay side by side and later parts of the test can use "plain" and "world-readable"
    // again.
    auto file = [&](const char *name, const QByteArray &content, mode_t mode) {
        const QString path = dir.filePath(QLatin1String(name));
        QFile f(path);
        // EXPECT and not ASSERT: a gtest ASSERT returns without a value, which does not compile in
        // a lambda that returns a path.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        // Closing flushes the content, and the mode is set only afterwards. So the 0400 file can
        // still be written, and the umask has no say in the final mode.
        f.close();
        ::chmod(QFile::encodeName(path).constData(), mode);
        return path;
    };
    struct Case {
        const char *name;
        QByteArray content;
        mode_t mode;
        // No value means that the file must be refused; error is then a part of the expected
        // message.
        std::optional<QString> password;
        const char *error;
    };
    // Only the first line counts, without its LF or CRLF, while blanks belong to the password:
    // "pass word " keeps its last space. Any permission for the group or others refuses the file,
    // even write alone as in 0620. The owner's 0400 is as good as 0600. 5000 bytes exceed the
    // limit of 4096.
    for (const Case &c : std::initializer_list<Case>{
             {"plain", "s3cret\n", 0600, QStringLiteral("s3cret"), ""},
             {"crlf", "s3cret\r\nsecond line\n", 0600, QStringLiteral("s3cret"), ""},
             {"no-line-end", "pass word ", 0400, QStringLiteral("pass word "), ""},
             {"group-readable", "s3cret\n", 0640, std::nullopt, "mode 0640"},
             {"world-readable", "s3cret\n", 0644, std::nullopt, "mode 0644"},
             {"group-writable", "s3cret\n", 0620, std::nullopt, "mode 0620"},
             {"empty", "\n", 0600, std::nullopt, "the first line is empty"},
             {"long", QByteArray(5000, 'x'), 0600, std::nullopt, "longer than 4096 bytes"},
         }) {
        QString error;
        const auto got = readPasswordFile(file(c.name, c.content, c.mode), &error);
        EXPECT_EQ(got, c.password) << c.name;
        EXPECT_TRUE(error.contains(QLatin1String(c.error))) << c.name << ": " << error.toStdString();
    }
    QString error;
    // A directory can be opened on Unix, so the kind of file has to be checked and not just
    // whether opening works.
    EXPECT_FALSE(readPasswordFile(dir.path(), &error));
    EXPECT_TRUE(error.contains(QLatin1String("not a regular file"))) << error.toStdString();
    EXPECT_FALSE(readPasswordFile(dir.filePath(QStringLiteral("missing")), &error));
    // Only root can give a file away, so this part is skipped for other users. Root could also
    // read the file whatever its owner, so the refusal must come from comparing the owner, not
    // from a failed open.
    if (::geteuid() == 0) {
        // Someone else's file, however private.
        const QString theirs = file("theirs", "s3cret\n", 0600);
        ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
        EXPECT_FALSE(readPasswordFile(theirs, &error));
        EXPECT_TRUE(error.contains(QLatin1String("is not yours"))) << error.toStdString();
    }

    // Where each device's password comes from.
    const QString fileA = file("a", "from-file\n", 0600);
    QStringList unset, keyringAsked;
    Io io;
    // The variable for a is set although a has a file, to show that the file wins. The name asked
    // for b-1 is already the mapped one, with b_1.
    io.env = [](const char *name) -> std::optional<QString> {
        if (qstrcmp(name, "BRELIN_PASSWORD_a") == 0) return QStringLiteral("from-env-a");
        if (qstrcmp(name, "BRELIN_PASSWORD_b_1") == 0) return QStringLiteral("from-env-b");
        return std::nullopt;
    };
    io.unsetEnv = [&](const char *name) { unset << QLatin1String(name); };
    // The keyring is asked by the device's base URL, not by its name. Every request is noted, so
    // the test can tell a source that lost from one that was not asked at all.
    io.storedDevicePassword = [&](const QString &base, QString *) -> std::optional<QString> {
        keyringAsked << base;
        return QStringLiteral("from-keyring");
    };
    Arguments a;
    // The two --password-file forms differ by their NAME= part: "a=..." belongs to device a, while
    // the bare path belongs to no device and must come back in others.
    ASSERT_TRUE(parseArguments({"mqtt", "--device", "a=http://127.0.0.1:1", "--device", "b-1=http://127.0.0.1:2",
                                "--device", "c=http://127.0.0.1:3", "--password-file", "a=" + fileA,
                                "--password-file", dir.filePath(QStringLiteral("plain"))},
                               &a, &error))
        << error.toStdString();
    QList<FleetDevice> devices;
    QStringList others;
    ASSERT_TRUE(fleetDevices(a, io, &devices, &others, &error)) << error.toStdString();
    ASSERT_EQ(devices.size(), 3);
    EXPECT_EQ(devices[0].password, QStringLiteral("from-file"));
    EXPECT_EQ(devices[1].password, QStringLiteral("from-env-b"));
    EXPECT_EQ(devices[2].password, QStringLiteral("from-keyring"));
    // One entry: a and b-1 were settled by earlier sources, so the keyring was not troubled for
    // them.
    EXPECT_EQ(keyringAsked, QStringList{QStringLiteral("http://127.0.0.1:3")});
    // The variable of a is unset too, though its value was not used; a password must not stay in
    // the environment just because a file came first. For c nothing was set, so nothing is unset.
    EXPECT_EQ(unset, (QStringList{"BRELIN_PASSWORD_a", "BRELIN_PASSWORD_b_1"}));
    EXPECT_EQ(others, QStringList{dir.filePath(QStringLiteral("plain"))}) << "the broker's";

    // A file that is not private stops the start.
    ASSERT_TRUE(parseArguments({"serve", "--device", "a=http://127.0.0.1:1", "--password-file",
                                "a=" + dir.filePath(QStringLiteral("world-readable"))},
                               &a, &error));
    EXPECT_FALSE(fleetDevices(a, io, &devices, &others, &error));
    EXPECT_TRUE(error.startsWith(QLatin1String("--password-file a: "))) << error.toStdString();
}

namespace {

// Builds a Reading as if a device had answered, from the given signal XML and fixed answers for
// the rest. The text records and the numeric sample are made from the same strings, so both halves
// agree. Shared by the metrics and the MQTT tests.
Reading lteReading(const QString &name, const QString &signal) {
    SignalAnswers a;
    a.plmn = QStringLiteral("<FullName>Op</FullName><Rat>7</Rat>");
    a.status = QStringLiteral("<CurrentNetworkType>19</CurrentNetworkType>");
    a.signal = signal;
    // Upload and download differ in both totals and rates, so a mix-up of the directions shows in
    // the expected lines.
    const QString traffic = QStringLiteral(
        "<CurrentConnectTime>60</CurrentConnectTime><TotalUpload>1000</TotalUpload><TotalDownload>5000</TotalDownload>"
        "<CurrentDownloadRate>300</CurrentDownloadRate><CurrentUploadRate>20</CurrentUploadRate>");
    Reading r;
    r.name = name;
    r.up = true;
    r.signal = signalRecord(a);
    r.traffic = trafficRecord(traffic);
    r.operatorName = QStringLiteral("Op");
    // With the 60 seconds of CurrentConnectTime this gives the connection's start: 1700000000 - 60
    // = 1699999940. The odd 500 ms check that the metric stays in whole seconds.
    r.sample.utcMs = 1700000000500;
    r.sample.answered = true;
    r.sample.signal = signalReading(a);
    r.sample.traffic = monitor::ReadTraffic(traffic);
    r.sample.status = monitor::ReadStatus(a.status);
    r.sample.op = monitor::ReadOperator(a.plmn);
    return r;
}

// The sample lines of a metrics text, without the comments.
QStringList samples(const QByteArray &text) {
    // HELP and TYPE lines start with #, so what remains is one entry for each sample, which can be
    // compared whole.
    QStringList out;
    for (const QString &line : QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts))
        if (!line.startsWith(u'#')) out << line;
    return out;
}

} // namespace

// Values the device gives, never a 0 for one it does not; each family once, HELP and TYPE
// before its samples; device text in labels escaped and cut.
TEST(CliMetrics, ValuesLabelsAndWhatIsLeftOut) {
    Reading full = lteReading(QStringLiteral("a"), QStringLiteral(
        "<rsrp>-97dBm</rsrp><rsrq>-11dB</rsrq><sinr>8dB</sinr><pci>21</pci><band>7</band><plmn>46001</plmn>"
        "<earfcn>DL:3050 UL:21050</earfcn>"));
    // Leaves out rsrq, sinr, pci and earfcn, so their samples and labels must be missing for b.
    // The plmn holds a quote, a brace and a line break, which would end the label or the line if
    // written as they are.
    Reading sparse = lteReading(QStringLiteral("b"), QStringLiteral("<rsrp>-101dBm</rsrp><band>3</band><plmn>1\"}\n x</plmn>"));
    // Replaces only the sample's status, to bring in a battery. The records and the other sample
    // parts were built before from the LTE answers, so the cell line still says 4G.
    full.sample.status = monitor::ReadStatus(QStringLiteral("<BatteryPercent>85</BatteryPercent>"));
    full.mobileData = true;
    full.allowanceBytes = 5e10;
    // A null value leaves its label out of brelin_device_info, while the quote in the firmware
    // must come out escaped.
    full.info = QJsonObject{{"device_name", "BRL-X600"}, {"software_version", "2.1\""}, {"hardware_version", QJsonValue::Null}};
    // False is a value and gives a sample of 0. The third device leaves the field untouched and
    // must get no such line.
    sparse.mobileData = false;
    // Only the name is set, as for a device that did not answer: it gives brelin_up 0 and no other
    // sample.
    Reading dead;
    dead.name = QStringLiteral("c");
    const QByteArray text = renderMetrics({full, sparse, dead}, 0.25);
    const QStringList lines = samples(text);
    // Whole lines are compared, so the order of labels counts as well. Percent becomes a ratio (85
    // to 0.85), 5e10 is written out without an exponent, the channel is the DL part of the earfcn,
    // and labels without a value are left out rather than left empty.
    for (const char *line : {"brelin_up{device=\"a\"} 1", "brelin_up{device=\"b\"} 1", "brelin_up{device=\"c\"} 0",
                             "brelin_scrape_duration_seconds 0.25", "brelin_signal_rsrp_dbm{device=\"a\"} -97",
                             "brelin_signal_rsrp_dbm{device=\"b\"} -101", "brelin_signal_rsrq_db{device=\"a\"} -11",
                             "brelin_traffic_received_bytes_total{device=\"a\"} 5000",
                             "brelin_traffic_sent_bytes_total{device=\"a\"} 1000",
                             "brelin_rate_download_bytes_per_second{device=\"a\"} 300",
                             "brelin_rate_upload_bytes_per_second{device=\"a\"} 20",
                             "brelin_connection_start_time_seconds{device=\"a\"} 1699999940",
                             "brelin_battery_ratio{device=\"a\"} 0.85",
                             "brelin_mobile_data_enabled{device=\"a\"} 1", "brelin_mobile_data_enabled{device=\"b\"} 0",
                             "brelin_data_allowance_bytes{device=\"a\"} 50000000000",
                             "brelin_device_info{device=\"a\",model=\"BRL-X600\",firmware=\"2.1\\\"\"} 1",
                             "brelin_cell_info{device=\"a\",technology=\"4G\",band=\"B7\",channel=\"3050\",pci=\"21\","
                             "plmn=\"46001\"} 1",
                             "brelin_cell_info{device=\"b\",technology=\"4G\",band=\"B3\",plmn=\"1\\\"}\\\\x0a x\"} 1"})
        EXPECT_TRUE(lines.contains(QLatin1String(line))) << line << "\n" << text.constData();
    for (const QString &line : lines) {
        EXPECT_FALSE(line.startsWith(QLatin1String("brelin_signal_sinr_db{device=\"b\"}"))) << "absent, not 0";
        EXPECT_FALSE(line.contains(QLatin1String("device=\"c\"")) && !line.startsWith(QLatin1String("brelin_up")))
            << line.toStdString();
    }
    // Looks in the whole text and not in the samples, so HELP and TYPE lines of an empty family
    // would be caught too.
    EXPECT_FALSE(text.contains("rscp")) << "no family without a sample";
    EXPECT_FALSE(text.contains("brelin_battery_ratio{device=\"b\"}")) << "no battery reported";
    EXPECT_TRUE(lines.contains(QStringLiteral("brelin_exporter_build_info{version=\"%1.%2.%3\"} 1")
                                   .arg(BRELIN_VERSION_MAJOR)
                                   .arg(BRELIN_VERSION_MINOR)
                                   .arg(BRELIN_VERSION_PATCH)));
    // Two devices have this value, yet the family is announced once: samples are grouped by
    // family, not by device.
    EXPECT_EQ(text.count("# TYPE brelin_signal_rsrp_dbm gauge\n"), 1);
    EXPECT_EQ(text.count("# TYPE brelin_traffic_received_bytes_total counter\n"), 1);
    // The family's samples follow its TYPE line together.
    const qsizetype type = text.indexOf("# TYPE brelin_signal_rsrp_dbm");
    EXPECT_LT(type, text.indexOf("brelin_signal_rsrp_dbm{device=\"a\"}"));
    const QByteArray first = "brelin_signal_rsrp_dbm{device=\"a\"} -97\n";
    // The end of a's line is the start of b's, so nothing stands between them. This also fixes the
    // order of the readings.
    EXPECT_EQ(text.indexOf(first) + first.size(), text.indexOf("brelin_signal_rsrp_dbm{device=\"b\"}"));

    struct LabelCase {
        QString text;
        QByteArray label;
    };
    // Escaping is done in two steps: control and direction characters become visible text such as
    // \x0a, and a backslash is doubled; then the label format doubles each backslash again. So one
    // backslash ends as four, and a line break as two and x0a. The length is cut at 64, and other
    // UTF-8 text stays as it is.
    for (const LabelCase &c : std::initializer_list<LabelCase>{
             {QStringLiteral("B3"), "B3"},
             {QStringLiteral("a\"b"), "a\\\"b"},
             {QStringLiteral("a\\b"), "a\\\\\\\\b"},
             {QStringLiteral("a\nb"), "a\\\\x0ab"},
             {QStringLiteral("a\u202Eb"), "a\\\\u202eb"},
             {QString(100, u'x'), QByteArray(64, 'x')},
             {QStringLiteral("中国"), "中国"}}) {
        EXPECT_EQ(metricLabelValue(c.text), c.label) << c.text.toStdString();
    }
}

TEST(CliMqtt, TopicsBrokerAndDiscovery) {
    // The prefix may have several levels, but no empty one, which a slash at either end or a
    // double slash would make. Wildcards are refused because MQTT forbids them in a topic that is
    // published to.
    for (const auto &[prefix, valid] : std::initializer_list<std::pair<const char *, bool>>{
             {"homeassistant", true}, {"ha/discovery", true}, {"", false}, {"ha/", false}, {"/ha", false},
             {"ha//x", false}, {"ha/#", false}, {"ha/+", false}, {"h a", false}, {"ha\x01", false}}) {
        EXPECT_EQ(validDiscoveryPrefix(QString::fromUtf8(prefix)), valid) << prefix;
    }
    struct BrokerCase {
        const char *url;
        const char *host;   // nullptr: refused
        int port;
    };
    // Without a port the scheme decides: 1883 for mqtt, 8883 for mqtts. A lone slash at the end is
    // accepted, but a path, a query, port 0, another scheme or none is refused, and so are
    // credentials in the URL.
    for (const BrokerCase &c : std::initializer_list<BrokerCase>{
             {"mqtt://127.0.0.1:1884", "127.0.0.1", 1884}, {"mqtt://broker.lan", "broker.lan", 1883},
             {"mqtt://127.0.0.1:1884/", "127.0.0.1", 1884}, {"mqtts://127.0.0.1", "127.0.0.1", 8883},
             {"mqtts://broker.lan:9883", "broker.lan", 9883}, {"mqtt://u:p@127.0.0.1", nullptr, 0},
             {"http://127.0.0.1", nullptr, 0}, {"127.0.0.1:1883", nullptr, 0}, {"mqtt://127.0.0.1/x", nullptr, 0},
             {"mqtt://127.0.0.1:0", nullptr, 0}, {"mqtt://127.0.0.1?x", nullptr, 0}}) {
        Broker b;
        QString error;
        const bool ok = parseBroker(QString::fromUtf8(c.url), &b, &error);
        EXPECT_EQ(ok, c.host != nullptr) << c.url;
        if (ok) {
            EXPECT_EQ(b.host, QLatin1String(c.host));
            EXPECT_EQ(b.port, c.port);
            EXPECT_EQ(b.tls, QByteArray(c.url).startsWith("mqtts:"));
        }
    }

    // The model would add a key "x" if it were pasted into the JSON as text; it has to come back
    // as one string. The null version must leave sw_version out of the device entry.
    QJsonObject info{{"device_name", "BRL-X600\",\"x\":\"y"}, {"software_version", QJsonValue::Null}};
    const QList<MqttMessage> messages = discoveryMessages(QStringLiteral("homeassistant"), QStringLiteral("mast-1"), info);
    QStringList keys;
    for (const MqttMessage &m : messages) {
        EXPECT_TRUE(m.retain);
        // An empty retained payload deletes the topic's retained message at the broker, and Home
        // Assistant then drops the entity. So controls from an earlier run with them allowed do
        // not linger. Such a payload is no JSON and must skip the parsing below.
        if (!m.topic.contains(QLatin1String("/sensor/"))) {
            EXPECT_TRUE(m.payload.isEmpty()) << "the controls are off: removed";
            continue;
        }
        QJsonParseError error{};
        const QJsonObject config = QJsonDocument::fromJson(m.payload, &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << m.payload.constData();
        // 14 is the length of "brelin_mast-1_". The part cut off is not lost from the test: the
        // whole unique_id is compared again below.
        const QString key = config.value(QStringLiteral("unique_id")).toString().mid(14);
        keys << key;
        EXPECT_EQ(m.topic, QStringLiteral("homeassistant/sensor/brelin_mast-1/%1/config").arg(key));
        // An entity id allows no hyphen, so mast-1 becomes mast_1 here, while topics and unique_id
        // keep the name as given.
        EXPECT_EQ(config.value(QStringLiteral("default_entity_id")), QStringLiteral("sensor.brelin_mast_1_") + key);
        EXPECT_FALSE(config.contains(QStringLiteral("object_id")));
        // All sensors read the same state topic, one JSON object for the device, so a single
        // message updates them together.
        EXPECT_EQ(config.value(QStringLiteral("state_topic")), QStringLiteral("brelin/mast-1/state"));
        EXPECT_EQ(config.value(QStringLiteral("availability")).toArray().first().toObject().value(QStringLiteral("topic")),
                  QStringLiteral("brelin/mast-1/availability"));
        EXPECT_EQ(config.value(QStringLiteral("unique_id")), QStringLiteral("brelin_mast-1_") + key);
        const QJsonObject device = config.value(QStringLiteral("device")).toObject();
        EXPECT_EQ(device.value(QStringLiteral("identifiers")), QJsonArray{QStringLiteral("brelin_mast-1")});
        EXPECT_EQ(device.value(QStringLiteral("model")), QStringLiteral("BRL-X600\",\"x\":\"y")) << "data, not JSON";
        EXPECT_FALSE(device.contains(QStringLiteral("sw_version")));
    }
    // The order matters beyond this line: the checks below take messages by index, so messages[i]
    // has to belong to keys[i], with the removals after the sensors.
    EXPECT_EQ(keys, (QStringList{"rsrp_dbm", "rsrq_db", "sinr_db", "rssi_dbm", "rscp_dbm", "ecio_db", "gsm_rssi_dbm", "band",
                                 "pci", "cell_id", "operator", "technology", "dl_rate_bytes_per_s", "ul_rate_bytes_per_s",
                                 "total_download_bytes", "total_upload_bytes", "current_connect_time_s"}));
    struct ClassCase {
        qsizetype index;
        // A nullptr means that the key must be absent from the config, not empty.
        const char *unit, *deviceClass, *stateClass;
    };
    // The indexes follow the key list above: 0 is rsrp_dbm, 7 band, 12 dl_rate_bytes_per_s, 14
    // total_download_bytes and 16 current_connect_time_s. Band is text, so it has neither unit nor
    // class. The total is total_increasing, so that a counter reset is not taken for negative
    // traffic.
    for (const ClassCase &c : std::initializer_list<ClassCase>{{0, "dBm", "signal_strength", "measurement"},
                                                               {1, "dB", "signal_strength", "measurement"},
                                                               {7, nullptr, nullptr, nullptr},
                                                               {12, "B/s", "data_rate", "measurement"},
                                                               {14, "B", "data_size", "total_increasing"},
                                                               {16, "s", "duration", "measurement"}}) {
        const QJsonObject config = QJsonDocument::fromJson(messages[c.index].payload).object();
        auto expect = [&](const char *key, const char *value) {
            if (value) {
                EXPECT_EQ(config.value(QLatin1String(key)), QLatin1String(value)) << key;
            } else {
                EXPECT_FALSE(config.contains(QLatin1String(key))) << key;
            }
        };
        expect("unit_of_measurement", c.unit);
        expect("device_class", c.deviceClass);
        expect("state_class", c.stateClass);
    }

    // Diagnostics apart from the main card.
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // QJsonObject::value gives Undefined for a missing key, so the sensors of the main card
        // must have no entity_category at all.
        const bool diagnostic = QStringList{"band", "pci", "cell_id", "operator", "technology", "current_connect_time_s"}
                                    .contains(keys[i]);
        EXPECT_EQ(QJsonDocument::fromJson(messages[i].payload).object().value(QStringLiteral("entity_category")),
                  diagnostic ? QJsonValue(QStringLiteral("diagnostic")) : QJsonValue(QJsonValue::Undefined))
            << keys[i].toStdString();
    }

    // The device entry: the serial number only when asked for, the address to configure it.
    QJsonObject full{{"device_name", "BRL-X600"}, {"software_version", "2.1"}, {"hardware_version", "H1"},
                     {"serial_number", "SN123"}};
    for (const bool serial : {false, true}) {
        DiscoveryOptions options;
        options.base = QStringLiteral("http://127.0.0.1:8080");
        options.serialNumber = serial;
        options.controls = true;
        options.battery = true;
        const QList<MqttMessage> all = discoveryMessages(QStringLiteral("ha"), QStringLiteral("m"), full, options);
        // 17 sensors and 3 more make 20 messages. The two controls come last: the switch at index
        // 18, the button at 19, which the checks below rely on.
        ASSERT_EQ(all.size(), keys.size() + 3);   // the battery, the switch, the button
        const QJsonObject device = QJsonDocument::fromJson(all.first().payload).object().value(QStringLiteral("device")).toObject();
        EXPECT_EQ(device.value(QStringLiteral("hw_version")), QStringLiteral("H1"));
        EXPECT_EQ(device.value(QStringLiteral("configuration_url")), QStringLiteral("http://127.0.0.1:8080"));
        EXPECT_EQ(device.contains(QStringLiteral("serial_number")), serial);
        EXPECT_EQ(all[all.size() - 2].topic, QStringLiteral("ha/switch/brelin_m/mobile_data/config"));
        EXPECT_EQ(QJsonDocument::fromJson(all.last().payload).object().value(QStringLiteral("command_topic")),
                  QStringLiteral("brelin/m/restart/press"));
    }
    // Never poorer: what the next information leaves out stays as it was.
    EXPECT_EQ(mergedInfo(full, QJsonObject{{"device_name", QJsonValue::Null}, {"software_version", "2.2"}}),
              (QJsonObject{{"device_name", "BRL-X600"}, {"software_version", "2.2"}, {"hardware_version", "H1"},
                           {"serial_number", "SN123"}}));
    EXPECT_EQ(mergedInfo(full, QJsonObject{}), full);

    // Every key the sensors read is in the state, null when the device does not give it.
    const QJsonObject state = stateJson(lteReading(QStringLiteral("a"), QStringLiteral("<rsrp>-97dBm</rsrp>")));
    for (const QString &key : keys)
        if (key != QLatin1String("gsm_rssi_dbm")) {   // rssi_dbm's
            EXPECT_TRUE(state.contains(key)) << key.toStdString();
        }
    // Compared with a number: the unit of "-97dBm" is gone. A string "-97" would not be equal.
    EXPECT_EQ(state.value(QStringLiteral("rsrp_dbm")), -97);
    // Null and not Undefined, which value() returns for a missing key; the comparison tells the
    // two apart.
    EXPECT_EQ(state.value(QStringLiteral("sinr_db")), QJsonValue(QJsonValue::Null));
    EXPECT_EQ(state.value(QStringLiteral("operator")), QStringLiteral("Op"));

    // Device text is cut to what a sensor shows, however much the device sends.
    QString many;
    // Gives "No2:1No3:2" and so on up to "No11:100", 100 entries whose numbers run only from 1 to
    // 30. The 32 neighbours expected below are more than 30, so entries with the same number are
    // not merged, just cut off.
    for (int i = 1; i <= 100; ++i) many += QStringLiteral("No%1:%2").arg(i % 30 + 1).arg(i);
    const QJsonObject huge = stateJson(lteReading(
        QStringLiteral("a"), QStringLiteral("<plmn>") + QString(100000, u'7') + QStringLiteral("</plmn><nei_cellid>") + many +
                                 QStringLiteral("</nei_cellid>")));
    EXPECT_EQ(huge.value(QStringLiteral("plmn")).toString().size(), 128);
    EXPECT_EQ(huge.value(QStringLiteral("neighbours")).toArray().size(), 32);
}

// The information's stable keys, the rest under "raw" by their own names.
TEST(CliReadings, InformationKeys) {
    // One element for each case: a plain value, a repeat, an empty one, one without a stable key,
    // and a name whose stable key is spelled differently. The serial number is missing on purpose.
    const QJsonObject o = infoJson(infoRecord(QStringLiteral(
        "<DeviceName>X</DeviceName><Imei>1</Imei><Imei>2</Imei><Msisdn></Msisdn><Vendor>V</Vendor><supportmode>LTE</supportmode>")));
    EXPECT_EQ(o.value(QStringLiteral("device_name")), QStringLiteral("X"));
    EXPECT_EQ(o.value(QStringLiteral("imei")), QStringLiteral("1")) << "the first, as the text shows";
    // An empty element counts as not given, so it reads null like the missing serial number.
    EXPECT_EQ(o.value(QStringLiteral("msisdn")), QJsonValue(QJsonValue::Null));
    EXPECT_EQ(o.value(QStringLiteral("serial_number")), QJsonValue(QJsonValue::Null)) << "present though absent";
    EXPECT_EQ(o.value(QStringLiteral("support_mode")), QStringLiteral("LTE"));
    // The exact object is compared: what already has a stable key is not repeated under raw, not
    // even the second Imei.
    EXPECT_EQ(o.value(QStringLiteral("raw")).toObject(), (QJsonObject{{"Vendor", "V"}}));
    EXPECT_FALSE(o.contains(QStringLiteral("DeviceName")));
}

TEST(CliArguments, GlobalOptionsForScripts) {
    Arguments a;
    QString error;
    // The version option needs no command beside it.
    ASSERT_TRUE(parseArguments({"-V"}, &a, &error));
    EXPECT_TRUE(a.version);
    ASSERT_TRUE(parseArguments({"signal", "--timeout", "1500"}, &a, &error));
    EXPECT_EQ(a.timeoutMs, 1500);
    // Zero, a negative number, text and a value above the upper limit. The option stands before
    // the command here and after it above; both places must work.
    for (const char *bad : {"0", "-1", "x", "600001"}) {
        EXPECT_FALSE(parseArguments({"--timeout", bad, "signal"}, &a, &error)) << bad;
        EXPECT_TRUE(error.startsWith(QLatin1String("--timeout must be"))) << error.toStdString();
    }
    // The parser keeps repeated values in order and unsplit; NAME= is taken apart later. No
    // --device is needed at this stage.
    ASSERT_TRUE(parseArguments({"serve", "--password-file", "a=x", "--password-file", "b=y"}, &a, &error));
    EXPECT_EQ(a.repeated.value(QStringLiteral("password-file")), (QStringList{"a=x", "b=y"}));
}

// The configuration file: what it gives fills in what the arguments leave out; the devices
// come from it only when no --device is given; mistakes are refused, naming the key.
TEST(CliFleetConfig, FileAndArguments) {
    QTemporaryDir dir;
    // The file is flushed and closed when f goes out of scope on return, so the caller can read it
    // at once.
    auto write = [&](const char *name, const QByteArray &text) {
        const QString path = dir.filePath(QLatin1String(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    };
    // One file for both commands: each takes its own keys and passes over those of the other
    // without an error. The relative home.pw is resolved against the file's own directory, and ~/
    // against the home directory handed in.
    const QString good = write("fleet.conf",
                               "# both commands read it\ntimeout = 2500\nlisten = 127.0.0.1:9999\n"
                               "broker = mqtt://127.0.0.1:1884\nbroker-password-file = ~/broker.pw\n"
                               "allow-control = yes\ninterval = 10\n\n"
                               "[device.home]\nurl = http://127.0.0.1:8001\npassword-file = home.pw\nallowance = 50GB\n"
                               "[device.office]\nurl = http://127.0.0.1:8002\n");
    struct Case {
        const char *what;
        QStringList arguments;
        QStringList devices, passwordFiles;
        int timeoutMs;
        QMap<QString, QString> options;
    };
    // Only a path for expanding ~/; the directory is not created, since applyFleetConfig does not
    // need the password files to exist.
    const QString home = dir.filePath(QStringLiteral("home"));
    // Options are compared as whole maps, so a key of the wrong command would fail the row: serve
    // must not pick up broker or interval, nor mqtt listen. With --device on the command line,
    // home's password file is left out along with the device. The allow-control flag, once true,
    // is stored with no value, as a flag on the command line is.
    const Case cases[] = {
        {"serve from the file alone", {"serve", "--config", good},
         {"home=http://127.0.0.1:8001", "office=http://127.0.0.1:8002"}, {"home=" + dir.filePath("home.pw")}, 2500,
         {{"config", good}, {"listen", "127.0.0.1:9999"}}},
        {"arguments win", {"serve", "--config", good, "--timeout", "100", "--listen", "127.0.0.1:1", "--device", "x=http://127.0.0.1:3"},
         {"x=http://127.0.0.1:3"}, {}, 100, {{"config", good}, {"listen", "127.0.0.1:1"}}},
        {"mqtt takes its keys", {"mqtt", "--config", good, "--interval", "5"},
         {"home=http://127.0.0.1:8001", "office=http://127.0.0.1:8002"},
         {"home=" + dir.filePath("home.pw"), home + "/broker.pw"}, 2500,
         {{"config", good}, {"broker", "mqtt://127.0.0.1:1884"}, {"interval", "5"}, {"allow-control", ""}}},
        {"a device's password file on the command line wins",
         {"mqtt", "--config", good, "--password-file", "home=/run/pw", "--password-file", "/run/broker"},
         {"home=http://127.0.0.1:8001", "office=http://127.0.0.1:8002"}, {"home=/run/pw", "/run/broker"}, 2500,
         {{"config", good}, {"broker", "mqtt://127.0.0.1:1884"}, {"interval", "10"}, {"allow-control", ""},
          {"password-file", "/run/broker"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Arguments a;
        QString error;
        ASSERT_TRUE(parseArguments(c.arguments, &a, &error)) << error.toStdString();
        QMap<QString, double> allowances;
        FleetConfig config;
        // Parsing comes first, since the file only fills the gaps that the arguments leave. In the
        // fourth row both password files are already given, the named one and the bare one, so
        // neither of the file's is added.
        ASSERT_TRUE(applyFleetConfig(a.options.value(QStringLiteral("config")), home, &a, &allowances, &config, &error))
            << error.toStdString();
        EXPECT_TRUE(config.found);
        EXPECT_EQ(a.devices, c.devices);
        EXPECT_EQ(a.repeated.value(QStringLiteral("password-file")), c.passwordFiles);
        EXPECT_EQ(a.timeoutMs, c.timeoutMs);
        EXPECT_EQ(a.options, c.options);
        // Holds for the second row too: allowances are read from the file's sections even when the
        // devices come from the command line.
        EXPECT_EQ(allowances.value(QStringLiteral("home")), 5e10);
    }

    // Opening a FIFO for reading normally waits for a writer, and here there is none. The kind of
    // file must be found out without such a wait, or the test would hang.
    const QString fifo = dir.filePath(QStringLiteral("fifo.conf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The message is a part of the expected error and names the key, section or value at fault, so
    // the user can find it in the file.
    const struct {
        QString path;
        const char *message;
    } refused[] = {
        {write("typo.conf", "timeuot = 5\n"), "unknown key 'timeuot'"},
        {write("section.conf", "[devices]\nhome = http://127.0.0.1\n"), "unknown section [devices]"},
        {write("nourl.conf", "[device.home]\npassword-file = x\n"), "[device.home] needs url"},
        {write("flag.conf", "allow-control = maybe\n"), "allow-control must be true or false"},
        {write("allowance.conf", "[device.a]\nurl = http://127.0.0.1:1\nallowance = lots\n"), "allowance 'lots'"},
        {fifo, "is not a regular file"},
        {dir.filePath(QStringLiteral("missing.conf")), "cannot open"},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.message);
        Arguments a;
        QString error;
        ASSERT_TRUE(parseArguments({"mqtt", "--config", r.path}, &a, &error));
        QMap<QString, double> allowances;
        FleetConfig config;
        EXPECT_FALSE(applyFleetConfig(r.path, home, &a, &allowances, &config, &error));
        EXPECT_TRUE(error.contains(QLatin1String(r.message))) << error.toStdString();
    }
    // No default file: nothing read, nothing refused.
    Arguments a;
    QString error;
    ASSERT_TRUE(parseArguments({"serve", "--device", "a=http://127.0.0.1:1"}, &a, &error));
    QMap<QString, double> allowances;
    FleetConfig config;
    // Unlike missing.conf above, this path was not asked for with --config, so its absence is no
    // error and only shows in found.
    EXPECT_TRUE(applyFleetConfig(dir.filePath(QStringLiteral("none/fleet.conf")), home, &a, &allowances, &config, &error));
    EXPECT_FALSE(config.found);

    // GB, T and k are decimal, GiB is binary; a space before the unit, small letters and fractions
    // are accepted. Rows with 0 expect either no value or zero.
    for (const auto &[text, bytes] : std::initializer_list<std::pair<const char *, double>>{
             {"1000", 1000}, {"50GB", 5e10}, {"50 GiB", 50.0 * 1024 * 1024 * 1024}, {"1.5T", 1.5e12}, {"2k", 2000},
             {"10 bytes", 10}, {"", 0}, {"-5GB", 0}, {"5 XB", 0}, {"0", 0}})
        EXPECT_EQ(parseAllowance(QString::fromUtf8(text)).value_or(0), bytes) << text;
    // Every variable but HOME reads as unset, so the path is built from HOME and .config.
    EXPECT_EQ(defaultFleetConfigPath([](const char *n) -> std::optional<QString> {
                  return qstrcmp(n, "HOME") == 0 ? std::optional<QString>(QStringLiteral("/h")) : std::nullopt;
              }),
              QStringLiteral("/h/.config/brelin-monitor/fleet.conf"));
}
