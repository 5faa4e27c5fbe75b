#pragma once
// The history store: one SQLite file of readings, per-minute summaries, events and usage.
//
// The file is $XDG_DATA_HOME/brelin-monitor/history.sqlite (~/.local/share/... by default),
// mode 0600 in a folder of mode 0700 that is opened without following a symbolic link. It is
// kept in WAL mode (readers never wait for the writer, a killed writer never leaves it
// broken), with a schema version (PRAGMA user_version) and the store's application id; a
// file of a newer schema, or one that is not a store, is left untouched; a damaged store is
// set aside under a new name (never deleted) and a new one begun.
//
// A Store is one connection, used from one thread at a time. Every statement binds its
// values; nothing from a device or a file is ever part of SQL text.
#include "history/events.h"
#include "history/reading.h"
#include "history/usage.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace history {

inline constexpr int kSchemaVersion = 1;
inline constexpr int kApplicationId = 0x42726c6e;

// How long what is kept is kept: the raw readings, the per-minute summaries and events, and
// the most the file may hold (the oldest data goes first).
struct Retention {
    int rawDays = 7;
    int summaryDays = 730;
    qint64 sizeCapBytes = qint64(1) << 30;
};

// Why a store could not be opened or written, for a message of the caller's own.
struct StoreProblem {
    enum Kind {
        None,
        Folder,        // the folder cannot be made or used (a link, another owner)
        NotAStore,     // the file is not a store of this program: left untouched
        NewerSchema,   // written by a newer version: left untouched
        SetAside,      // damaged: renamed to `other`, a new store begun (open succeeds)
        Full,          // the disk is full
        ReadOnly,      // the folder or the file cannot be written
        Missing,       // (reading) there is no store yet
        Failed,        // anything else; `detail` says what
    };
    Kind kind = None;
    QString path;      // the file concerned
    QString other;     // SetAside: where the damaged file went
    QString detail;    // the system's or SQLite's own words
    explicit operator bool() const { return kind != None; }
};

// $XDG_DATA_HOME/brelin-monitor/history.sqlite.
QString defaultStorePath();

// One per-minute summary: the levels' minimum, mean and maximum, the cell that served
// longest in the minute, the rates and the counters' growth.
struct MinuteRow {
    qint64 utcMs = 0;                          // the minute's start
    QString device;
    int readings = 0, answered = 0;
    std::optional<int> technology, band, channel, pci;
    ChannelKind channelKind = ChannelKind::None;
    std::optional<qint64> cellId;
    QString plmn;
    std::array<std::optional<double>, kLevelCount> min{}, mean{}, max{};
    std::optional<double> dlRate, dlRateMax, ulRate, ulRateMax;
    qint64 down = 0, up = 0;                   // bytes used in the minute
};

class Store {
public:
    enum class Access { ReadWrite, ReadOnly };

    Store();
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    // Opens (ReadWrite: makes the folder and the file when missing, and brings the schema up
    // to date). false with `problem` set when it cannot be used; true with a SetAside problem
    // when a damaged file was set aside and a new store begun.
    bool open(const QString &path, Access access, StoreProblem *problem);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    QString path() const { return path_; }
    // How long a statement waits for another process's lock before it gives up (ms).
    void setBusyTimeout(int ms);

    // Writes the readings (in time order) and events in one transaction, and the summaries of
    // the minutes that have ended. false with `problem` set (nothing written then).
    bool write(const std::vector<Reading> &readings, const std::vector<Event> &events, StoreProblem *problem);
    // Summarises every minute with readings that has no summary yet, up to `beforeMs`.
    bool summariseUnfinished(qint64 beforeMs, StoreProblem *problem);
    // Applies the retention: raw readings older than rawDays, summaries and events older than
    // summaryDays, then the oldest data while the file holds more than the size cap.
    bool applyRetention(qint64 nowMs, const Retention &retention, StoreProblem *problem);

    // Reads; an empty device means every device. Times in UTC ms, [from, to).
    QStringList devices() const;
    // Calls `each` for every raw reading in time order; it returns false to stop.
    bool forEachReading(const QString &device, qint64 fromMs, qint64 toMs,
                        const std::function<bool(const Reading &)> &each) const;
    std::vector<Reading> readings(const QString &device, qint64 fromMs, qint64 toMs) const;
    std::vector<MinuteRow> minutes(const QString &device, qint64 fromMs, qint64 toMs) const;
    std::vector<Event> events(const QString &device, qint64 fromMs, qint64 toMs) const;
    // Bytes used per local calendar day in [from, to] (days without readings left out).
    std::vector<DayUsage> usageDays(const QString &device, const QDate &from, const QDate &to) const;
    // The oldest raw reading's time (nothing when there is none).
    std::optional<qint64> oldestReadingMs(const QString &device) const;
    std::optional<qint64> newestReadingMs(const QString &device) const;
    // A reading of this device at exactly this time is stored (an import skips it).
    bool hasReadingAt(const QString &device, qint64 utcMs) const;
    // SQLite's last error text.
    QString lastError() const;

private:
    bool openFile(const QString &path, Access access, StoreProblem *problem, bool mayRetry);
    bool setAside(StoreProblem *problem);
    bool migrate(StoreProblem *problem);
    bool exec(const char *sql);
    std::optional<qint64> deviceId(const QString &device, bool create);
    bool summariseMinute(qint64 deviceId, qint64 minuteMs);
    void fail(StoreProblem *problem, int code) const;
    // The writer's statements, prepared once per connection (by their text's address).
    sqlite3_stmt *kept(const char *sql);

    sqlite3 *db_ = nullptr;
    QString path_;
    mutable QHash<QString, qint64> deviceIds_;
    QHash<qint64, qint64> openMinute_;   // device id: the minute of its newest reading written
    QHash<const char *, sqlite3_stmt *> kept_;
    // The counters of each device's newest reading this connection wrote, valid while the
    // file's data_version is the one seen at that write (no other connection wrote since).
    struct LastTotals {
        std::optional<qint64> first, second;   // down, up
        qint64 utcMs = 0;
    };
    std::map<qint64, LastTotals> lastTotals_;
    qint64 dataVersion_ = -1;
};

} // namespace history
