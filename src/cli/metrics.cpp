/*
 * Renders a list of readings as Prometheus text. renderMetrics writes the up state of each device,
 * then walks the kFamilies table, looking up each key in the signal or traffic record, and ends
 * with the serving cell as labels. Samples are collected before their header is written, so a
 * family without values leaves no trace. Device text passes through metricLabelValue on its way
 * into a label.
 */
#include "cli/metrics.h"
#include "cli/readings.h"
#include "api/text.h"
#include <QLocale>
#include <cmath>

namespace cli {
namespace {

constexpr qsizetype kMaxLabelChars = 64;

// Selects which of a Reading's two records the key is looked up in.
enum class Source { Signal, Traffic };

// One metric and where its value comes from. The help goes out unescaped, so it must contain no
// line feed or backslash.
struct Family {
    const char *name, *type, *help;
    Source source;
    const char *key;   // of the record
};

const Family kFamilies[] = {
    {"brelin_signal_rsrp_dbm", "gauge", "Reference signal received power (LTE), dBm.", Source::Signal, "rsrp_dbm"},
    {"brelin_signal_rsrq_db", "gauge", "Reference signal received quality (LTE), dB.", Source::Signal, "rsrq_db"},
    {"brelin_signal_sinr_db", "gauge", "Signal to interference plus noise ratio (LTE), dB.", Source::Signal, "sinr_db"},
    {"brelin_signal_rssi_dbm", "gauge", "Received signal strength indicator, dBm.", Source::Signal, "rssi_dbm"},
    {"brelin_signal_rscp_dbm", "gauge", "Received signal code power (3G), dBm.", Source::Signal, "rscp_dbm"},
    {"brelin_signal_ecio_db", "gauge", "Energy per chip to interference (3G), dB.", Source::Signal, "ecio_db"},
    {"brelin_traffic_received_bytes_total", "counter", "Bytes received, the device's total.", Source::Traffic,
     "total_download_bytes"},
    {"brelin_traffic_sent_bytes_total", "counter", "Bytes sent, the device's total.", Source::Traffic,
     "total_upload_bytes"},
    {"brelin_rate_download_bytes_per_second", "gauge", "Current download rate.", Source::Traffic,
     "dl_rate_bytes_per_s"},
    {"brelin_rate_upload_bytes_per_second", "gauge", "Current upload rate.", Source::Traffic, "ul_rate_bytes_per_s"},
    {"brelin_connection_seconds", "gauge", "Time connected since the current connection began.", Source::Traffic,
     "current_connect_time_s"},
};

// Whole numbers below 1e15 are printed as plain digits, so 1000000 does not turn into 1e+06; the
// bound keeps the cast to qint64 in range. Others get the shortest form that reads back the same,
// such as 2.5.
QByteArray number(double v) {
    if (std::floor(v) == v && std::fabs(v) < 1e15) return QByteArray::number(qint64(v));
    return QByteArray::number(v, 'g', QLocale::FloatingPointShortest);
}

void header(QByteArray &out, const char *name, const char *type, const char *help) {
    out += QByteArray("# HELP ") + name + ' ' + help + "\n# TYPE " + name + ' ' + type + '\n';
}

QByteArray deviceLabel(const Reading &r) { return "device=\"" + metricLabelValue(r.name) + '"'; }

} // namespace

// Cuts first and escapes for the label format afterwards, so the cut cannot split a pair such as
// \". The result may thus be longer than the limit: 64 quotes left after the cut become 128
// characters.
QByteArray metricLabelValue(const QString &text) {
    QString shown = escapeText(text);
    if (shown.size() > kMaxLabelChars) {
        shown.truncate(kMaxLabelChars);
        if (shown.back().isHighSurrogate()) shown.chop(1);
    }
    QByteArray out;
    // Going byte by byte is sound in UTF-8: the bytes of a multi-byte character are all above 127
    // and match none of these cases.
    for (const char c : shown.toUtf8()) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        default: out += c;
        }
    }
    return out;
}

QByteArray renderMetrics(const QList<Reading> &readings, double scrapeSeconds) {
    QByteArray out;
    header(out, "brelin_up", "gauge", "1 when the device answered this scrape's reading, else 0.");
    // Devices that are down are listed here too, with 0; the loops below skip them, so their old
    // values are not repeated.
    for (const Reading &r : readings) out += "brelin_up{" + deviceLabel(r) + "} " + (r.up ? "1" : "0") + '\n';
    header(out, "brelin_scrape_duration_seconds", "gauge", "Time this scrape took to read all devices.");
    out += "brelin_scrape_duration_seconds " + number(scrapeSeconds) + '\n';

    // Families form the outer loop because the format wants all samples of one metric together
    // under its header.
    for (const Family &f : kFamilies) {
        QByteArray samples;
        for (const Reading &r : readings) {
            if (!r.up) continue;
            const QJsonValue v = valueOf(f.source == Source::Signal ? r.signal : r.traffic, QLatin1String(f.key));
            // A value the device did not give is left out rather than written as 0, which would
            // look like a measurement.
            if (!v.isDouble() || !std::isfinite(v.toDouble())) continue;
            samples += QByteArray(f.name) + '{' + deviceLabel(r) + "} " + number(v.toDouble()) + '\n';
        }
        if (samples.isEmpty()) continue;
        header(out, f.name, f.type, f.help);
        out += samples;
    }

    // The serving cell as labels: what identifies it, not a value.
    QByteArray cells;
    for (const Reading &r : readings) {
        if (!r.up) continue;
        const QString technology = textOf(r.signal, QStringLiteral("technology"));
        if (technology == kNA) continue;
        QByteArray labels = deviceLabel(r) + ",technology=\"" + metricLabelValue(technology) + '"';
        // Takes texts and numbers; null, other kinds and empty texts add no label, so the label
        // set varies with what the device reports.
        auto add = [&](const char *label, const QJsonValue &v) {
            QString text;
            if (v.isString()) text = v.toString();
            else if (v.isDouble()) text = QString::fromLatin1(number(v.toDouble()));
            if (!text.isEmpty()) labels += QByteArray(",") + label + "=\"" + metricLabelValue(text) + '"';
        };
        add("band", valueOf(r.signal, QStringLiteral("band")));
        add("channel", valueOf(r.signal, QStringLiteral("channel")));
        add("pci", valueOf(r.signal, QStringLiteral("pci")));
        add("plmn", valueOf(r.signal, QStringLiteral("plmn")));
        // The value is a constant 1; the labels carry the content, and a change of cell appears as
        // a new series.
        cells += "brelin_cell_info{" + labels + "} 1\n";
    }
    if (!cells.isEmpty()) {
        header(out, "brelin_cell_info", "gauge", "The serving cell: technology, band, channel, PCI, PLMN.");
        out += cells;
    }
    return out;
}

} // namespace cli
