/*
 * Keeps readings, one-minute summaries and events in an SQLite file. Opening checks the folder and
 * the file before SQLite touches them, then identifies, checks and migrates the database; a
 * damaged one is moved aside and replaced. write stores a batch in a single transaction, works out
 * how far each device's counters grew and summarises the minutes that have ended. usageDays adds
 * those summaries to the raw readings that come after them, and applyRetention summarises before
 * it deletes raw rows. The cached ids, totals and open minutes belong to one open connection and
 * are dropped by close.
 */
#include "history/store.h"
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace history {
namespace {

constexpr qint64 kMinuteMs = 60000;
constexpr qint64 kDayMs = 86400000;

// The schema, one step per version: step i brings version i to version i + 1.
const char *const kMigrations[] = {
    // 0 -> 1
    "CREATE TABLE devices(id INTEGER PRIMARY KEY, url TEXT NOT NULL UNIQUE);"
    "CREATE TABLE readings(t INTEGER NOT NULL, device INTEGER NOT NULL REFERENCES devices(id),"
    " answered INTEGER NOT NULL, source INTEGER NOT NULL, login_lost INTEGER NOT NULL DEFAULT 0,"
    " tech INTEGER, band INTEGER, channel INTEGER, channel_kind INTEGER, pci INTEGER, cell_id INTEGER,"
    " tac INTEGER, plmn TEXT, network_type TEXT,"
    " rsrp REAL, rsrq REAL, sinr REAL, rssi REAL, rscp REAL, ecio REAL,"
    " dl_rate REAL, ul_rate REAL, total_down INTEGER, total_up INTEGER, session_down INTEGER,"
    " session_up INTEGER, connect_s INTEGER, total_connect_s INTEGER,"
    " d_down INTEGER NOT NULL DEFAULT 0, d_up INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX readings_device_t ON readings(device, t);"
    "CREATE INDEX readings_t ON readings(t);"
    "CREATE TABLE minutes(device INTEGER NOT NULL, t INTEGER NOT NULL, n INTEGER NOT NULL,"
    " answered INTEGER NOT NULL, tech INTEGER, band INTEGER, channel INTEGER, channel_kind INTEGER,"
    " pci INTEGER, cell_id INTEGER, plmn TEXT,"
    " rsrp_min REAL, rsrp_avg REAL, rsrp_max REAL, rsrq_min REAL, rsrq_avg REAL, rsrq_max REAL,"
    " sinr_min REAL, sinr_avg REAL, sinr_max REAL, rssi_min REAL, rssi_avg REAL, rssi_max REAL,"
    " rscp_min REAL, rscp_avg REAL, rscp_max REAL, ecio_min REAL, ecio_avg REAL, ecio_max REAL,"
    " dl_rate REAL, dl_rate_max REAL, ul_rate REAL, ul_rate_max REAL,"
    " d_down INTEGER NOT NULL, d_up INTEGER NOT NULL, PRIMARY KEY(device, t)) WITHOUT ROWID;"
    "CREATE TABLE events(t INTEGER NOT NULL, device INTEGER NOT NULL, kind TEXT NOT NULL,"
    " before TEXT, after TEXT, duration_ms INTEGER);"
    "CREATE INDEX events_device_t ON events(device, t);",
};
// Ties the number of steps to kSchemaVersion at compile time, because migrate indexes kMigrations
// by version up to kSchemaVersion - 1.
static_assert(sizeof(kMigrations) / sizeof(kMigrations[0]) == kSchemaVersion);

// A prepared statement that finalises itself.
class Statement {
public:
    // A statement that fails to prepare stays null, which operator bool reports. SQLite answers
    // binds and steps on a null statement with SQLITE_MISUSE, so a caller may bind first and test
    // afterwards.
    Statement(sqlite3 *db, const char *sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK) s_ = nullptr;
    }
    // A statement the store keeps prepared: reset for its next use, not finalised.
    explicit Statement(sqlite3_stmt *kept) : s_(kept), kept_(true) {}
    ~Statement() {
        if (kept_) reset();
        else sqlite3_finalize(s_);
    }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    explicit operator bool() const { return s_ != nullptr; }
    sqlite3_stmt *get() const { return s_; }
    int step() { return sqlite3_step(s_); }
    void reset() {
        if (!s_) return;
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    void bind(int i, qint64 v) { sqlite3_bind_int64(s_, i, v); }
    void bind(int i, const QString &v) {
        // Only a null QString becomes SQL NULL; an empty but non-null one is stored as empty text.
        // Callers that want NULL for empty text therefore pass QString().
        if (v.isNull()) {
            sqlite3_bind_null(s_, i);
            return;
        }
        const QByteArray u = v.toUtf8();
        sqlite3_bind_text(s_, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }
    template <typename T>
    void bind(int i, const std::optional<T> &v) {
        if (!v) sqlite3_bind_null(s_, i);
        else if constexpr (std::is_floating_point_v<T>) sqlite3_bind_double(s_, i, *v);
        else sqlite3_bind_int64(s_, i, qint64(*v));
    }
    bool isNull(int c) const { return sqlite3_column_type(s_, c) == SQLITE_NULL; }
    qint64 integer(int c) const { return sqlite3_column_int64(s_, c); }
    double real(int c) const { return sqlite3_column_double(s_, c); }
    std::optional<int> optInt(int c) const { return isNull(c) ? std::nullopt : std::optional<int>(int(integer(c))); }
    std::optional<qint64> optInt64(int c) const { return isNull(c) ? std::nullopt : std::optional<qint64>(integer(c)); }
    std::optional<double> optReal(int c) const { return isNull(c) ? std::nullopt : std::optional<double>(real(c)); }
    QString text(int c) const {
        if (isNull(c)) return {};
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(s_, c));
        return QString::fromUtf8(p, sqlite3_column_bytes(s_, c));
    }

private:
    sqlite3_stmt *s_ = nullptr;
    bool kept_ = false;
};

QString errnoText(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

// Keeps the primary code in the low byte, so extended codes count too: SQLITE_CORRUPT_INDEX is
// 779, and 779 & 0xff is 11, SQLITE_CORRUPT.
bool isDamage(int code) {
    code &= 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

// The folder of the store: made with mode 0700 when missing, opened without following a
// link, owned by this user; a mode open to others is narrowed to 0700.
bool prepareFolder(const QString &folder, StoreProblem *problem) {
    const QFileInfo info(folder);
    QDir().mkpath(info.absolutePath());
    const QByteArray f = QFile::encodeName(folder);
    if (::mkdir(f.constData(), 0700) != 0 && errno != EEXIST) {
        const int e = errno;
        problem->kind = (e == EROFS || e == EACCES || e == EPERM) ? StoreProblem::ReadOnly
                        : e == ENOSPC ? StoreProblem::Full : StoreProblem::Folder;
        problem->path = folder;
        problem->detail = errnoText(e);
        return false;
    }
    // The checks and the mode change go through this descriptor, so they concern the same folder
    // even if the name is given to something else meanwhile. O_NOFOLLOW applies to the last part
    // of the path only.
    const int fd = ::open(f.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        problem->kind = StoreProblem::Folder;
        problem->path = folder;
        problem->detail = errnoText(errno);
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
    // 0755 & 077 leaves 055, so such a folder is narrowed; 0700 & 077 is 0 and stays.
    if (ok && (st.st_mode & 077)) ::fchmod(fd, 0700);
    ::close(fd);
    if (!ok) {
        problem->kind = StoreProblem::Folder;
        problem->path = folder;
        problem->detail = QStringLiteral("not a folder of this user");
    }
    return ok;
}

// The store's file: made with mode 0600 when missing, never through a link; a mode open to
// others is narrowed to 0600. What it starts with tells a store from another file.
enum class FileLook { Empty, Sqlite, Other };
struct Header {
    FileLook look = FileLook::Empty;
    quint32 userVersion = 0, applicationId = 0;
};
// SQLite stores its header numbers with the highest byte first: the bytes 0, 0, 1, 2 give 258.
quint32 bigEndian(const unsigned char *p) { return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3]; }

// Opens the file itself rather than through SQLite, which lets openFile judge its first bytes
// before a connection exists. Only with create is a missing file made; a read-only open reports it
// as Missing.
bool prepareFile(const QString &path, bool create, Header *header, StoreProblem *problem) {
    const QByteArray p = QFile::encodeName(path);
    const int fd = ::open(p.constData(), (create ? O_RDWR | O_CREAT : O_RDONLY) | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int e = errno;
        problem->path = path;
        problem->detail = errnoText(e);
        problem->kind = e == ENOENT ? StoreProblem::Missing
                        : e == ELOOP ? StoreProblem::NotAStore
                        : (e == EROFS || e == EACCES || e == EPERM) ? StoreProblem::ReadOnly
                        : e == ENOSPC ? StoreProblem::Full : StoreProblem::Failed;
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        problem->kind = StoreProblem::NotAStore;
        problem->path = path;
        return false;
    }
    if (create && st.st_uid == ::geteuid() && (st.st_mode & 077)) ::fchmod(fd, 0600);
    // The file's header: SQLite's magic, the schema version at 60, the application id at 68.
    unsigned char head[100] = {};
    const ssize_t n = ::pread(fd, head, sizeof head, 0);
    ::close(fd);
    // Nothing read counts as empty. The 16 bytes compared take in the magic's closing NUL, and a
    // file shorter than the 100-byte header cannot be a database.
    if (n <= 0) header->look = FileLook::Empty;
    else if (n == 100 && std::memcmp(head, "SQLite format 3", 16) == 0) header->look = FileLook::Sqlite;
    else header->look = FileLook::Other;
    header->userVersion = bigEndian(head + 60);
    header->applicationId = bigEndian(head + 68);
    return true;
}

// A database without the store's id and version is ours only when it holds nothing yet (a
// store killed before its schema was written). Looked at without locks or side files, so that
// another program's database stays as it was.
bool holdsNothing(const QString &path) {
    // Percent-encoding keeps a ? or # in the path from being read as part of the URI's query.
    // immutable=1 makes SQLite read the main file alone, without locks and without looking at a
    // -wal file.
    QByteArray uri = "file:" + QUrl::fromLocalFile(path).path(QUrl::FullyEncoded).toUtf8() + "?immutable=1";
    sqlite3 *db = nullptr;
    bool empty = false;
    if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            empty = sqlite3_column_int64(s, 0) == 0;
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return empty;
}

// A name is taken if either the file or its -wal exists, since setAside moves both. The first
// choice carries the time to the second; further ones add -2, -3 and so on.
QString uniqueAsideName(const QString &path) {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = path + QStringLiteral(".damaged-") + stamp;
    for (int i = 2; QFileInfo::exists(name) || QFileInfo::exists(name + QStringLiteral("-wal")); ++i)
        name = path + QStringLiteral(".damaged-") + stamp + u'-' + QString::number(i);
    return name;
}

// The order is a contract with readingAt, which reads by column number; the aliases r and d must
// exist in the query that uses this list.
const char *const kReadingColumns =
    "r.t, d.url, r.answered, r.source, r.login_lost, r.tech, r.band, r.channel, r.channel_kind, r.pci,"
    " r.cell_id, r.tac, r.plmn, r.network_type, r.rsrp, r.rsrq, r.sinr, r.rssi, r.rscp, r.ecio,"
    " r.dl_rate, r.ul_rate, r.total_down, r.total_up, r.session_down, r.session_up, r.connect_s,"
    " r.total_connect_s";

// Builds a reading from one row of kReadingColumns. The levels take columns 14 to 19 in the order
// of the level indexes, so a column added or moved shifts every number after it.
Reading readingAt(const Statement &s) {
    Reading r;
    r.utcMs = s.integer(0);
    r.device = s.text(1);
    r.answered = s.integer(2) != 0;
    r.source = Source(int(s.integer(3)));
    r.loginLost = s.integer(4) != 0;
    r.technology = s.optInt(5);
    r.band = s.optInt(6);
    r.channel = s.optInt(7);
    r.channelKind = ChannelKind(int(s.integer(8)));
    r.pci = s.optInt(9);
    r.cellId = s.optInt64(10);
    r.tac = s.optInt(11);
    r.plmn = s.text(12);
    r.networkType = s.text(13);
    for (int l = 0; l < kLevelCount; ++l) r.levels[size_t(l)] = s.optReal(14 + l);
    r.dlRate = s.optReal(20);
    r.ulRate = s.optReal(21);
    r.totalDown = s.optInt64(22);
    r.totalUp = s.optInt64(23);
    r.sessionDown = s.optInt64(24);
    r.sessionUp = s.optInt64(25);
    r.connectS = s.optInt64(26);
    r.totalConnectS = s.optInt64(27);
    return r;
}

} // namespace

QString defaultStorePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/brelin-monitor/history.sqlite");
}

Store::Store() = default;
Store::~Store() { close(); }

// Returns a statement from the cache, or prepares and caches it; the cache owns it until close. A
// failure returns null and caches nothing, so the next call tries again. Only one Statement at a
// time may use a given SQL text, because two would share one cursor.
sqlite3_stmt *Store::kept(const char *sql) {
    if (sqlite3_stmt *s = kept_.value(sql)) return s;
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) return nullptr;
    kept_.insert(sql, s);
    return s;
}

// Statements are finalised before the connection they belong to. The caches go as well, because
// device ids and totals hold for one database only; path_ stays, and setAside needs it after
// calling this. A second call finds nothing left to free.
void Store::close() {
    for (sqlite3_stmt *s : std::as_const(kept_)) sqlite3_finalize(s);
    kept_.clear();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    deviceIds_.clear();
    openMinute_.clear();
    lastTotals_.clear();
    dataVersion_ = -1;
}

void Store::setBusyTimeout(int ms) {
    if (db_) sqlite3_busy_timeout(db_, ms);
}

QString Store::lastError() const { return db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString(); }

bool Store::exec(const char *sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Turns an SQLite result code into a kind of problem. It reads the connection's latest error, so
// it has to run before a ROLLBACK replaces that error or close ends the connection.
void Store::fail(StoreProblem *problem, int code) const {
    const int primary = code & 0xff;
    problem->path = path_;
    problem->detail = lastError();
    // An I/O error says what the system said: a full disk, a file system mounted read-only.
    const int system = db_ ? sqlite3_system_errno(db_) : 0;
    if (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) {
        if (system == ENOSPC || system == EDQUOT) {
            problem->kind = StoreProblem::Full;
            return;
        }
        if (system == EROFS || system == EACCES || system == EPERM) {
            problem->kind = StoreProblem::ReadOnly;
            problem->detail = errnoText(system);
            return;
        }
    }
    problem->kind = primary == SQLITE_FULL ? StoreProblem::Full
                    : (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM)
                        ? StoreProblem::ReadOnly
                        : StoreProblem::Failed;
}

// Closes what was open before, so one Store serves one file at a time. True may come with kind
// SetAside in problem: the store works, but the damaged file was moved.
bool Store::open(const QString &path, Access access, StoreProblem *problem) {
    close();
    *problem = {};
    return openFile(path, access, problem, true);
}

// Goes from the least intrusive test to the first write: folder and header, connection, identity,
// page check, WAL, migration. A failure fills problem and leaves the store closed. mayRetry is
// false on the second pass, made by setAside, so a file that is damaged again ends in an error and
// not in a loop.
bool Store::openFile(const QString &path, Access access, StoreProblem *problem, bool mayRetry) {
    path_ = path;
    const bool writing = access == Access::ReadWrite;
    if (writing && !prepareFolder(QFileInfo(path).absolutePath(), problem)) return false;
    Header header;
    if (!prepareFile(path, writing, &header, problem)) return false;
    const FileLook look = header.look;
    auto untouched = [&](StoreProblem::Kind kind, const QString &detail = QString()) {
        problem->kind = kind;
        problem->path = path;
        problem->detail = detail;
        return false;
    };
    if (look == FileLook::Other) return untouched(StoreProblem::NotAStore);
    if (look == FileLook::Sqlite) {
        // A newer schema is refused from the header alone, before SQLite opens the file and could
        // change it.
        if (header.applicationId == quint32(kApplicationId) && header.userVersion > quint32(kSchemaVersion))
            return untouched(StoreProblem::NewerSchema, QString::number(header.userVersion));
        if (header.applicationId != quint32(kApplicationId) &&
            (header.applicationId != 0 || header.userVersion != 0 || !holdsNothing(path)))
            return untouched(StoreProblem::NotAStore);
    }
    const int flags = (writing ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOFOLLOW;
    const QByteArray p = QFile::encodeName(path);
    int rc = sqlite3_open_v2(p.constData(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        fail(problem, rc);
        close();
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 5000);

    // What the file is: ours (its application id), an empty file, or something else.
    int appId = -1, version = -1, tables = -1;
    {
        // Asked again through SQLite, because the header seen earlier is the main file's only; the
        // newest id and version may still lie in the -wal file.
        Statement s(db_, "PRAGMA application_id");
        rc = s ? s.step() : sqlite3_errcode(db_);
        if (rc == SQLITE_ROW) appId = int(s.integer(0));
    }
    if (rc == SQLITE_ROW) {
        Statement s(db_, "PRAGMA user_version");
        if (s && s.step() == SQLITE_ROW) version = int(s.integer(0));
        Statement t(db_, "SELECT count(*) FROM sqlite_master");
        rc = t ? t.step() : sqlite3_errcode(db_);
        if (rc == SQLITE_ROW) tables = int(t.integer(0));
    }
    if (rc != SQLITE_ROW) {
        // Only a file that began like a database is set aside, and only by a writer; a reader
        // reports NotAStore and leaves it in place.
        if (isDamage(rc) && look == FileLook::Sqlite && writing && mayRetry) return setAside(problem);
        fail(problem, rc);
        if (isDamage(rc)) problem->kind = StoreProblem::NotAStore;
        close();
        return false;
    }
    const bool fresh = appId == 0 && version == 0 && tables == 0;
    if (!fresh && appId != kApplicationId) {
        problem->kind = StoreProblem::NotAStore;
        problem->path = path;
        close();
        return false;
    }
    if (version > kSchemaVersion) {
        problem->kind = StoreProblem::NewerSchema;
        problem->path = path;
        problem->detail = QString::number(version);
        close();
        return false;
    }
    if (!writing) {
        if (fresh) {
            problem->kind = StoreProblem::Missing;
            problem->path = path;
            close();
            return false;
        }
        return true;
    }
    // A damaged store: found by a quick check of its pages before anything is written.
    if (!fresh) {
        Statement s(db_, "PRAGMA quick_check(1)");
        rc = s ? s.step() : sqlite3_errcode(db_);
        const bool ok = rc == SQLITE_ROW && s.text(0) == QLatin1String("ok");
        // A row other than ok, or a damage code, sets the file aside; an error such as a busy
        // database does not, since it says nothing about the pages.
        if (!ok && (rc == SQLITE_ROW || isDamage(rc)) && mayRetry) {
            // Ends the statement's read before the file is moved. It is finalised only on leaving
            // the block, which sqlite3_close_v2 in close allows.
            s.reset();
            return setAside(problem);
        }
        if (!ok) {
            fail(problem, rc);
            close();
            return false;
        }
    }
    {
        Statement s(db_, "PRAGMA journal_mode=WAL");
        rc = s ? s.step() : sqlite3_errcode(db_);
        if (rc != SQLITE_ROW || s.text(0).compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
            fail(problem, rc == SQLITE_ROW ? SQLITE_ERROR : rc);
            close();
            return false;
        }
    }
    // In WAL mode NORMAL loses nothing when the process is killed (only a power cut may take
    // the last transactions), at a fraction of FULL's cost.
    exec("PRAGMA synchronous=NORMAL");
    return migrate(problem);
}

// Closes the damaged database, renames it and starts an empty one under the old name. Returns true
// with kind SetAside and the moved file's name in other; if the fresh store cannot be opened, its
// own problem is passed on instead.
bool Store::setAside(StoreProblem *problem) {
    close();
    const QString aside = uniqueAsideName(path_);
    const QString path = path_;
    if (!QFile::rename(path, aside)) {
        problem->kind = StoreProblem::Failed;
        problem->path = path;
        problem->detail = QStringLiteral("cannot rename the damaged file");
        return false;
    }
    // The side files follow the database: a -wal left under the old name would lie beside a file
    // it does not belong to, and the moved one would lack its latest transactions.
    for (const char *suffix : {"-wal", "-shm"})
        if (QFileInfo::exists(path + QLatin1String(suffix))) QFile::rename(path + QLatin1String(suffix), aside + QLatin1String(suffix));
    StoreProblem again;
    if (!openFile(path, Access::ReadWrite, &again, false)) {
        *problem = again;
        return false;
    }
    problem->kind = StoreProblem::SetAside;
    problem->path = path;
    problem->other = aside;
    return true;
}

// Runs the outstanding steps in one transaction, so a store has either its old schema or the
// complete new one. A new file at version 0 starts with step 0 and ends at kSchemaVersion; a
// current one runs none.
bool Store::migrate(StoreProblem *problem) {
    // The write lock comes first and the version is read under it. Of two programs starting
    // together, the second waits and then finds the steps done.
    if (!exec("BEGIN IMMEDIATE")) {
        fail(problem, sqlite3_errcode(db_));
        close();
        return false;
    }
    int version = 0;
    {
        Statement s(db_, "PRAGMA user_version");
        if (s && s.step() == SQLITE_ROW) version = int(s.integer(0));
    }
    bool ok = version <= kSchemaVersion;
    for (int v = version; ok && v < kSchemaVersion; ++v) ok = exec(kMigrations[v]);
    if (ok && version < kSchemaVersion) {
        ok = exec(QByteArray("PRAGMA user_version=" + QByteArray::number(kSchemaVersion)).constData()) &&
             exec(QByteArray("PRAGMA application_id=" + QByteArray::number(kApplicationId)).constData());
    }
    if (!ok || !exec("COMMIT")) {
        fail(problem, sqlite3_errcode(db_));
        exec("ROLLBACK");
        close();
        return false;
    }
    return true;
}

// Looks in the cache, then in the table, then inserts if create is set. An insert belongs to the
// caller's transaction, so write clears the cache when it rolls back. nullopt means unknown as
// well as failed.
std::optional<qint64> Store::deviceId(const QString &device, bool create) {
    if (const auto it = deviceIds_.constFind(device); it != deviceIds_.constEnd()) return *it;
    {
        Statement s(db_, "SELECT id FROM devices WHERE url = ?1");
        s.bind(1, device);
        if (s && s.step() == SQLITE_ROW) return deviceIds_[device] = s.integer(0);
    }
    if (!create) return std::nullopt;
    Statement s(db_, "INSERT INTO devices(url) VALUES(?1)");
    s.bind(1, device);
    if (!s || s.step() != SQLITE_DONE) return std::nullopt;
    return deviceIds_[device] = sqlite3_last_insert_rowid(db_);
}

// Rebuilds one device's row in minutes from the raw readings in [minute, minute + 60000). The key
// is device and minute, so OR REPLACE lets a minute be summarised again. HAVING yields no row when
// no readings are left, which keeps an existing summary. The subquery picks the most frequent
// combination of tech, band, channel, cell and plmn, and the LEFT JOIN keeps minutes that have
// none. avg skips NULL: rsrp of -100, NULL and -90 counts 3 readings with a mean of -95.
bool Store::summariseMinute(qint64 device, qint64 minute) {
    // The select list follows the column order of the minutes table, as the insert names no
    // columns.
    static const char *const kSql =
        "INSERT OR REPLACE INTO minutes SELECT ?1, ?2, count(*), sum(r.answered), c.tech, c.band, c.channel,"
        " c.channel_kind, c.pci, c.cell_id, c.plmn,"
        " min(r.rsrp), avg(r.rsrp), max(r.rsrp), min(r.rsrq), avg(r.rsrq), max(r.rsrq),"
        " min(r.sinr), avg(r.sinr), max(r.sinr), min(r.rssi), avg(r.rssi), max(r.rssi),"
        " min(r.rscp), avg(r.rscp), max(r.rscp), min(r.ecio), avg(r.ecio), max(r.ecio),"
        " avg(r.dl_rate), max(r.dl_rate), avg(r.ul_rate), max(r.ul_rate), sum(r.d_down), sum(r.d_up)"
        " FROM readings r LEFT JOIN (SELECT tech, band, channel, channel_kind, pci, cell_id, plmn FROM readings"
        "   WHERE device = ?1 AND t >= ?2 AND t < ?3 AND tech IS NOT NULL"
        "   GROUP BY tech, band, channel, pci, cell_id, plmn ORDER BY count(*) DESC LIMIT 1) c"
        " WHERE r.device = ?1 AND r.t >= ?2 AND r.t < ?3 HAVING count(*) > 0";
    Statement s(kept(kSql));
    if (!s) return false;
    s.bind(1, device);
    s.bind(2, minute);
    s.bind(3, minute + kMinuteMs);
    return s.step() == SQLITE_DONE;
}

// Stores the batch in one transaction, all or nothing: readings first, then events, then the
// summaries of ended minutes. What the batch learns about totals and open minutes stays in local
// variables and reaches the members only after COMMIT, so a failure cannot leave them ahead of the
// file.
bool Store::write(const std::vector<Reading> &readings, const std::vector<Event> &events, StoreProblem *problem) {
    *problem = {};
    if (!db_) {
        problem->kind = StoreProblem::Failed;
        return false;
    }
    if (readings.empty() && events.empty()) return true;
    // IMMEDIATE takes the write lock now, so no other connection can add readings between looking
    // up the previous totals and storing the growth.
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        fail(problem, rc);
        return false;
    }
    bool ok = true;
    std::map<qint64, LastTotals> written;     // the totals as this batch leaves them
    qint64 writtenVersion = -1;
    std::map<qint64, QSet<qint64>> touched;   // device id: minutes written to
    std::map<qint64, qint64> newest;          // device id: its newest reading's minute
    {
        Statement insert(kept(
            "INSERT INTO readings(t, device, answered, source, login_lost, tech, band, channel, channel_kind, pci,"
            " cell_id, tac, plmn, network_type, rsrp, rsrq, sinr, rssi, rscp, ecio, dl_rate, ul_rate, total_down,"
            " total_up, session_down, session_up, connect_s, total_connect_s, d_down, d_up)"
            " VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18,?19,?20,?21,?22,?23,?24,?25,"
            "?26,?27,?28,?29,?30)"));
        // The counters' growth is taken against the newest stored reading of the device, so
        // that two programs recording one device count its traffic once.
        Statement last(kept("SELECT total_down, total_up FROM readings WHERE device = ?1 AND t <= ?2"
                            " AND total_down IS NOT NULL ORDER BY t DESC LIMIT 1"));
        ok = insert && last;
        // What this connection wrote last holds while no other connection has written since.
        qint64 version = -1;
        {
            // data_version changes when another connection commits, not when this one does.
            Statement v(kept("PRAGMA data_version"));
            if (v && v.step() == SQLITE_ROW) version = v.integer(0);
        }
        std::map<qint64, LastTotals> totals;
        // After open or a rollback dataVersion_ is -1 and matches nothing; the totals then start
        // empty and are looked up in the table as each device turns up.
        if (version >= 0 && version == dataVersion_) totals = lastTotals_;
        for (size_t i = 0; ok && i < readings.size(); ++i) {
            const Reading &r = readings[i];
            const auto id = deviceId(r.device, true);
            if (!id) {
                ok = false;
                break;
            }
            auto found = totals.find(*id);
            // The cached totals belong to a later moment than this reading, so they are dropped
            // and the query below finds the row before it.
            if (found != totals.end() && found->second.utcMs > r.utcMs) {   // an older reading
                totals.erase(found);
                found = totals.end();
            }
            if (found == totals.end()) {
                last.bind(1, *id);
                last.bind(2, r.utcMs);
                LastTotals t;
                if (last.step() == SQLITE_ROW) {
                    t.first = last.optInt64(0);
                    t.second = last.optInt64(1);
                }
                last.reset();
                found = totals.emplace(*id, t).first;
            }
            found->second.utcMs = r.utcMs;
            qint64 dDown = 0, dUp = 0;
            // Without a counter the growth is 0 and the previous value stays. For totals of 100,
            // none and 160, the third reading is measured against 100, so the gap is not lost.
            if (r.totalDown) {
                dDown = counterGrowth(found->second.first, r.totalDown);
                found->second.first = r.totalDown;
            }
            if (r.totalUp) {
                dUp = counterGrowth(found->second.second, r.totalUp);
                found->second.second = r.totalUp;
            }
            // The calls below must keep the order of the insert's 30 parameters: 14 fields, six
            // levels as 15 to 20, eight rates and counters, then the growth of each direction.
            int c = 1;
            insert.bind(c++, r.utcMs);
            insert.bind(c++, *id);
            insert.bind(c++, qint64(r.answered));
            insert.bind(c++, qint64(r.source));
            insert.bind(c++, qint64(r.loginLost));
            insert.bind(c++, r.technology);
            insert.bind(c++, r.band);
            insert.bind(c++, r.channel);
            insert.bind(c++, qint64(r.channelKind));
            insert.bind(c++, r.pci);
            insert.bind(c++, r.cellId);
            insert.bind(c++, r.tac);
            insert.bind(c++, r.plmn.isEmpty() ? QString() : r.plmn);
            insert.bind(c++, r.networkType.isEmpty() ? QString() : r.networkType);
            for (const auto &level : r.levels) insert.bind(c++, level);
            insert.bind(c++, r.dlRate);
            insert.bind(c++, r.ulRate);
            insert.bind(c++, r.totalDown);
            insert.bind(c++, r.totalUp);
            insert.bind(c++, r.sessionDown);
            insert.bind(c++, r.sessionUp);
            insert.bind(c++, r.connectS);
            insert.bind(c++, r.totalConnectS);
            insert.bind(c++, dDown);
            insert.bind(c++, dUp);
            rc = insert.step();
            insert.reset();
            ok = rc == SQLITE_DONE;
            // Integer division cuts to the start of the minute: 125000 gives 120000.
            const qint64 minute = r.utcMs / kMinuteMs * kMinuteMs;
            touched[*id].insert(minute);
            qint64 &n = newest.emplace(*id, minute).first->second;
            n = std::max(n, minute);
        }
        written = std::move(totals);
        writtenVersion = version;
    }
    if (ok && !events.empty()) {
        Statement insert(kept("INSERT INTO events(t, device, kind, before, after, duration_ms) VALUES(?1,?2,?3,?4,?5,?6)"));
        ok = bool(insert);
        for (size_t i = 0; ok && i < events.size(); ++i) {
            const Event &e = events[i];
            const auto id = deviceId(e.device, true);
            if (!id) {
                ok = false;
                break;
            }
            insert.bind(1, e.utcMs);
            insert.bind(2, *id);
            insert.bind(3, QString::fromLatin1(eventKey(e.kind)));
            insert.bind(4, e.before);
            insert.bind(5, e.after);
            insert.bind(6, e.durationMs);
            rc = insert.step();
            insert.reset();
            ok = rc == SQLITE_DONE;
        }
    }
    // The minutes that have ended get their summary (again, when a reading was added to them).
    for (auto &[id, minutes] : touched) {
        // The minute of the newest reading may still grow, so only those before it are summarised.
        const qint64 open = newest[id];
        // Adds the minute an earlier batch left open. If that was 120000 and this batch starts at
        // 180000, no reading here touched 120000, but it has now ended.
        if (const auto it = openMinute_.constFind(id); it != openMinute_.constEnd()) minutes.insert(*it);
        for (const qint64 m : minutes)
            if (ok && m < open) ok = summariseMinute(id, m);
    }
    if (ok) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (!ok || rc != SQLITE_OK) {
        // If only COMMIT failed, rc has its code; otherwise the connection is asked, before
        // ROLLBACK changes its error.
        fail(problem, ok ? rc : sqlite3_extended_errcode(db_));
        exec("ROLLBACK");
        deviceIds_.clear();   // a device inserted in the rolled-back transaction is gone
        dataVersion_ = -1;
        return false;
    }
    for (const auto &[id, m] : newest) {
        qint64 &open = openMinute_[id];
        open = std::max(open, m);
    }
    lastTotals_ = std::move(written);
    // Read inside the transaction just committed; this connection's own commit leaves it valid.
    dataVersion_ = writtenVersion;
    return true;
}

// Summarises ended minutes that write did not get to, for instance after a program was killed. For
// each device it takes the minutes from the newest summary up to beforeMs, all in one transaction.
// It opens that transaction itself, so it must not be called inside another.
bool Store::summariseUnfinished(qint64 beforeMs, StoreProblem *problem) {
    *problem = {};
    if (!exec("BEGIN IMMEDIATE")) {
        fail(problem, sqlite3_extended_errcode(db_));
        return false;
    }
    bool ok = true;
    {
        Statement ids(db_, "SELECT id FROM devices");
        Statement mins(db_, "SELECT DISTINCT t / 60000 * 60000 FROM readings WHERE device = ?1 AND t >= ?2 AND t < ?3");
        Statement latest(db_, "SELECT max(t) FROM minutes WHERE device = ?1");
        std::vector<qint64> devices;
        while (ids && ids.step() == SQLITE_ROW) devices.push_back(ids.integer(0));
        for (const qint64 id : devices) {
            latest.bind(1, id);
            // The newest summary's own minute is included, as more readings may have come in after
            // it was made; 0 stands for no summary yet.
            const qint64 from = latest.step() == SQLITE_ROW && !latest.isNull(0) ? latest.integer(0) : 0;
            latest.reset();
            std::vector<qint64> todo;
            mins.bind(1, id);
            mins.bind(2, from);
            // Cuts the limit to a full minute, so 125000 becomes 120000 and the minute it lies in
            // is left out.
            mins.bind(3, beforeMs / kMinuteMs * kMinuteMs);
            while (mins.step() == SQLITE_ROW) todo.push_back(mins.integer(0));
            mins.reset();
            for (const qint64 m : todo)
                if (ok) ok = summariseMinute(id, m);
        }
    }
    if (!ok || !exec("COMMIT")) {
        fail(problem, sqlite3_extended_errcode(db_));
        exec("ROLLBACK");
        return false;
    }
    return true;
}

// Deletes by age first, then by size. Readings go after rawDays, summaries and events after
// summaryDays. Each round of deletion is its own transaction, so a later failure keeps what was
// done before.
bool Store::applyRetention(qint64 nowMs, const Retention &retention, StoreProblem *problem) {
    *problem = {};
    auto run = [&](const char *sql, qint64 before) {
        Statement s(db_, sql);
        if (!s) return false;
        s.bind(1, before);
        return s.step() == SQLITE_DONE;
    };
    // Counts pages in use, not the file's length, since deleting leaves free pages behind. With
    // 1000 pages of 4096 bytes, 200 of them free, it gives 3276800. A failed query gives 0, which
    // ends the size loop.
    auto usedBytes = [&]() -> qint64 {
        Statement a(db_, "PRAGMA page_count"), b(db_, "PRAGMA freelist_count"), c(db_, "PRAGMA page_size");
        if (!a || !b || !c || a.step() != SQLITE_ROW || b.step() != SQLITE_ROW || c.step() != SQLITE_ROW) return 0;
        return (a.integer(0) - b.integer(0)) * c.integer(0);
    };
    const qint64 rawBefore = nowMs - qint64(std::max(1, retention.rawDays)) * kDayMs;
    const qint64 summaryBefore = nowMs - qint64(std::max(1, retention.summaryDays)) * kDayMs;
    // Every minute that goes is summarised first.
    if (!summariseUnfinished(rawBefore, problem)) return false;
    bool ok = exec("BEGIN IMMEDIATE") && run("DELETE FROM readings WHERE t < ?1", rawBefore) &&
              run("DELETE FROM minutes WHERE t < ?1", summaryBefore) &&
              run("DELETE FROM events WHERE t < ?1", summaryBefore) && exec("COMMIT");
    // Over the size cap: the oldest day of raw readings goes, then the oldest days of the
    // rest, until the data fits (the freed pages are used again, so the file stops growing).
    for (int round = 0; ok && round < 4000 && usedBytes() > retention.sizeCapBytes; ++round) {
        std::optional<qint64> raw, minute;
        {
            Statement a(db_, "SELECT min(t) FROM readings"), b(db_, "SELECT min(t) FROM minutes");
            if (a && a.step() == SQLITE_ROW) raw = a.optInt64(0);
            if (b && b.step() == SQLITE_ROW) minute = b.optInt64(0);
        }
        // Without readings or summaries there is no oldest day to start from, so the loop ends
        // even above the cap.
        if (!raw && !minute) break;
        if (raw && !summariseUnfinished(*raw + kDayMs, problem)) return false;
        ok = exec("BEGIN IMMEDIATE") &&
             (raw ? run("DELETE FROM readings WHERE t < ?1", *raw + kDayMs)
                  : run("DELETE FROM minutes WHERE t < ?1", *minute + kDayMs) &&
                        run("DELETE FROM events WHERE t < ?1", *minute + kDayMs)) &&
             exec("COMMIT");
    }
    if (!ok) {
        fail(problem, sqlite3_extended_errcode(db_));
        exec("ROLLBACK");
    }
    return ok;
}

QStringList Store::devices() const {
    QStringList out;
    Statement s(db_, "SELECT url FROM devices ORDER BY id");
    while (s && s.step() == SQLITE_ROW) out << s.text(0);
    return out;
}

// Passes the readings of [fromMs, toMs) on one by one in time order, without holding them all in
// memory. When each returns false the walk stops and still counts as a success; false comes back
// only for an SQLite error.
bool Store::forEachReading(const QString &device, qint64 fromMs, qint64 toMs,
                           const std::function<bool(const Reading &)> &each) const {
    const QByteArray sql = QByteArray("SELECT ") + kReadingColumns +
                           " FROM readings r JOIN devices d ON d.id = r.device WHERE r.t >= ?1 AND r.t < ?2"
                           " AND (?3 IS NULL OR d.url = ?3) ORDER BY r.t";
    Statement s(db_, sql.constData());
    if (!s) return false;
    s.bind(1, fromMs);
    s.bind(2, toMs);
    s.bind(3, device.isEmpty() ? QString() : device);
    int rc;
    while ((rc = s.step()) == SQLITE_ROW)
        if (!each(readingAt(s))) return true;
    return rc == SQLITE_DONE;
}

std::vector<Reading> Store::readings(const QString &device, qint64 fromMs, qint64 toMs) const {
    std::vector<Reading> out;
    forEachReading(device, fromMs, toMs, [&](const Reading &r) {
        out.push_back(r);
        return true;
    });
    return out;
}

// Reads the rows by column number from SELECT *, so the column order of the minutes table is part
// of this function. A device without an entry in devices gives an empty result.
std::vector<MinuteRow> Store::minutes(const QString &device, qint64 fromMs, qint64 toMs) const {
    std::vector<MinuteRow> out;
    // The devices' names once (each row shares its device's text), and the summaries by the
    // table's own key when a device is given.
    QHash<qint64, QString> urls;
    {
        Statement d(db_, "SELECT id, url FROM devices");
        while (d && d.step() == SQLITE_ROW) urls.insert(d.integer(0), d.text(1));
    }
    qint64 only = -1;
    if (!device.isEmpty()) {
        for (auto it = urls.cbegin(); it != urls.cend(); ++it)
            if (it.value() == device) only = it.key();
        if (only < 0) return out;
    }
    Statement s(db_, only >= 0 ? "SELECT * FROM minutes WHERE device = ?3 AND t >= ?1 AND t < ?2 ORDER BY t"
                               : "SELECT * FROM minutes WHERE t >= ?1 AND t < ?2 ORDER BY t");
    if (!s) return out;
    s.bind(1, fromMs);
    s.bind(2, toMs);
    if (only >= 0) s.bind(3, only);
    QByteArray lastPlmn;
    QString plmn;
    while (s.step() == SQLITE_ROW) {
        MinuteRow m;
        m.device = urls.value(s.integer(0));
        m.utcMs = s.integer(1);
        m.readings = int(s.integer(2));
        m.answered = int(s.integer(3));
        m.technology = s.optInt(4);
        m.band = s.optInt(5);
        m.channel = s.optInt(6);
        m.channelKind = ChannelKind(int(s.integer(7)));
        m.pci = s.optInt(8);
        m.cellId = s.optInt64(9);
        if (!s.isNull(10)) {
            const QByteArray text(reinterpret_cast<const char *>(sqlite3_column_text(s.get(), 10)),
                                  sqlite3_column_bytes(s.get(), 10));
            if (text != lastPlmn) {
                lastPlmn = text;
                plmn = QString::fromUtf8(text);
            }
            m.plmn = plmn;
        }
        // Three columns a level, from 11 on: level 0 uses 11 to 13, level 5 uses 26 to 28, and the
        // rates follow at 29.
        for (int l = 0; l < kLevelCount; ++l) {
            m.min[size_t(l)] = s.optReal(11 + 3 * l);
            m.mean[size_t(l)] = s.optReal(12 + 3 * l);
            m.max[size_t(l)] = s.optReal(13 + 3 * l);
        }
        m.dlRate = s.optReal(29);
        m.dlRateMax = s.optReal(30);
        m.ulRate = s.optReal(31);
        m.ulRateMax = s.optReal(32);
        m.down = s.integer(33);
        m.up = s.integer(34);
        out.push_back(std::move(m));
    }
    return out;
}

// The rowid breaks ties, so events of the same millisecond keep the order they were written in.
std::vector<Event> Store::events(const QString &device, qint64 fromMs, qint64 toMs) const {
    std::vector<Event> out;
    Statement s(db_, "SELECT e.t, d.url, e.kind, e.before, e.after, e.duration_ms FROM events e"
                     " JOIN devices d ON d.id = e.device WHERE e.t >= ?1 AND e.t < ?2"
                     " AND (?3 IS NULL OR d.url = ?3) ORDER BY e.t, e.rowid");
    if (!s) return out;
    s.bind(1, fromMs);
    s.bind(2, toMs);
    s.bind(3, device.isEmpty() ? QString() : device);
    while (s.step() == SQLITE_ROW) {
        const auto kind = eventKindOf(s.text(2));
        if (!kind) continue;   // a kind of a later version
        out.push_back(Event{s.integer(0), s.text(1), *kind, s.text(3), s.text(4), s.optInt64(5)});
    }
    return out;
}

// Adds up traffic per local calendar day, from and to both included. Days without any row are
// absent from the result, and an invalid date gives an empty one.
std::vector<DayUsage> Store::usageDays(const QString &device, const QDate &from, const QDate &to) const {
    std::vector<DayUsage> out;
    if (!from.isValid() || !to.isValid()) return out;
    // Bounds come from addDays and startOfDay, not from adding 24 hours, because a day can last 23
    // or 25 hours when the clocks change.
    const qint64 fromMs = from.startOfDay().toMSecsSinceEpoch(), toMs = to.addDays(1).startOfDay().toMSecsSinceEpoch();
    std::map<QDate, DayUsage> days;
    // Local days: a day's bounds are found once, not converted for every row.
    qint64 dayStart = 0, dayEnd = 0;
    DayUsage *day = nullptr;
    auto add = [&](qint64 t, qint64 down, qint64 up) {
        // The pointer stays good as days are added, since std::map does not move its elements.
        if (!day || t < dayStart || t >= dayEnd) {
            const QDate d = QDateTime::fromMSecsSinceEpoch(t).date();
            dayStart = d.startOfDay().toMSecsSinceEpoch();
            dayEnd = d.addDays(1).startOfDay().toMSecsSinceEpoch();
            day = &days[d];
            day->day = d;
        }
        day->down += down;
        day->up += up;
    };
    std::vector<qint64> ids;
    {
        Statement d(db_, "SELECT id FROM devices WHERE ?1 IS NULL OR url = ?1");
        d.bind(1, device.isEmpty() ? QString() : device);
        while (d && d.step() == SQLITE_ROW) ids.push_back(d.integer(0));
    }
    // Each device: the growth of its finished minutes from their summaries, then the raw
    // readings after its newest summary (the minute still running).
    Statement newest(db_, "SELECT max(t) FROM minutes WHERE device = ?1");
    Statement mins(db_, "SELECT t, d_down, d_up FROM minutes WHERE device = ?1 AND t >= ?2 AND t < ?3");
    Statement raw(db_, "SELECT t, d_down, d_up FROM readings WHERE device = ?1 AND t >= ?2 AND t < ?3");
    if (!newest || !mins || !raw) return out;
    for (const qint64 id : ids) {
        newest.bind(1, id);
        // The first moment after the newest summary: with that at 120000, raw readings count from
        // 180000, so the traffic of a summarised minute is not added twice.
        const qint64 summarised = newest.step() == SQLITE_ROW && !newest.isNull(0) ? newest.integer(0) + 60000 : 0;
        newest.reset();
        mins.bind(1, id);
        mins.bind(2, fromMs);
        mins.bind(3, toMs);
        while (mins.step() == SQLITE_ROW) add(mins.integer(0), mins.integer(1), mins.integer(2));
        mins.reset();
        raw.bind(1, id);
        raw.bind(2, std::max(fromMs, summarised));
        raw.bind(3, toMs);
        while (raw.step() == SQLITE_ROW) add(raw.integer(0), raw.integer(1), raw.integer(2));
        raw.reset();
    }
    for (auto &[d, u] : days) out.push_back(u);
    return out;
}

// min over no rows still returns a row, holding NULL, so the null check is what detects an empty
// history.
std::optional<qint64> Store::oldestReadingMs(const QString &device) const {
    Statement s(db_, "SELECT min(r.t) FROM readings r JOIN devices d ON d.id = r.device WHERE (?1 IS NULL OR d.url = ?1)");
    s.bind(1, device.isEmpty() ? QString() : device);
    if (s && s.step() == SQLITE_ROW && !s.isNull(0)) return s.integer(0);
    return std::nullopt;
}

std::optional<qint64> Store::newestReadingMs(const QString &device) const {
    Statement s(db_, "SELECT max(r.t) FROM readings r JOIN devices d ON d.id = r.device WHERE (?1 IS NULL OR d.url = ?1)");
    s.bind(1, device.isEmpty() ? QString() : device);
    if (s && s.step() == SQLITE_ROW && !s.isNull(0)) return s.integer(0);
    return std::nullopt;
}

// Compares the device and the millisecond exactly; unlike in the queries above, leaving the device
// empty does not mean all of them.
bool Store::hasReadingAt(const QString &device, qint64 utcMs) const {
    Statement s(db_, "SELECT 1 FROM readings r JOIN devices d ON d.id = r.device WHERE d.url = ?1 AND r.t = ?2");
    s.bind(1, device);
    s.bind(2, utcMs);
    return s && s.step() == SQLITE_ROW;
}

} // namespace history
