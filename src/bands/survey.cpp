/*
 * Locks a device to one LTE band after another, samples the signal on each, ranks the bands and
 * puts the original settings back. The helpers at the top work on values alone: they compare
 * masks, build lock bodies and turn samples into statistics. run() drives them in a fixed order:
 * take the lock, read list and settings, write the journal, try the bands, restore. Once the
 * journal is written, every path through run() reaches restore(), which removes the journal only
 * after the device has reported the old values. cancel() shares cancelled_, waiting_ and
 * requesting_ with the running survey, so it can end a wait or a request from within the event
 * loop.
 */
#include "bands/survey.h"
#include "bands/lock_request.h"
#include "bands/read.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>

namespace bands::survey {
namespace {

// Option 3 of the catalogue, "LTE".
const QString kLteMode = QStringLiteral("03");
// A survey ends as "no answer" after this many readings in a row without one.
constexpr int kSilentReadings = 3;

// An empty mask counts as 0, while text that is not hexadecimal or exceeds 64 bits gives no value.
// "N/A" from a missing element therefore stays distinct from an empty element.
std::optional<quint64> maskValue(const QString &hex) {
    if (hex.isEmpty()) return quint64(0);
    bool ok = false;
    const quint64 v = hex.toULongLong(&ok, 16);
    return ok ? std::optional<quint64>(v) : std::nullopt;
}

QString describe(const api::Result &r) {
    switch (r.outcome) {
    case api::Outcome::NoAnswer:
        return QStringLiteral("no answer from the device") + (r.error.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(r.error));
    case api::Outcome::Refused:
        // The message table's text (its Chinese source) in the program's language.
        return QStringLiteral("the device refused it: %1%2")
            .arg(QCoreApplication::translate("messages", r.text.toUtf8().constData()),
                 r.code.isEmpty() ? QString() : QStringLiteral(" (error %1)").arg(r.code));
    // Reached for a post only, where nothing but Success counts. For a read, Answer is the good
    // case and is not described.
    case api::Outcome::Answer:
        return QStringLiteral("the device did not confirm it: %1")
            .arg(QCoreApplication::translate("messages", r.text.left(200).toUtf8().constData()));
    case api::Outcome::Success: break;
    }
    return QString();
}

// Compares one median: the band that has a higher value, or a value at all, goes first.
int compareMedian(const Stat &a, const Stat &b) {
    // A negative result puts `a` first, as a sort comparison expects: medians 12 and 7 give -1,
    // and equal medians give 0 so that the next readout decides.
    if (a.median && b.median) return *a.median > *b.median ? -1 : *a.median < *b.median ? 1 : 0;
    if (a.median) return -1;
    if (b.median) return 1;
    return 0;
}

} // namespace

// Masks compare by value, so "3FFFFFFF" equals "03fffffff". If any of the four masks does not
// parse the answer is false, even for identical texts, so unreadable settings never count as
// confirmed.
bool SameSettings(const Settings &a, const Settings &b) {
    const auto an = maskValue(a.networkBand), bn = maskValue(b.networkBand);
    const auto al = maskValue(a.lteBand), bl = maskValue(b.lteBand);
    return a.mode == b.mode && an && bn && al && bl && *an == *bn && *al == *bl;
}

QString RestoreBody(const Settings &s) { return LockBody(s.mode, s.networkBand, s.lteBand); }

QString SettingsText(const Settings &s) {
    return QStringLiteral("network mode %1, NetworkBand %2, LTEBand %3")
        .arg(s.mode, s.networkBand.isEmpty() ? QStringLiteral("(empty)") : s.networkBand,
             s.lteBand.isEmpty() ? QStringLiteral("(empty)") : s.lteBand);
}

// Works on a copy, so the boxes of the band read serve unchanged for each further band. Band 3
// ticks index 2; a band outside 1 to kLteCount leaves every LTE box unticked.
QString LockBodyFor(const Boxes &read, int band) {
    Boxes boxes = read;
    for (Box &b : boxes.lte) b.ticked = false;
    if (band >= 1 && band <= kLteCount) boxes.lte[std::size_t(band - 1)].ticked = true;
    return LockBody(kLteMode, boxes);
}

QList<int> OfferedLteBands(const Boxes &read) {
    QList<int> out;
    for (int i = 0; i < kLteCount; ++i)
        if (read.lte[std::size_t(i)].enabled && read.lte[std::size_t(i)].visible) out << i + 1;
    return out;
}

// Accepts one capital "B" and then one to three digits, so "B38" gives 38 and "B3+B7" gives 0. The
// length limit also keeps toInt() far from overflow.
int BandOfText(const QString &text) {
    QString t = text.trimmed();
    if (t.startsWith(u'B')) t.remove(0, 1);
    if (t.isEmpty() || t.size() > 3) return 0;
    for (QChar c : t)
        if (c < u'0' || c > u'9') return 0;
    return t.toInt();
}

// 0 is what a sample holds when there is no LTE band, so without the band > 0 test a request for
// band 0 would match such samples.
bool ServesOn(const Sample &s, int band) { return s.answered && band > 0 && s.band == band && s.rsrp.has_value(); }

// Takes the list by value because it sorts it. For -100, -95, -90 and -85 the middle two give a
// median of -92.5. An empty list leaves all three values unset, which compareMedian() places
// behind any number.
Stat StatOf(QList<double> values) {
    Stat s;
    if (values.isEmpty()) return s;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    s.min = values.first();
    s.max = values.last();
    s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return s;
}

// Filters with ServesOn(), so unanswered readings and readings on another band may be passed in.
// The cell details come from the first serving sample, even if the cell changes later. RSRQ, SINR
// and RSSI may be missing from a serving sample, so their statistics can rest on fewer values than
// r.samples.
BandResult ResultOf(int band, const QList<Sample> &samples, qint64 serveMs) {
    BandResult r;
    r.band = band;
    r.earfcn = r.dlMHz = r.pci = QStringLiteral("N/A");
    QList<double> rsrp, rsrq, sinr, rssi;
    for (const Sample &s : samples) {
        if (!ServesOn(s, band)) continue;
        ++r.samples;
        if (r.samples == 1) {
            r.earfcn = s.earfcn;
            r.dlMHz = s.dlMHz;
            r.pci = s.pci;
        }
        if (s.rsrp) rsrp << *s.rsrp;
        if (s.rsrq) rsrq << *s.rsrq;
        if (s.sinr) sinr << *s.sinr;
        if (s.rssi) rssi << *s.rssi;
    }
    r.service = r.samples > 0;
    r.serveMs = r.service ? serveMs : -1;
    r.rsrp = StatOf(rsrp);
    r.rsrq = StatOf(rsrq);
    r.sinr = StatOf(sinr);
    r.rssi = StatOf(rssi);
    return r;
}

void Rank(QList<BandResult> &results) {
    std::stable_sort(results.begin(), results.end(), [](const BandResult &a, const BandResult &b) {
        if (a.service != b.service) return a.service;
        // Two bands without service must compare as equal in both directions; the stable sort then
        // leaves them as they were.
        if (!a.service) return false;   // without service: in the order tried
        // The first readout whose medians differ decides. With SINR 12 on both sides and RSRQ -9
        // against -11, the band with -9 goes first and RSRP is not considered.
        for (int c : {compareMedian(a.sinr, b.sinr), compareMedian(a.rsrq, b.rsrq), compareMedian(a.rsrp, b.rsrp)})
            if (c) return c < 0;
        return false;
    });
}

// Expects a list that went through Rank(); otherwise it returns merely the first band with
// service.
int BestBand(const QList<BandResult> &ranked) {
    for (const BandResult &r : ranked)
        if (r.service) return r.band;
    return 0;
}

// ---- the routine

Survey::Survey(Hooks hooks, Plan plan, journal::Journal journal, std::optional<journal::Lock> lock)
    : hooks_(std::move(hooks)), plan_(std::move(plan)), journal_(std::move(journal)), lock_(std::move(lock)) {}

Survey::~Survey() = default;

qint64 Survey::now() const {
    if (hooks_.now) return hooks_.now();
    // The default clock is shared by all Survey objects and starts at the first call, so only
    // differences between two readings mean anything.
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return clock.elapsed();
}

// waiting_ points at the local loop only while it runs, so cancel() can quit it early. The wait
// may thus end before `ms` is over, and a caller that needs the full time has to check the clock.
void Survey::wait(int ms) {
    if (ms <= 0) return;
    if (hooks_.wait) {
        hooks_.wait(ms);
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    waiting_ = &loop;
    loop.exec();
    waiting_ = nullptr;
}

// Keeps a lock that the caller handed over or that run() took, so the restore() inside run() does
// not compete with its own survey. The lock stays in lock_ after run() returns.
bool Survey::hold(QString *problem) {
    if (lock_ && lock_->held()) return true;
    lock_ = journal_.lock(problem);
    return lock_.has_value();
}

// Only the first call acts. requesting_ is raised solely around requests made through run()'s
// `call`, so a cancel during restore() leaves the request under way alone.
void Survey::cancel() {
    if (cancelled_) return;
    cancelled_ = true;
    if (waiting_) waiting_->quit();
    // A request of the survey that waits for the device ends now as no answer; the restore's
    // requests go out normally.
    if (requesting_) {
        api::cancelAll();
        api::allowRequests();
    }
}

void Survey::report(Phase phase, int index, int band, qint64 bandEndsAt) {
    if (!hooks_.progress) return;
    Progress p;
    p.phase = phase;
    p.index = index;
    p.count = count_;
    p.band = band;
    // Bands still to come count with their full settle and dwell time: at index 0 of 3 with 30000
    // and 20000 ms, that adds 100000 ms. The lower bound of 0 covers the reading and restoring
    // phases, where count_ - index - 1 is -1.
    const qint64 later = qint64(std::max(0, count_ - index - 1)) * (plan_.settleMs + plan_.dwellMs);
    p.msLeft = phase == Phase::Restoring ? 0 : std::max<qint64>(0, bandEndsAt - now()) + later;
    hooks_.progress(p);
}

Outcome Survey::run() {
    Outcome o;
    start_ = now();
    // Marks the request as one that cancel() may abort. Requests that must survive a cancel have
    // to bypass this wrapper, as those in restore() do.
    auto call = [this](auto &&request) {
        ++requesting_;
        auto r = request();
        --requesting_;
        return r;
    };
    auto notStarted = [&o](const QString &why, Reason reason, const api::Result &request = {}) {
        o.end = End::NotStarted;
        o.reason = reason;
        o.request = request;
        o.message = why + QStringLiteral("; nothing was changed");
        return o;
    };
    // One survey of a device at a time, from before its settings are read until they are back:
    // a second would read the first one's lock as the original settings.
    QString held;
    if (!hold(&held)) return notStarted(held, Reason::Busy);
    // The journal of an earlier survey holds the settings to go back to; a new survey would
    // take a lock it left for the original ones.
    if (journal_.exists())
        return notStarted(QStringLiteral("the journal of an earlier survey (%1) still waits for its restore")
                              .arg(journal_.path()),
                          Reason::EarlierJournal);
    report(Phase::Reading, 0, 0, now());
    if (!call([this] { return hooks_.loggedIn(); })) return notStarted(QStringLiteral("not logged in"), Reason::NotLoggedIn);
    if (cancelled_) return notStarted(QStringLiteral("cancelled"), Reason::Cancelled);
    const api::Result list = call([this] { return hooks_.get(kNetModeListPath); });
    if (list.outcome != api::Outcome::Answer)
        return notStarted(QStringLiteral("reading the supported bands: ") + describe(list), Reason::ReadingList, list);
    const api::Result mode = call([this] { return hooks_.get(kNetModePath); });
    if (mode.outcome != api::Outcome::Answer)
        return notStarted(QStringLiteral("reading the band settings: ") + describe(mode), Reason::ReadingSettings, mode);
    if (cancelled_) return notStarted(QStringLiteral("cancelled"), Reason::Cancelled);

    const SupportedList supported = ReadSupportedList(list.text);
    // Has to come before ApplyInForce(): it resets all boxes, and the ticks are then set according
    // to which boxes are enabled.
    ApplySupportedList(o.read, supported);
    const InForce inForce = ReadInForce(mode.text);
    ApplyInForce(o.read, inForce, supported.lteListUnavailable);
    const Settings original{inForce.mode, inForce.networkBand, inForce.lteBand};
    if (!Restorable(original))
        return notStarted(QStringLiteral("the device's band settings (%1) could not be sent back as they are")
                              .arg(SettingsText(original).left(300)),
                          Reason::NotRestorable);
    const QList<int> offered = OfferedLteBands(o.read);
    // A given plan keeps its order and its duplicates. All of its bands are checked before the
    // journal is written, so one band that is not offered stops the survey before the first lock.
    const QList<int> bands = plan_.bands.isEmpty() ? offered : plan_.bands;
    for (int band : bands)
        if (!offered.contains(band)) {
            o.end = End::BadPlan;
            o.reason = Reason::NotOffered;
            o.band = band;
            o.message = QStringLiteral("the device does not offer LTE band %1 (it offers: %2); nothing was changed")
                            .arg(band)
                            .arg([&] {
                                QStringList names;
                                for (int b : offered) names << QString::number(b);
                                return names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "));
                            }());
            return o;
        }
    if (bands.isEmpty()) return notStarted(QStringLiteral("the device offers no LTE band"), Reason::NoLteBand);

    QString error;
    // Must succeed before the first lock is sent. From then on the device no longer holds the
    // original settings, and the journal keeps them outside this object.
    if (!journal_.write({journal_.device(), QDateTime::currentDateTimeUtc(), original}, &error))
        return notStarted(QStringLiteral("the journal could not be written (%1)").arg(error), Reason::JournalUnwritable);
    o.original = original;
    count_ = int(bands.size());

    QList<BandResult> results;
    // o.end keeps its initial NotStarted while all goes well, so in these loops that value means
    // "still going"; anything else stops the survey.
    for (int i = 0; i < bands.size() && !cancelled_ && o.end == End::NotStarted; ++i) {
        const int band = bands[i];
        report(Phase::Locking, i, band, now() + plan_.settleMs + plan_.dwellMs);
        const api::Result lock = call([&] { return hooks_.post(kNetModePath, LockBodyFor(o.read, band)); });
        // Checked before the outcome, because an aborted request comes back as no answer and would
        // otherwise leave its band and request in the result of a cancelled survey.
        if (cancelled_) break;
        if (lock.outcome != api::Outcome::Success) {
            // Every failure other than silence counts as Refused, including an answer that does
            // not confirm the lock.
            o.end = lock.outcome == api::Outcome::NoAnswer ? End::NoAnswer : End::Refused;
            o.message = QStringLiteral("locking LTE band %1: %2").arg(band).arg(describe(lock));
            o.reason = Reason::Locking;
            o.band = band;
            o.request = lock;
            break;
        }
        const qint64 lockedAt = now();
        QList<Sample> samples;
        qint64 serveMs = -1;
        int silent = 0;
        // Counts unanswered readings in a row, afresh for each band: miss, miss, answer, miss
        // leaves the count at 1. The sample is returned even when it ends the survey, so callers
        // check o.end and cancelled_ before using it.
        auto take = [&]() {
            const Sample s = call([this] { return hooks_.sample(); });
            silent = s.answered ? 0 : silent + 1;
            if (silent >= kSilentReadings) {
                o.end = End::NoAnswer;
                o.message = QStringLiteral("the device stopped answering during LTE band %1").arg(band);
                o.reason = Reason::Silent;
                o.band = band;
            }
            return s;
        };
        // Settling: until the radio serves on the band, or the settle time is over.
        while (!cancelled_ && o.end == End::NotStarted) {
            // Reads before the first wait, so even a settle time of 0 gets one reading, and a
            // radio that already serves loses no tick.
            const Sample s = take();
            if (cancelled_ || o.end != End::NotStarted) break;
            if (ServesOn(s, band)) {
                serveMs = now() - lockedAt;
                samples << s;
                break;
            }
            const qint64 left = lockedAt + plan_.settleMs - now();
            if (left <= 0) break;
            report(Phase::Settling, i, band, lockedAt + plan_.settleMs + plan_.dwellMs);
            // The shorter of tick and remaining time is used: with 40 ms left and a tick of 100 it
            // waits 40, then takes one last reading before giving up.
            wait(int(std::min<qint64>(plan_.tickMs, left)));
        }
        // Dwelling: a reading every tick for the dwell time.
        if (serveMs >= 0) {
            // The dwell time runs from the first serving sample, which is already in the list.
            // Without one, serveMs stays -1, this part is skipped and the band is ranked as having
            // no service.
            const qint64 servedAt = now();
            while (!cancelled_ && o.end == End::NotStarted) {
                const qint64 left = servedAt + plan_.dwellMs - now();
                if (left <= 0) break;
                report(Phase::Dwelling, i, band, servedAt + plan_.dwellMs);
                wait(int(std::min<qint64>(plan_.tickMs, left)));
                if (cancelled_) break;
                const Sample s = take();
                // Readings that lost the band are kept too; ResultOf() leaves them out.
                if (o.end == End::NotStarted && !cancelled_) samples << s;
            }
        }
        if (cancelled_ || o.end != End::NotStarted) break;   // a band cut short is not ranked
        const BandResult r = ResultOf(band, samples, serveMs);
        results << r;
        if (hooks_.bandDone) hooks_.bandDone(r);
    }
    Rank(results);
    o.ranked = results;
    // A cancel takes precedence over a failure recorded earlier. The bands finished by then stay
    // in the ranking.
    if (cancelled_) {
        o.end = End::Cancelled;
        o.message = QStringLiteral("cancelled");
        o.reason = Reason::Cancelled;
    } else if (o.end == End::NotStarted) {
        o.end = End::Done;
    }

    report(Phase::Restoring, count_, 0, now());
    QString problem;
    // A failed restore leaves o.end as it is, so a survey can be Done with restored false; callers
    // have to look at both.
    o.restored = restore(original, &problem);
    if (!o.restored) {
        const QString told = QStringLiteral(
                                 "the original band settings could not be confirmed (%1): set %2 on the device "
                                 "(the journal %3 keeps them)")
                                 .arg(problem, SettingsText(original), journal_.path());
        o.message = o.message.isEmpty() ? told : o.message + QStringLiteral("; ") + told;
    }
    return o;
}

bool Survey::restore(const Settings &original, QString *problem) {
    QString last = QStringLiteral("not tried");
    if (!Restorable(original)) {
        if (problem) *problem = QStringLiteral("the settings are not restorable");
        return false;
    }
    if (!hold(problem)) return false;
    // The deadline is tested only ahead of a retry, so the first attempt is made even with a
    // restore time of 0.
    const qint64 until = now() + plan_.restoreMs;
    for (int attempt = 0;; ++attempt) {
        if (attempt > 0) {
            if (now() >= until) break;
            // Not cut short by a cancel: the device is put back first.
            const qint64 end = now() + std::min<qint64>(kRestoreRetryMs, until - now());
            while (now() < end) wait(int(end - now()));
        }
        if (!hooks_.loggedIn()) {
            last = QStringLiteral("cannot log in");
            continue;
        }
        const api::Result put = hooks_.post(kNetModePath, RestoreBody(original));
        if (put.outcome != api::Outcome::Success) {
            last = describe(put);
            continue;
        }
        // A successful post alone does not count as restored; the device has to report the same
        // mode and mask values.
        const api::Result back = hooks_.get(kNetModePath);
        if (back.outcome != api::Outcome::Answer) {
            last = QStringLiteral("reading them back: ") + describe(back);
            continue;
        }
        const InForce now_ = ReadInForce(back.text);
        if (!SameSettings(original, {now_.mode, now_.networkBand, now_.lteBand})) {
            last = QStringLiteral("the device reports %1").arg(SettingsText({now_.mode, now_.networkBand, now_.lteBand}).left(300));
            continue;
        }
        // Removed only after confirmation, since a journal that remains makes the next run()
        // refuse to start. If removal fails the result is still true, because the device has its
        // settings back, and *problem names the leftover journal.
        if (!journal_.remove()) {
            last = QStringLiteral("restored, but the journal %1 could not be removed").arg(journal_.path());
            if (problem) *problem = last;
            return true;
        }
        return true;
    }
    if (problem) *problem = last;
    return false;
}

} // namespace bands::survey
