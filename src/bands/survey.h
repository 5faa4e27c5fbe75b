#pragma once
// The band survey: which LTE band serves best where the device stands. For each band to try
// the device is locked to that band alone, the radio is given time to serve, the readouts are
// sampled for a while, and the bands are ranked; whatever way the survey ends, the device gets
// back the band settings it had before, and they are read back to confirm.
//
// The routine knows the device only through Hooks: the window and the command-line tool fill
// them (requests through the device client, the login guard, one sample of the readouts from
// the monitoring parse). Its waits run the event loop, so a window stays responsive.
#include "api/http.h"
#include "bands/catalogue.h"
#include "bands/journal.h"
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QEventLoop;

namespace bands::survey {

inline constexpr int kDefaultDwellMs = 20000;    // sampling per band
inline constexpr int kDefaultSettleMs = 30000;   // longest wait for the radio to serve
inline constexpr int kDefaultTickMs = 100;       // between two samples (the periodic tick)
inline constexpr int kDefaultRestoreMs = 60000;  // how long a restore keeps trying
inline constexpr int kRestoreRetryMs = 2000;     // between two restore attempts

// Told with every ranking.
inline const QString kRankingRule = QStringLiteral(
    "ranked by median SINR, then median RSRQ, then median RSRP; bands without service last");

// ---- settings, pure

// Mode code and masks as the device's net-mode answer gives them.
using bands::journal::Settings;

using bands::journal::Restorable;
// The device reports `b` where `a` was asked for: the same mode, masks of the same value (a
// device may write them in another letter case or with leading zeros).
bool SameSettings(const Settings &a, const Settings &b);
// The request that puts `s` back: the lock body with its mode and masks exactly as read.
QString RestoreBody(const Settings &s);
// "network mode 00, NetworkBand 3FFFFFFF, LTEBand 800C5", for the user.
QString SettingsText(const Settings &s);

// The lock of one band: what the window's lock sends for the option "LTE" with that LTE box
// ticked alone and the other boxes as the band read left them.
QString LockBodyFor(const Boxes &read, int band);
// The LTE bands a user may tick after the band read (enabled and shown), in band order.
QList<int> OfferedLteBands(const Boxes &read);

// ---- samples and results, pure

// One reading of the readouts.
struct Sample {
    bool answered = false;               // the device answered the reading
    int band = 0;                        // LTE band the signal reports (0: none or not LTE)
    std::optional<double> rsrp, rsrq, sinr, rssi;
    QString earfcn, dlMHz, pci;          // as the readouts show them ("N/A": not known)
};
// The band number of a band readout: "B3" or "3" give 3; anything else 0.
int BandOfText(const QString &text);
// The radio serves on `band`: the signal's band is it and RSRP is a number.
bool ServesOn(const Sample &s, int band);

struct Stat {
    std::optional<double> median, min, max;
};
// Median (of an even count: the mean of the middle two), minimum and maximum.
Stat StatOf(QList<double> values);

struct BandResult {
    int band = 0;
    bool service = false;
    QString earfcn, dlMHz, pci;          // the cell it served on ("N/A" without service)
    Stat rsrp, rsrq, sinr, rssi;
    int samples = 0;                     // samples taken while serving on the band
    qint64 serveMs = -1;                 // from the lock to the first serving sample; -1: none
};
// Results of `samples` taken after serving began (those not on the band do not count).
BandResult ResultOf(int band, const QList<Sample> &samples, qint64 serveMs);
// Best first (kRankingRule); bands of equal values keep the order they were tried in.
void Rank(QList<BandResult> &results);

// ---- the routine

struct Plan {
    QList<int> bands;                    // LTE bands to try; empty: every offered band
    int dwellMs = kDefaultDwellMs;
    int settleMs = kDefaultSettleMs;
    int tickMs = kDefaultTickMs;
    int restoreMs = kDefaultRestoreMs;
};

enum class Phase { Reading, Locking, Settling, Dwelling, Restoring };

struct Progress {
    Phase phase = Phase::Reading;
    int index = 0, count = 0;            // band `index` (0-based) of `count`
    int band = 0;
    qint64 msLeft = 0;                   // at most this long until the survey ends
};

struct Hooks {
    std::function<bool()> loggedIn;                                    // the login guard
    std::function<api::Result(const QString &path)> get;               // a document
    std::function<api::Result(const QString &path, const QString &body)> post;
    std::function<Sample()> sample;                                    // one reading
    // Optional.
    std::function<void(const Progress &)> progress;
    std::function<void(const BandResult &)> bandDone;                  // as each band ends
    std::function<qint64()> now;                 // ms, monotonic; default: a steady clock
    std::function<void(int ms)> wait;            // default: the event loop runs meanwhile
};

enum class End {
    Done,          // every band tried
    Cancelled,     // cancel() (the user, a signal, a closing window)
    Refused,       // the device refused a request
    NoAnswer,      // the device stopped answering
    NotStarted,    // nothing was changed: no login, no settings to restore, a journal problem
    BadPlan,       // nothing was changed: a band to try that the device does not offer
};

// Why a survey did not start or ended before its last band, for a program to tell in its own
// language (Outcome::message tells it in English, with the details).
enum class Reason {
    None,
    Busy,                // another survey or restore of the device holds its lock
    EarlierJournal,      // the journal of an earlier survey waits for its restore
    NotLoggedIn,
    Cancelled,
    ReadingList,         // reading the supported bands failed (Outcome::request)
    ReadingSettings,     // reading the band settings failed (Outcome::request)
    NotRestorable,       // the settings read could not be sent back as they are
    NoLteBand,           // the device offers no LTE band
    NotOffered,          // a band to try that the device does not offer (Outcome::band)
    JournalUnwritable,
    Locking,             // the lock of Outcome::band failed (Outcome::request)
    Silent,              // the device stopped answering during Outcome::band
};

struct Outcome {
    End end = End::NotStarted;
    QString message;                     // why it ended, when not Done
    Reason reason = Reason::None;        // the same, for a program's own words
    int band = 0;                        // the band it concerns (NotOffered, Locking, Silent)
    api::Result request;                 // the request that failed (ReadingList, ReadingSettings, Locking)
    std::optional<Settings> original;    // the settings read before the first lock
    bool restored = false;               // read back after the restore and confirmed
    QList<BandResult> ranked;            // the bands finished, best first
    Boxes read;                          // the boxes of the band read (for a later lock)
};

// The first band with service, or 0.
int BestBand(const QList<BandResult> &ranked);

class Survey {
public:
    // `lock`: the device's survey lock when the caller took it already (before its login);
    // else run() and restore() take it and refuse when another survey or restore holds it.
    Survey(Hooks hooks, Plan plan, journal::Journal journal, std::optional<journal::Lock> lock = std::nullopt);
    ~Survey();
    Survey(const Survey &) = delete;
    Survey &operator=(const Survey &) = delete;

    // Reads the settings, writes the journal, tries every band, restores and confirms. Returns
    // when all that is over; the event loop runs during the waits.
    Outcome run();
    // From a handler or signal while run() waits: the survey stops trying bands and restores.
    // A restore under way goes on.
    void cancel();
    bool cancelled() const { return cancelled_; }

    // Puts `original` back and confirms it by reading it back; removes the journal when
    // confirmed. Tries for Plan::restoreMs (a restarting device comes back meanwhile).
    bool restore(const Settings &original, QString *problem);

private:
    void wait(int ms);
    bool hold(QString *problem);
    void report(Phase phase, int index, int band, qint64 bandEndsAt);
    qint64 now() const;

    Hooks hooks_;
    Plan plan_;
    journal::Journal journal_;
    std::optional<journal::Lock> lock_;
    bool cancelled_ = false;
    QEventLoop *waiting_ = nullptr;
    int requesting_ = 0;                 // a request of the survey waits for the device
    qint64 start_ = 0;
    int count_ = 0;
};

} // namespace bands::survey
