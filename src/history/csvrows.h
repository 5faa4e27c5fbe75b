#pragma once
// The store's readings as CSV rows, the same for `brelin-cli history --csv` and the history
// window's export: stable column names, UTC times, device text kept from running as a
// spreadsheet formula (the CSV log's rule).
#include "history/reading.h"
#include <QByteArray>
#include <QHash>
#include <QString>

namespace history {

// "2027-01-03T16:33:25.123Z": fast, the rows of a long history are many.
void appendUtcTime(QByteArray &out, qint64 utcMs);
// "refresh", "tick", "watch", "import".
const char *sourceKey(Source source);
// "earfcn", "uarfcn", "arfcn"; "" for none.
const char *channelKindKey(ChannelKind kind);

class CsvRows {
public:
    // The column names: time, utc_ms, device, source, technology, band, channel, channel_kind,
    // pci, cell_id, tac, plmn, network_type, rsrp_dbm, rsrq_db, sinr_db, rssi_dbm, rscp_dbm,
    // ecio_db, dl_rate_bytes_per_s, ul_rate_bytes_per_s, total_down_bytes, total_up_bytes,
    // connect_s.
    static const char *const *columns(int *count);
    void appendHeader(QByteArray &out) const;
    // One row ending in CR LF; `source` in place of the reading's own when given.
    void append(QByteArray &out, const Reading &r, const char *source = nullptr);

private:
    void text(QByteArray &out, const QString &text);
    QHash<QString, QByteArray> texts_;   // device texts as fields: the same few again and again
};

} // namespace history
