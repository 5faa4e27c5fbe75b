#pragma once
// The signal log: one CSV row for what each refresh and each tick has shown. The columns, the
// row and the file are free of widgets, so a command-line tool writes the same log.
#include "monitor/readings.h"
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace monitor {

// One row: the readouts as shown ("N/A" or empty where there is no value).
struct LogRecord {
    QDateTime time;
    QString technology;                     // "4G", "3G", "2G"; empty without service
    QString plmn, band, earfcn, pci, cellId;
    QString rsrp, rsrq, sinr, rssi;         // LTE (RSSI on every technology)
    QString rscp, ecio;                     // 3G
    std::optional<double> dlRate, ulRate;   // bytes per second, from the traffic answer
    QString networkType;

    // The level columns from the values of barRSRP, barRSRQ, barSINR and barRSSI: on 3G the
    // first two bars show RSCP and EC/IO, on the other technologies RSRP and RSRQ.
    void setLevels(short technology, const std::array<QString, 4> &barValues);
};

// The header row: Time, Technology, PLMN, Band, EARFCN, PCI, Cell ID, RSRP (dBm), RSRQ (dB),
// SINR (dB), RSSI (dBm), RSCP (dBm), EC/IO (dB), DL rate (B/s), UL rate (B/s), Network type.
const QStringList &LogColumns();

// The fields of a record in the order of LogColumns. The time in ISO 8601 with its zone and
// milliseconds; "N/A" as an empty field; a level that is not a number (the bar shows "N/A")
// as an empty field; rates as plain decimal numbers.
QStringList LogFields(const LogRecord &record);

// One CSV line (RFC 4180) ending in CRLF. A field holding a comma, a quote, a line break or
// blanks at either end is quoted, its quotes doubled. A field that is not a plain number and
// begins with "=", "+", "-", "@" or a full-width "＝" (after any blanks, no-break and
// ideographic spaces included), a tab or a carriage return gets a leading "'", so that a
// spreadsheet shows device text as text and never runs it as a formula.
QString CsvLine(const QStringList &fields);

// ISO 8601 with milliseconds and the offset from UTC: "2024-05-01T14:03:07.250+08:00".
QString IsoTime(const QDateTime &time);

// The row of a reading as the window shows it: the signal's texts (DisplayOf), the rates of
// the traffic reading, the network type as shown.
LogRecord LogRecordOf(const SignalReading &signal, const std::optional<TrafficReading> &traffic,
                      const QString &networkType, const QDateTime &time);

// The log file: appended to, one whole row per write, each row handed to the system as it is
// written, so a process that is killed loses no row it has written, and a write cut short is
// taken back.
class CsvLogFile {
public:
    // Opens `path` for appending (created when missing); a new or empty file gets `header`
    // first. false with `error` set when it cannot be opened or written.
    bool open(const QString &path, const QStringList &header, QString *error);
    // false with `error` set when the row cannot be written; the file is closed then.
    bool append(const QStringList &fields, QString *error);
    void close();
    bool isOpen() const { return file_.isOpen(); }
    QString path() const { return file_.fileName(); }

private:
    bool write(const QString &line, QString *error);
    QFile file_;
};

} // namespace monitor
