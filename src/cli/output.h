#pragma once
// What the command-line tool prints: records of named values, as aligned text or as one JSON
// object. Device text is data: control characters never reach the terminal as they are.
#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

namespace cli {

// Text safe to print on a terminal: C0 and C1 control characters, DEL, format characters
// (bidirectional overrides, ...) and line or paragraph separators written as \xHH or \uHHHH,
// a backslash as "\\". With `multiLine`, line feeds and tabs stay and a CR LF pair becomes a
// line feed (raw device answers are multi-line).
QString escapeText(const QString &text, bool multiLine = false);

// One value of a record.
struct Item {
    QString key;              // JSON key, units in the name ("rsrp_dbm")
    QString label;            // the window's caption for the value
    QString text;             // the value as the window shows it
    QJsonValue value;         // for JSON: a number, text, truth value, list or null
    bool inText = true;       // false: only in JSON (not applicable to this technology, ...)
};
using Record = QList<Item>;

// "label  text" lines, the texts aligned, each text escaped.
QByteArray renderText(const Record &record);
// The record's keys and values.
QJsonObject toJson(const Record &record);
// One line of compact JSON (UTF-8), what QJsonDocument writes with the remaining control and
// format characters written as \u escapes.
QByteArray renderJson(const QJsonObject &object);

// The number a readout text holds: the whole text, or the text less a unit suffix
// ("1850.0MHz", "20 MHz", "-95"); nothing when it is not a plain number.
std::optional<double> numberIn(const QString &text, const QString &unit = QString());
// A number for JSON (integers stay integers), or null.
QJsonValue numberValue(const std::optional<double> &v);
// Text for JSON: null for "N/A" and the empty text.
QJsonValue textValue(const QString &text);

} // namespace cli
