#pragma once
// The readouts of the command-line tool: the device's answers in, records out, through the
// same parsing and formatting functions as the window's refresh. No network.
#include "cli/output.h"
#include "monitor/csvlog.h"
#include "monitor/readouts.h"
#include <QString>

namespace cli {

// The documents a signal reading needs, as the full refresh reads them.
struct SignalAnswers {
    QString information;   // /api/device/information: the device name for the model rules
    QString plmn;          // /api/net/current-plmn: the technology (Rat)
    QString status;        // /api/monitoring/status: no service, the network type
    QString signal;        // /api/device/signal
};

// The technology code of a reading: from the operator's Rat, 0 when the status says
// "No Service" (or the Rat is unknown).
short technologyOf(const SignalAnswers &a);

// The signal reading of the answers, for the technology technologyOf gives.
monitor::SignalReading signalReading(const SignalAnswers &a);

// Signal and cell readouts. Keys stay the same on every technology; what does not apply to
// the technology in use is null in JSON and left out of the text.
Record signalRecord(const SignalAnswers &a);

// The row of the CSV log for a reading, as the window logs what it shows: the signal
// readouts, the rates of the traffic answer, the network type of the status answer.
monitor::LogRecord logRecord(const SignalAnswers &a, const QString &trafficAnswer, const QDateTime &time);

// Operator, technology, network type, mobile data, battery, signal icon, DNS.
struct StatusAnswers {
    QString plmn, status, dataSwitch;
};
Record statusRecord(const StatusAnswers &a);

// The eight traffic readouts; JSON in bytes, bytes per second and seconds.
Record trafficRecord(const QString &trafficAnswer);

// The device information as the window's information view shows it: one element a line,
// its name and its text (JSON: name to text).
Record infoRecord(const QString &informationAnswer);
// The elements of the information document that scripts can rely on, by their JSON key
// (snake_case) and element name: every key is present (null when the device leaves the
// element out); the document's other elements go under "raw" by their own names.
const QList<QPair<const char *, const char *>> &infoKeys();   // element, key
QJsonObject infoJson(const Record &info);

// The value of `key` in a record, or null.
QJsonValue valueOf(const Record &record, const QString &key);
// The text of `key` in a record, or "N/A".
QString textOf(const Record &record, const QString &key);

} // namespace cli
