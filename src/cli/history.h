#pragma once
// The history commands of brelin-cli: `history`, `history import FILE`, `events` and `usage`
// read (and import into) the store the window records into; `watch --history` records into it.
#include "cli/args.h"
#include "cli/cli.h"
#include "cli/readings.h"
#include "history/reading.h"
#include <QString>
#include <memory>

namespace history {
class Recorder;
}

namespace cli {

// The commands that work on the store, not on a device.
bool readsHistory(const CommandSpec &command);
int runHistory(const Arguments &args, const Io &io, const QString &device);

// watch --history: a recorder into the store (nothing when the option is not given).
std::unique_ptr<history::Recorder> watchRecorder(const Arguments &args, const Io &io);
// One reading of watch as the store keeps it; `answers` nothing when the device did not answer.
history::Reading watchReading(const QString &base, const SignalAnswers *answers, const QString *traffic, qint64 utcMs);
// Ends the recording: what is queued is written (bounded); a problem is told on stderr.
void endWatchRecording(history::Recorder *recorder);

// A time of --since/--until: "30m", "24h", "7d", "90s" before `nowMs`, or a local date or
// date and time ("2027-01-02", "2027-01-02T08:00"). Nothing when it is neither.
std::optional<qint64> parseTimeOption(const QString &text, qint64 nowMs);
// A length of --every: "30s", "1m", "1h", "1d"; nothing otherwise.
std::optional<qint64> parseSpan(const QString &text);
// The "Cell ID" field of a CSV log row: a plain id, or the id as the window shows it on LTE
// ("107187/196", divisor 256) and 3G (divisor 65536) joined back for the row's technology
// (4, 3). Nothing for any other text, technology or an id beyond 32 bits.
std::optional<qint64> logCellId(const QString &field, std::optional<int> technology);

} // namespace cli
