/*
 * Turns readings into CSV text appended to a byte array the caller owns. A caller writes the
 * header once and then a row for each reading. The fields match the column table by position
 * alone, so the table and the row code must change together. A value the reading lacks leaves its
 * field empty, but the comma is still written. Device texts pass through a cache of finished
 * fields kept in the object, while numbers and fixed keys are written directly.
 */
#include "history/csvrows.h"
#include "history/events.h"
#include "monitor/csvlog.h"
#include <cmath>
#include <cstdio>

namespace history {
namespace {

const char *const kColumns[] = {"time", "utc_ms", "device", "source", "technology", "band", "channel",
    "channel_kind", "pci", "cell_id", "tac", "plmn", "network_type", "rsrp_dbm", "rsrq_db", "sinr_db", "rssi_dbm",
    "rscp_dbm", "ecio_db", "dl_rate_bytes_per_s", "ul_rate_bytes_per_s", "total_down_bytes", "total_up_bytes",
    "connect_s"};

void number(QByteArray &out, const std::optional<double> &v) {
    if (!v) return;
    // A whole value keeps all its digits: 20000000000 would come out as 2e+10 from the ten
    // significant digits below. The 1e15 bound keeps the cast to qint64 in range and exact.
    if (*v == std::floor(*v) && std::fabs(*v) < 1e15) out += QByteArray::number(qint64(*v));
    else out += QByteArray::number(*v, 'g', 10);
}

template <typename T>
void integer(QByteArray &out, const std::optional<T> &v) {
    if (v) out += QByteArray::number(qint64(*v));
}

// Days since 1970-01-01 to the civil date (proleptic Gregorian).
void civil(qint64 days, int *y, int *m, int *d) {
    // Counts from 0000-03-01, so that a leap day is the last day of a counted year.
    days += 719468;
    const qint64 era = (days >= 0 ? days : days - 146096) / 146097;
    const qint64 doe = days - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March, so January and February are 10 and 11 and belong to the next civil
    // year. Day 0 gives doy 306 and mp 10, which is 1 January 1970.
    const qint64 mp = (5 * doy + 2) / 153;
    *d = int(doy - (153 * mp + 2) / 5 + 1);
    *m = int(mp < 10 ? mp + 3 : mp - 9);
    *y = int(yoe + era * 400 + (*m <= 2));
}

} // namespace

void appendUtcTime(QByteArray &out, qint64 ms) {
    qint64 days = ms / 86400000, rest = ms % 86400000;
    // Division truncates towards zero, so a time before 1970 leaves a negative rest: -1 ms becomes
    // day -1 with 86399999 ms, 23:59:59.999 on 1969-12-31.
    if (rest < 0) {
        rest += 86400000;
        --days;
    }
    int y, m, d;
    civil(days, &y, &m, &d);
    char buf[40];
    const int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", y, m, d, int(rest / 3600000),
                                int(rest / 60000 % 60), int(rest / 1000 % 60), int(rest % 1000));
    out.append(buf, n);
}

const char *sourceKey(Source s) {
    switch (s) {
    case Source::Refresh: return "refresh";
    case Source::Tick: return "tick";
    case Source::Watch: return "watch";
    case Source::Import: return "import";
    }
    return "";
}

const char *channelKindKey(ChannelKind k) {
    switch (k) {
    case ChannelKind::Earfcn: return "earfcn";
    case ChannelKind::Uarfcn: return "uarfcn";
    case ChannelKind::Arfcn: return "arfcn";
    case ChannelKind::None: break;
    }
    return "";
}

const char *const *CsvRows::columns(int *count) {
    *count = int(std::size(kColumns));
    return kColumns;
}

void CsvRows::appendHeader(QByteArray &out) const {
    for (const char *c : kColumns) {
        // Compares addresses, not texts: only the first entry goes without a comma.
        if (c != kColumns[0]) out += ',';
        out += c;
    }
    out += "\r\n";
}

void CsvRows::text(QByteArray &out, const QString &text) {
    if (text.isEmpty()) return;
    auto it = texts_.constFind(text);
    if (it == texts_.constEnd()) {
        QByteArray line = monitor::CsvLine({text}).toUtf8();
        line.chop(2);   // its CR LF
        it = texts_.insert(text, line);
    }
    out += *it;
}

void CsvRows::append(QByteArray &out, const Reading &r, const char *source) {
    appendUtcTime(out, r.utcMs);
    out += ',';
    out += QByteArray::number(r.utcMs);
    out += ',';
    text(out, r.device);
    out += ',';
    // Only a null pointer falls back to the reading's own source; an empty string is written as an
    // empty field.
    out += source ? source : sourceKey(r.source);
    out += ',';
    if (r.technology) out += technologyText(*r.technology).toLatin1();
    out += ',';
    integer(out, r.band);
    out += ',';
    integer(out, r.channel);
    out += ',';
    out += channelKindKey(r.channelKind);
    out += ',';
    integer(out, r.pci);
    out += ',';
    integer(out, r.cellId);
    out += ',';
    integer(out, r.tac);
    out += ',';
    text(out, r.plmn);
    out += ',';
    text(out, r.networkType);
    // These fill the columns from rsrp_dbm to ecio_db, so the order of the levels must be that of
    // the header.
    for (const auto &level : r.levels) {
        out += ',';
        number(out, level);
    }
    out += ',';
    number(out, r.dlRate);
    out += ',';
    number(out, r.ulRate);
    out += ',';
    integer(out, r.totalDown);
    out += ',';
    integer(out, r.totalUp);
    out += ',';
    integer(out, r.connectS);
    out += "\r\n";
}

} // namespace history
