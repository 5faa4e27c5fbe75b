#include "history/recorder.h"
#include <QDateTime>
#include <QPointer>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace history {

namespace {
// The most readings kept waiting while the store is held by another process or the disk is
// full (a day at one a second); the oldest go first.
constexpr size_t kMaxWaiting = 86400;
constexpr qint64 kMaintenanceMs = 3600 * 1000;
} // namespace

struct Recorder::Writer {
    QPointer<Recorder> owner;
    QString path;
    std::mutex mutex;
    std::condition_variable wake, done;
    std::vector<Reading> readings;
    std::vector<Event> events;
    Retention retention;
    // A batch at most every 1.5 s: with the write itself a reading is on disk within 2 s.
    int intervalMs = 1500;
    bool stop = false;
    bool flush = false;           // a caller waits for what is queued
    bool failed = false;          // the store cannot be opened: nothing more is tried
    quint64 queued = 0, handled = 0;
    qint64 written = 0;
    std::thread thread;

    void tell(const StoreProblem &p) {
        QMetaObject::invokeMethod(owner, [o = owner, p] {
            if (o) emit o->problem(p);
        }, Qt::QueuedConnection);
    }

    void run() {
        Store store;
        bool opened = false;
        bool reported = false;      // a write problem was told (once, until a write works again)
        qint64 lastMaintenance = 0;
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait_for(lock, std::chrono::milliseconds(intervalMs), [&] { return stop || flush; });
            flush = false;
            if (readings.empty() && events.empty() && !stop) continue;
            std::vector<Reading> r;
            std::vector<Event> e;
            r.swap(readings);
            e.swap(events);
            const quint64 upTo = queued;
            const bool ending = stop;
            const Retention keep = retention;
            lock.unlock();

            StoreProblem problem;
            bool ok = true;
            if (!opened && !failed && (!r.empty() || !e.empty())) {
                opened = store.open(path, Store::Access::ReadWrite, &problem);
                if (problem) tell(problem);   // also a damaged file set aside (then opened)
                if (!opened) failed = true;
                else {
                    // Another program's lock is waited for at most this long a batch (and the
                    // last batch at the end for less), then the batch waits for the next turn.
                    store.setBusyTimeout(2000);
                    StoreProblem p;
                    store.summariseUnfinished(QDateTime::currentMSecsSinceEpoch(), &p);
                }
            }
            if (opened) {
                if (ending) store.setBusyTimeout(500);
                ok = store.write(r, e, &problem);
                if (!ok && !reported) {
                    tell(problem);
                    reported = true;
                } else if (ok) {
                    reported = false;
                }
                const qint64 now = QDateTime::currentMSecsSinceEpoch();
                if (ok && now - lastMaintenance > kMaintenanceMs) {
                    StoreProblem p;
                    store.applyRetention(now, keep, &p);
                    lastMaintenance = now;
                }
            }
            if (ok && opened && owner)
                QMetaObject::invokeMethod(owner, [o = owner] {
                    if (o) emit o->written();
                }, Qt::QueuedConnection);

            lock.lock();
            if (opened && ok) {
                written += qint64(r.size());
            } else if (opened && !ok && !ending) {
                // Kept for the next batch (another process holds the file, the disk is full).
                readings.insert(readings.begin(), r.begin(), r.end());
                events.insert(events.begin(), e.begin(), e.end());
                if (readings.size() > kMaxWaiting)
                    readings.erase(readings.begin(), readings.begin() + long(readings.size() - kMaxWaiting));
            }
            handled = upTo;
            done.notify_all();
            if (ending) break;
        }
        lock.unlock();
        if (opened) {
            StoreProblem p;
            store.summariseUnfinished(QDateTime::currentMSecsSinceEpoch() + 60000, &p);
        }
    }
};

Recorder::Recorder(const QString &path, QObject *parent)
    : QObject(parent), path_(path.isEmpty() ? defaultStorePath() : path), writer_(std::make_unique<Writer>()) {
    qRegisterMetaType<history::Event>();
    qRegisterMetaType<history::StoreProblem>();
    writer_->owner = this;
    writer_->path = path_;
    writer_->thread = std::thread([w = writer_.get()] { w->run(); });
}

Recorder::~Recorder() {
    {
        std::lock_guard<std::mutex> lock(writer_->mutex);
        writer_->stop = true;
    }
    writer_->wake.notify_all();
    writer_->thread.join();
}

void Recorder::setEnabled(bool on) { enabled_ = on; }

void Recorder::setRetention(const Retention &retention) {
    std::lock_guard<std::mutex> lock(writer_->mutex);
    writer_->retention = retention;
}

void Recorder::setBatchIntervalMs(int ms) {
    std::lock_guard<std::mutex> lock(writer_->mutex);
    writer_->intervalMs = std::max(10, ms);
}

void Recorder::record(const Reading &reading) {
    EventState &state = states_[reading.device];
    EventStep step = nextEvents(state, reading);
    state = std::move(step.state);
    for (const Event &e : step.events) emit eventDetected(e);
    if (!enabled_) return;
    // Ticks come ten a second: one a second is kept (with every one that brings an event), so
    // that a week of raw readings stays near a hundred megabytes.
    if (reading.source == Source::Tick && step.events.empty()) {
        qint64 &second = tickSecond_[reading.device];
        if (reading.utcMs / 1000 == second) return;
        second = reading.utcMs / 1000;
    }
    {
        std::lock_guard<std::mutex> lock(writer_->mutex);
        if (writer_->failed) return;
        writer_->readings.push_back(reading);
        writer_->events.insert(writer_->events.end(), step.events.begin(), step.events.end());
        if (writer_->readings.size() > kMaxWaiting) writer_->readings.erase(writer_->readings.begin());
        ++writer_->queued;
    }
}

bool Recorder::waitWritten(int timeoutMs) {
    std::unique_lock<std::mutex> lock(writer_->mutex);
    const quint64 target = writer_->queued;
    writer_->flush = true;
    writer_->wake.notify_all();
    return writer_->done.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [&] { return writer_->handled >= target || writer_->failed; });
}

qint64 Recorder::writtenCount() const {
    std::lock_guard<std::mutex> lock(writer_->mutex);
    return writer_->written;
}

bool Recorder::failed() const {
    std::lock_guard<std::mutex> lock(writer_->mutex);
    return writer_->failed;
}

} // namespace history
