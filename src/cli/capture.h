#pragma once
// brelin-cli capture: where the diagnostics file goes and what the tool says about it.
#include "api/capture.h"
#include <QByteArray>
#include <QString>

namespace cli {

// Writes `contents` to `file` in full or not at all (an existing file is replaced only once
// the new one is complete). false with the cause in `error`.
bool writeCaptureFile(const QString &file, const QByteArray &contents, QString *error);

// What the command prints once the file is written: its name, the answers and what was
// removed (text, or one JSON object).
QByteArray captureSummary(const QString &file, const QList<capture::Exchange> &exchanges,
                          const capture::File &written, bool json);

} // namespace cli
