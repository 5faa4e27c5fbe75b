/*
 * Turns a list of device readings into one text page for a metrics scraper. renderMetrics() writes
 * the exporter's own lines first, then walks the table kFamilies, whose rows pair a metric's name
 * and type with a small function that picks its value out of a Reading. A value travels as an
 * optional double, so an absent one can be told from zero and its line left out. Text from a
 * device reaches the page through metricLabelValue(), which escapes and shortens it. No state is
 * kept here between calls.
 */
#include "cli/metrics.h"
#include "cli/readings.h"
#include "api/text.h"
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace cli {
namespace {

constexpr qsizetype kMaxLabelChars = 64;

using monitor::Sample;
using Value = std::optional<double>;

// A row of the table below. `value` gives nothing when the reading lacks the figure; as a plain
// function pointer it takes only lambdas without captures, so a row can depend on nothing but the
// reading.
struct Family {
    const char *name, *type, *help;
    Value (*value)(const Reading &);
};

// Brings an optional of another number type to the common Value, keeping "absent" apart from 0.
// Whole numbers up to 2^53 convert to double exactly.
template <typename T>
Value number(const std::optional<T> &v) {
    return v ? Value(double(*v)) : std::nullopt;
}
// The member pointer picks the field, so one function serves all the signal rows; a reading
// without a signal part gives nothing before the field is touched.
Value signal(const Reading &r, std::optional<double> monitor::SignalReading::*field) {
    return r.sample.signal ? (*r.sample.signal).*field : std::nullopt;
}
// As signal() above, but the traffic fields may differ in type, so T is deduced from the member
// pointer and number() converts the result.
template <typename T>
Value traffic(const Reading &r, std::optional<T> monitor::TrafficReading::*field) {
    return r.sample.traffic ? number((*r.sample.traffic).*field) : std::nullopt;
}
using S = monitor::SignalReading;
using T = monitor::TrafficReading;

const Family kFamilies[] = {
    {"brelin_signal_rsrp_dbm", "gauge", "Reference signal received power (LTE), dBm.",
     [](const Reading &r) { return signal(r, &S::rsrp); }},
    {"brelin_signal_rsrq_db", "gauge", "Reference signal received quality (LTE), dB.",
     [](const Reading &r) { return signal(r, &S::rsrq); }},
    {"brelin_signal_sinr_db", "gauge", "Signal to interference plus noise ratio (LTE), dB.",
     [](const Reading &r) { return signal(r, &S::sinr); }},
    {"brelin_signal_rssi_dbm", "gauge", "Received signal strength indicator, dBm.",
     [](const Reading &r) { return signal(r, &S::rssi); }},
    {"brelin_signal_rscp_dbm", "gauge", "Received signal code power (3G), dBm.",
     [](const Reading &r) { return signal(r, &S::rscp); }},
    {"brelin_signal_ecio_db", "gauge", "Energy per chip to interference (3G), dB.",
     [](const Reading &r) { return signal(r, &S::ecio); }},
    {"brelin_traffic_received_bytes_total", "counter", "Bytes received, the device's total.",
     [](const Reading &r) { return traffic(r, &T::totalDownload); }},
    {"brelin_traffic_sent_bytes_total", "counter", "Bytes sent, the device's total.",
     [](const Reading &r) { return traffic(r, &T::totalUpload); }},
    {"brelin_session_received_bytes", "gauge", "Bytes received in the current connection.",
     [](const Reading &r) { return traffic(r, &T::currentDownload); }},
    {"brelin_session_sent_bytes", "gauge", "Bytes sent in the current connection.",
     [](const Reading &r) { return traffic(r, &T::currentUpload); }},
    {"brelin_rate_download_bytes_per_second", "gauge", "Current download rate.",
     [](const Reading &r) { return traffic(r, &T::downloadRate); }},
    {"brelin_rate_upload_bytes_per_second", "gauge", "Current upload rate.",
     [](const Reading &r) { return traffic(r, &T::uploadRate); }},
    {"brelin_connection_start_time_seconds", "gauge", "Start of the current connection, seconds since the epoch.",
     [](const Reading &r) -> Value {
         const Value elapsed = traffic(r, &T::currentConnectTime);
         if (!elapsed) return std::nullopt;
         // The device gives the length of the connection, not its start, so the start is worked
         // back from the time of the reading: utcMs 5000900 is second 5000, and 60 s connected
         // gives 4940. The integer division drops the milliseconds.
         return double(r.sample.utcMs / 1000) - *elapsed;
     }},
    {"brelin_cell_id", "gauge", "The serving cell's id: a number that names the cell, whose changes() count the handovers.",
     [](const Reading &r) { return r.sample.signal ? number(r.sample.signal->cellId) : std::nullopt; }},
    {"brelin_battery_ratio", "gauge", "Battery charge, 0 to 1.",
     [](const Reading &r) -> Value {
         if (!r.sample.status || !r.sample.status->batteryPercent) return std::nullopt;
         // A percentage outside 0 to 100 is pulled to the nearer end before scaling: 57 gives
         // 0.57, 104 gives 1.
         return std::clamp(*r.sample.status->batteryPercent, 0.0, 100.0) / 100;
     }},
    {"brelin_mobile_data_enabled", "gauge", "1 when the device's mobile data is switched on, else 0.",
     [](const Reading &r) { return r.mobileData ? Value(*r.mobileData ? 1 : 0) : std::nullopt; }},
    {"brelin_data_allowance_bytes", "gauge", "The data allowance the owner set for the device.",
     [](const Reading &r) { return r.allowanceBytes; }},
};

// Whole numbers below 1e15 are written in plain digits, so a byte counter of 1234567890 keeps that
// form instead of an exponent; doubles of that size are exact and fit qint64. Other values get the
// shortest digits that read back as the same double.
QByteArray number(double v) {
    if (std::floor(v) == v && std::fabs(v) < 1e15) return QByteArray::number(qint64(v));
    return QByteArray::number(v, 'g', QLocale::FloatingPointShortest);
}

void header(QByteArray &out, const char *name, const char *type, const char *help) {
    out += QByteArray("# HELP ") + name + ' ' + help + "\n# TYPE " + name + ' ' + type + '\n';
}

QByteArray deviceLabel(const Reading &r) { return "device=\"" + metricLabelValue(r.name) + '"'; }

} // namespace

QByteArray metricLabelValue(const QString &text) {
    QString shown = escapeText(text);
    // The cut counts UTF-16 units and comes before the escaping below, so it cannot split one of
    // the pairs written there; the result can be longer than 64 bytes.
    if (shown.size() > kMaxLabelChars) {
        shown.truncate(kMaxLabelChars);
        // The cut can fall inside a surrogate pair, and a lone first half cannot be written as
        // valid UTF-8.
        if (shown.back().isHighSurrogate()) shown.chop(1);
    }
    QByteArray out;
    // Going byte by byte is enough: the bytes of a multi-byte UTF-8 character are all 0x80 or
    // above, so they match none of the three cases.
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
    // Written for every device, so one that did not answer shows as 0 instead of vanishing from
    // the page.
    for (const Reading &r : readings) out += "brelin_up{" + deviceLabel(r) + "} " + (r.up ? "1" : "0") + '\n';
    header(out, "brelin_scrape_duration_seconds", "gauge", "Time this scrape took to read all devices.");
    out += "brelin_scrape_duration_seconds " + number(scrapeSeconds) + '\n';

    header(out, "brelin_exporter_build_info", "gauge", "The exporter's version, as a label.");
    out += "brelin_exporter_build_info{version=\"" + QByteArray::number(BRELIN_VERSION_MAJOR) + '.' +
           QByteArray::number(BRELIN_VERSION_MINOR) + '.' + QByteArray::number(BRELIN_VERSION_PATCH) + "\"} 1\n";

    for (const Family &f : kFamilies) {
        // Samples are gathered before the header is written, so a family without a value from any
        // device leaves no HELP and TYPE lines behind. Families are the outer loop because the
        // format wants the lines of one family together.
        QByteArray samples;
        for (const Reading &r : readings) {
            if (!r.up) continue;
            const Value v = f.value(r);
            // NaN and infinity are treated like an absent value.
            if (!v || !std::isfinite(*v)) continue;
            samples += QByteArray(f.name) + '{' + deviceLabel(r) + "} " + number(*v) + '\n';
        }
        if (samples.isEmpty()) continue;
        header(out, f.name, f.type, f.help);
        out += samples;
    }

    // What the device is: the labels, not a value.
    QByteArray infos;
    for (const Reading &r : readings) {
        if (r.info.isEmpty()) continue;
        QByteArray labels = deviceLabel(r);
        // A key the device did not give as a string just loses its label; the line still stands.
        for (const auto &[key, label] : {std::pair{"device_name", "model"}, std::pair{"software_version", "firmware"},
                                         std::pair{"hardware_version", "hardware"}})
            if (const QJsonValue v = r.info.value(QLatin1String(key)); v.isString())
                labels += QByteArray(",") + label + "=\"" + metricLabelValue(v.toString()) + '"';
        infos += "brelin_device_info{" + labels + "} 1\n";
    }
    if (!infos.isEmpty()) {
        header(out, "brelin_device_info", "gauge", "The device's model, firmware and hardware version, as labels.");
        out += infos;
    }

    // The serving cell as labels: what identifies it, not a value.
    QByteArray cells;
    for (const Reading &r : readings) {
        if (!r.up) continue;
        // Without a technology the device gets no cell line at all; the labels added below are
        // optional one by one.
        const QString technology = textOf(r.signal, QStringLiteral("technology"));
        if (technology == kNA) continue;
        QByteArray labels = deviceLabel(r) + ",technology=\"" + metricLabelValue(technology) + '"';
        // Takes text or a number: a channel of 1300.0 becomes "1300" through number(). Null, other
        // types and empty strings add no label.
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
        cells += "brelin_cell_info{" + labels + "} 1\n";
    }
    if (!cells.isEmpty()) {
        header(out, "brelin_cell_info", "gauge", "The serving cell: technology, band, channel, PCI, PLMN.");
        out += cells;
    }
    return out;
}

} // namespace cli
