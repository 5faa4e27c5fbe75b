// One table from the device's answers to everything made of one reading: the typed values, the
// window's texts, the CSV row, brelin-cli's --json signal and the metrics. Each column comes
// from the same SignalReading, so they can only disagree where their rules differ on purpose.
#include "cli/metrics.h"
#include "cli/output.h"
#include "cli/readings.h"
#include "monitor/csvlog.h"
#include "monitor/readouts.h"
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

std::string s(const QString &t) { return t.toStdString(); }

QString plmn(const char *rat) {
    return QStringLiteral("<response><FullName>CHINA UNICOM</FullName><Rat>%1</Rat></response>").arg(QLatin1String(rat));
}
QString status(const char *type) {
    return QStringLiteral("<response><CurrentNetworkType>%1</CurrentNetworkType></response>").arg(QLatin1String(type));
}

const QString kLte = QStringLiteral(
    "<response><pci>337</pci><cell_id>27439300</cell_id><rsrq>-10.5dB</rsrq><rsrp>-95dBm</rsrp>"
    "<rssi>-67dBm</rssi><sinr>12dB</sinr><band>3</band><earfcn>DL:1650 UL:19650</earfcn>"
    "<dlbandwidth>20MHz</dlbandwidth><plmn>46001</plmn><tac>21550</tac></response>");
const QString kUmts = QStringLiteral(
    "<response><sc>123</sc><cell_id>2560877</cell_id><rscp>-85dBm</rscp><ecio>-7dB</ecio>"
    "<rssi>-71dBm</rssi><band>1</band><earfcn>DL:10700 UL:9750</earfcn><plmn>46001</plmn>"
    "<rac>5</rac></response>");
const QString kGsm = QStringLiteral(
    "<response><cell_id>12345</cell_id><rssi>-75dBm</rssi><earfcn>DL:60 UL:60</earfcn>"
    "<plmn>46000</plmn><lac>9533</lac></response>");

// The value of a metric family for the one device, or nothing when it is not written.
std::optional<double> metric(const QByteArray &metrics, const char *family) {
    for (const QByteArray &line : metrics.split('\n'))
        if (line.startsWith(QByteArray(family) + '{')) return line.mid(line.lastIndexOf(' ') + 1).toDouble();
    return std::nullopt;
}

} // namespace

TEST(OneReading, AnswersToWindowCsvJsonAndMetrics) {
    const std::optional<double> none;
    const struct {
        const char *name;
        QString plmn, status, signal;
        short technology;
        std::optional<double> level;      // RSRP (RSCP on 3G)
        const char *levelText;            // barRSRP
        std::optional<double> rssi;
        const char *band, *pci, *cell;    // lblBand, lblPCI, lblCI
        const char *csvTech, *csvRsrp, *csvRscp, *csvRssi;
        const char *jsonLevelKey;         // rsrp_dbm or rscp_dbm
        const char *metricFamily;
    } cases[] = {
        {"LTE", plmn("7"), status("19"), kLte, 4, -95.0, "-95", -64.5, "B3", "337", "107184/196",
         "4G", "-95", "", "-64.5", "rsrp_dbm", "brelin_signal_rsrp_dbm"},
        {"3G", plmn("2"), status("9"), kUmts, 3, -85.0, "-85", -71.0, "B1", "123", "39/4973",
         "3G", "", "-85", "-71", "rscp_dbm", "brelin_signal_rscp_dbm"},
        {"2G", plmn("0"), status("3"), kGsm, 2, none, "N/A", -75.0, "N/A", "N/A", "12345",
         "2G", "", "", "-75", "rsrp_dbm", "brelin_signal_rsrp_dbm"},
        {"no service", plmn("7"), status("0"), kLte, 0, none, "N/A", none, "B3", "N/A", "N/A",
         "", "", "", "", "rsrp_dbm", "brelin_signal_rsrp_dbm"},
        {"error document", plmn("7"), status("19"), QStringLiteral("N/A"), 4, none, "N/A", none, "N/A",
         "N/A", "N/A", "4G", "", "", "", "rsrp_dbm", "brelin_signal_rsrp_dbm"},
        {"empty", plmn("7"), status("19"), QString(), 4, none, "N/A", none, "N/A", "N/A", "N/A", "4G", "",
         "", "", "rsrp_dbm", "brelin_signal_rsrp_dbm"},
    };
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        cli::SignalAnswers a;
        a.plmn = c.plmn;
        a.status = c.status;
        a.signal = c.signal;
        // The reading.
        const monitor::SignalReading reading = cli::signalReading(a);
        EXPECT_EQ(reading.technology, c.technology);
        EXPECT_EQ(reading.level(0), c.level);
        EXPECT_EQ(reading.rssi, c.rssi);

        // The window's texts.
        const monitor::SignalDisplay shown = monitor::DisplayOf(reading);
        EXPECT_EQ(s(shown.rsrp), c.technology == 0 ? "N/A" : c.levelText);
        EXPECT_EQ(s(shown.band), c.band);
        EXPECT_EQ(s(shown.pci), c.pci);
        if (c.technology != 0) {   // no service leaves the cell id as it was
            EXPECT_EQ(s(shown.cellId), c.cell);
        }

        // The CSV row (Technology, ..., RSRP, RSRQ, SINR, RSSI, RSCP, ...).
        const QStringList row = monitor::LogFields(cli::logRecord(a, QString(), time));
        const QStringList &columns = monitor::LogColumns();
        const auto field = [&](const char *column) { return s(row[columns.indexOf(QLatin1String(column))]); };
        EXPECT_EQ(field("Technology"), c.csvTech);
        EXPECT_EQ(field("RSRP (dBm)"), c.csvRsrp);
        EXPECT_EQ(field("RSCP (dBm)"), c.csvRscp);
        EXPECT_EQ(field("RSSI (dBm)"), c.csvRssi);

        // brelin-cli --json signal.
        const QJsonObject json = cli::toJson(cli::signalRecord(a));
        const QJsonValue level = json.value(QLatin1String(c.jsonLevelKey));
        EXPECT_EQ(level.isNull() ? none : std::optional<double>(level.toDouble()), c.level);
        const QJsonValue rssi = json.value(QStringLiteral("rssi_dbm"));
        EXPECT_EQ(rssi.isNull() ? none : std::optional<double>(rssi.toDouble()), c.rssi);

        // The metrics of the same reading.
        cli::Reading r;
        r.name = QStringLiteral("home");
        r.base = QStringLiteral("http://127.0.0.1:1");
        r.up = true;
        r.sample.answered = true;
        r.sample.signal = reading;
        const QByteArray metrics = cli::renderMetrics({r}, 0.01);
        EXPECT_EQ(metric(metrics, c.metricFamily), c.level);
        EXPECT_EQ(metric(metrics, "brelin_signal_rssi_dbm"), c.rssi);
    }
}
