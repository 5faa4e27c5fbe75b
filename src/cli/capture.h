#pragma once
// brelin-cli capture: where the diagnostics file goes and what the tool says about it.
#include "api/capture.h"
#include <QByteArray>
#include <QString>

namespace cli {

// What the command prints once the file is written: its name, the answers and what was
// removed (text, or one JSON object).
QByteArray captureSummary(const QString &file, const QList<capture::Exchange> &exchanges,
                          const capture::File &written, bool json);

} // namespace cli
