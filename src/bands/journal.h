#pragma once
// The survey journal: the band settings a device had before a band survey changed them, kept
// on disk until a restore has been confirmed, so that a survey ended by a crash, a kill or a
// power cut can still be undone later (`brelin-cli survey --restore`, or the window's offer at
// start). One file per device address under the user's state directory, written atomically
// with mode 0600. It holds the device address, the time and the three settings; no password,
// token or session.
//
// A journal decides what a device is set to, so only one the user alone could have written is
// used: the folder and the file are the user's, writable by nobody else, the folder is no
// symbolic link, and the file is a regular one (a FIFO or a device would block the reader).
// Beside the journal a lock file, held with flock() by the survey or restore under way, keeps
// a device to one survey at a time, across processes (the window and brelin-cli alike).
#include <QDateTime>
#include <QString>
#include <optional>

namespace bands::journal {

// Mode code and masks as the device's net-mode answer gives them.
struct Settings {
    QString mode, networkBand, lteBand;
};

// The settings can be sent back as they are: a mode of 2 to 8 digits, masks of at most 16
// hexadecimal digits (empty allowed). Device text that is anything else never goes into a
// request.
bool Restorable(const Settings &s);

struct Entry {
    QString device;       // the base URL ("http://127.0.0.1:8080")
    QDateTime time;       // when the survey began (UTC)
    Settings settings;
};

// Larger files are not read (the journal is a few hundred bytes).
inline constexpr qint64 kMaxJournalBytes = 64 * 1024;

// $XDG_STATE_HOME/brelin-monitor, or ~/.local/state/brelin-monitor when it is unset or not
// an absolute path.
QString defaultDirectory();

// What makes a journal unusable, for a program to tell in its own language (the problem text
// tells it in English, with the path).
enum class Trouble {
    None,
    NotAFolder,          // the folder's path is no folder
    SymbolicLink,        // the folder or the journal is a symbolic link
    OtherOwner,          // the folder or the journal is another user's
    WritableByOthers,    // the folder or the journal is writable by other users
    NotRegular,          // the journal is a FIFO, a device, a folder...
    Unreadable,
    TooLarge,
    NotAJournal,
    OtherDevice,         // a journal of another device
};

// A device's survey lock, held until the object goes (or the process ends, however it ends).
class Lock {
public:
    Lock() = default;
    Lock(Lock &&other) noexcept;
    Lock &operator=(Lock &&other) noexcept;
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;
    ~Lock();
    bool held() const { return fd_ >= 0; }

private:
    friend class Journal;
    explicit Lock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

class Journal {
public:
    explicit Journal(const QString &device, const QString &directory = defaultDirectory());

    const QString &device() const { return device_; }
    // "band-survey-<host>[_<port>].json" in the directory.
    QString path() const;

    // "band-survey-<host>[_<port>].lock" beside it.
    QString lockPath() const;

    // Takes the device's survey lock without waiting: nothing, with `problem` set, when another
    // survey or restore holds it or the folder cannot be trusted. The folder is made (mode
    // 0700) when missing.
    std::optional<Lock> lock(QString *problem) const;
    // Another survey or restore of the device holds the lock now.
    bool busy() const;

    // Replaces the journal in one step (a temporary file in the same directory, synced, then
    // renamed over it); the directory is made with mode 0700 when missing.
    bool write(const Entry &entry, QString *error) const;
    // Nothing when there is none; with `problem` set when there is a file that cannot be used
    // (not a regular file, not the user's alone, in a folder that is not, unreadable, too
    // large, not a journal of this device, settings that are not restorable).
    std::optional<Entry> read(QString *problem = nullptr, Trouble *trouble = nullptr) const;
    // Something is at the journal's path (whether usable or not).
    bool exists() const;
    bool remove() const;

private:
    QString device_, directory_;
};

// The journal's text and back (JSON). fromText checks the fields, not the device.
QByteArray toText(const Entry &entry);
std::optional<Entry> fromText(const QByteArray &text);

} // namespace bands::journal
