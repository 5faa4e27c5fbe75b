#pragma once
// The recorder: what the window (or `brelin-cli watch --history`) hands it after every
// refresh and every tick goes to the store on a thread of its own, in batches every one and a
// half seconds, so the caller never waits for the disk; a reading is on disk within two seconds.
//
// Events are found here as each reading comes in (nextEvents), whether recording is on or
// not, and given out at once through eventDetected: the notifications subscribe to it.
#include "history/events.h"
#include "history/reading.h"
#include "history/store.h"
#include <QHash>
#include <QObject>
#include <QString>
#include <memory>

namespace monitor {
struct Sample;
}

namespace history {

// A monitor panel's sample as the store keeps it.
Reading readingOf(const monitor::Sample &sample);

class Recorder : public QObject {
    Q_OBJECT
public:
    // Records into the store at `path` (defaultStorePath() when empty) once enabled.
    explicit Recorder(const QString &path = QString(), QObject *parent = nullptr);
    // Writes what is waiting (bounded by a short busy time-out) and ends the thread.
    ~Recorder() override;

    QString path() const { return path_; }
    // Recording on or off (the window's setting); off writes nothing, events still come.
    void setEnabled(bool on);
    bool enabled() const { return enabled_; }
    void setRetention(const Retention &retention);
    // How often the batch goes to disk (default 1500 ms).
    void setBatchIntervalMs(int ms);

    // One reading: events found and given out now, the reading queued for the store.
    void record(const Reading &reading);
    // A refresh's or a tick's sample of the monitor panel.
    void recordSample(const monitor::Sample &sample);

    // Waits until everything queued so far is written (or has failed), at most `timeoutMs`;
    // for tests and the command line, never for the window.
    bool waitWritten(int timeoutMs);
    // Readings written since the start (for tests and the window's status line).
    qint64 writtenCount() const;
    // The store cannot be used: recording has stopped (a problem is told once).
    bool failed() const;

signals:
    void eventDetected(const history::Event &event);
    // The store cannot be used or written; recording stops. Sent once per problem, on the
    // recorder's thread.
    void problem(const history::StoreProblem &problem);
    // A batch is on disk (the window reloads what it shows).
    void written();

private:
    struct Writer;
    QString path_;
    bool enabled_ = false;
    QHash<QString, EventState> states_;   // per device
    QHash<QString, qint64> tickSecond_;   // per device: the second of the latest tick kept
    std::unique_ptr<Writer> writer_;
};

} // namespace history

Q_DECLARE_METATYPE(history::StoreProblem)
