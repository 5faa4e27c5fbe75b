/*
 * Runs the `survey` command: it locks the device to one LTE band after another, samples the signal
 * on each, puts the original settings back and prints a ranking. The measuring itself belongs to
 * the Survey class; this code supplies its hooks for login, requests, samples and progress, and
 * turns its Outcome into text or JSON and an exit status. run() checks the options, takes the
 * journal's lock, refuses if an earlier journal is left, and logs in before the survey starts;
 * `--restore` branches off to put back what such a journal holds. While either is at work,
 * g_survey points to it so that stop() can cancel it.
 */
#include "cli/survey.h"
#include "cli/text.h"
#include "api/text.h"
#include "bands/read.h"
#include "bands/survey.h"
#include "cli/bandnames.h"
#include "cli/cli.h"
#include "cli/output.h"
#include "cli/readings.h"
#include <QJsonArray>
#include <csignal>
#include <cmath>

namespace cli::survey {
namespace {

using namespace bands::survey;

// These paths are appended to the device's base address, so they begin with a slash.
const QString kInformationPath = QStringLiteral("/api/device/information");
const QString kPlmnPath = QStringLiteral("/api/net/current-plmn");
const QString kStatusPath = QStringLiteral("/api/monitoring/status");
const QString kSignalPath = QStringLiteral("/api/device/signal");
// The upper bound also keeps the milliseconds within an int: 3600 s becomes 3,600,000.
constexpr double kMaxSeconds = 3600;

// Points to a local Survey of run() or restoreFromJournal() without owning it, so both set it back
// to null before that object goes out of scope.
Survey *g_survey = nullptr;   // the survey running
// Zero means no signal so far; run() resets it, and its exit status is built from it.
int g_signal = 0;             // the signal that stopped it

// Messages go to the error stream, which leaves standard output to the report or the JSON. The
// text is escaped before the newline is added, so the line's own ending stays a real one.
void say(const Access &a, const QString &message) {
    a.err(QByteArrayLiteral("brelin-cli: ") + escapeText(message).toUtf8() + '\n');
}

// Hands the status back so that a caller can report and leave in one statement, `return
// fail(...)`.
int fail(const Access &a, const QString &message, int status = kFailed) {
    say(a, message);
    return status;
}

// Seconds of --dwell / --settle as milliseconds; nothing when not a number in 0..3600.
std::optional<int> secondsOption(const Access &a, const char *name, int defaultMs) {
    const QString key = QLatin1String(name);
    // An absent option gives the default, while an empty optional is kept for a bad value; 0 is a
    // valid time and must not be mistaken for either.
    if (!a.options.contains(key)) return defaultMs;
    bool ok = false;
    const double s = a.options.value(key).trimmed().toDouble(&ok);
    // The finite check is needed beside the range: "nan" converts successfully and compares false
    // against both bounds. As an example, "2.5" gives 2500 and "-1" gives nothing.
    if (!ok || !std::isfinite(s) || s < 0 || s > kMaxSeconds) return std::nullopt;
    return int(std::lround(s * 1000));
}

// One decimal is enough for progress lines and the table: 12340 ms reads "12.3".
QString seconds(qint64 ms) { return QString::number(double(ms) / 1000, 'f', 1); }

// One reading of the readouts: the documents of `signal`, parsed as `signal` parses them.
// `refused`: the device refused the signal document (a session it forgot, say).
Sample sampleOf(const QString &base, const QString &information, bool *refused) {
    // The order of this list fixes the indexes used below: r[0] operator, r[1] status, r[2]
    // signal.
    const QList<api::Result> r =
        api::getDocuments({base + kPlmnPath, base + kStatusPath, base + kSignalPath});
    Sample s;
    // One silent document spoils the whole sample, which goes back with `answered` unset.
    // `*refused` is not written on this path, so the caller has to initialise it.
    for (const api::Result &one : r)
        if (one.outcome == api::Outcome::NoAnswer) return s;
    // Set before the refusal is looked at: a device that refuses has still answered, and must not
    // be taken for a silent one.
    s.answered = true;
    *refused = r[2].outcome == api::Outcome::Refused;
    if (*refused) return s;
    const SignalAnswers answers{information, r[0].text, r[1].text, r[2].text};
    const Record record = signalRecord(answers);
    // The band text is read as an LTE band only on technology 4; on another technology the sample
    // keeps its default band, though the levels below are still filled in.
    if (technologyOf(answers) == 4) s.band = BandOfText(textOf(record, QStringLiteral("band")));
    // A readout that is null or not a number becomes an empty optional rather than 0, which would
    // pass for a real level.
    auto number = [&record](const char *key) -> std::optional<double> {
        const QJsonValue v = valueOf(record, QLatin1String(key));
        return v.isDouble() ? std::optional<double>(v.toDouble()) : std::nullopt;
    };
    s.rsrp = number("rsrp_dbm");
    s.rsrq = number("rsrq_db");
    s.sinr = number("sinr_db");
    s.rssi = number("rssi_dbm");
    s.earfcn = textOf(record, QStringLiteral("channel"));   // an EARFCN on LTE
    s.dlMHz = textOf(record, QStringLiteral("dl_freq_mhz"));
    s.pci = textOf(record, QStringLiteral("pci"));
    return s;
}

QJsonValue jsonNumber(const std::optional<double> &v) { return numberValue(v); }

// A cell that reads as a number becomes a JSON number; other text goes through textValue.
QJsonValue jsonCell(const QString &text) {
    const auto n = numberIn(text);
    return n ? numberValue(n) : textValue(text);
}

QJsonObject settingsJson(const Settings &s) {
    return {{QStringLiteral("network_mode"), s.mode},
            {QStringLiteral("network_band"), s.networkBand},
            {QStringLiteral("lte_band"), s.lteBand}};
}

QJsonObject bandJson(const BandResult &r) {
    // serve_s is null when serveMs is negative, as no time to service was measured then; 2500 ms
    // is written as 2.5.
    QJsonObject o{{QStringLiteral("band"), r.band},
                  {QStringLiteral("service"), r.service},
                  {QStringLiteral("earfcn"), jsonCell(r.earfcn)},
                  {QStringLiteral("dl_freq_mhz"), numberValue(numberIn(r.dlMHz, QStringLiteral("MHz")))},
                  {QStringLiteral("pci"), jsonCell(r.pci)},
                  {QStringLiteral("samples"), r.samples},
                  {QStringLiteral("serve_s"), r.serveMs >= 0 ? QJsonValue(double(r.serveMs) / 1000) : QJsonValue()}};
    // The table refers to the Stat members of r without copying them, which holds because it does
    // not outlive this call.
    const struct {
        const char *key;
        const Stat &stat;
    } levels[] = {{"rsrp_dbm", r.rsrp}, {"rsrq_db", r.rsrq}, {"sinr_db", r.sinr}, {"rssi_dbm", r.rssi}};
    for (const auto &l : levels) {
        // The plain key carries the median, and the suffixed keys its range: sinr_db, sinr_db_min,
        // sinr_db_max.
        const QString key = QLatin1String(l.key);
        o.insert(key, jsonNumber(l.stat.median));
        o.insert(key + QStringLiteral("_min"), jsonNumber(l.stat.min));
        o.insert(key + QStringLiteral("_max"), jsonNumber(l.stat.max));
    }
    return o;
}

QString level(const Stat &s) {
    // The median stands for the whole Stat: where it is set, min and max are dereferenced without
    // a check, so the three have to be filled together.
    if (!s.median) return QStringLiteral("N/A");
    // Format 'g' drops trailing zeros, so the text reads "12.5 (9..15)" and not "12.500000
    // (9.000000..15.000000)".
    auto n = [](double v) { return QString::number(v, 'g', 15); };
    return QStringLiteral("%1 (%2..%3)").arg(n(*s.median), n(*s.min), n(*s.max));
}

QString table(const QList<BandResult> &ranked) {
    QList<QStringList> rows{{"rank", "band", "SINR dB", "RSRQ dB", "RSRP dBm", "RSSI dBm", "EARFCN", "DL MHz",
                             "PCI", "samples", "served after"}};
    // The rank is the position in the list, so `ranked` has to arrive sorted; bands without
    // service get a number too.
    int rank = 0;
    for (const BandResult &r : ranked) {
        ++rank;
        if (!r.service) {
            // This row ends after its third cell, and the width and output loops go by each row's
            // own size for that reason.
            rows << QStringList{QString::number(rank), QStringLiteral("B%1").arg(r.band), QStringLiteral("no service")};
            continue;
        }
        rows << QStringList{QString::number(rank), QStringLiteral("B%1").arg(r.band), level(r.sinr), level(r.rsrq),
                            level(r.rsrp), level(r.rssi), r.earfcn, r.dlMHz, r.pci, QString::number(r.samples),
                            seconds(r.serveMs) + QStringLiteral(" s")};
    }
    QList<int> widths;
    for (const QStringList &row : rows)
        for (int i = 0; i < row.size(); ++i) {
            // Widths grow as longer rows turn up, since rows differ in length.
            if (widths.size() <= i) widths << 0;
            // The last cell of a row is not measured because nothing follows it. That keeps "no
            // service", last in its short row, from widening the SINR column.
            if (i + 1 < row.size()) widths[i] = std::max(widths[i], int(row[i].size()));
        }
    QString out;
    for (const QStringList &row : rows) {
        QString line;
        // Two spaces separate the columns: with "rank" as the widest cell, the first column takes
        // 4 + 2 = 6 characters. The last cell is added without padding.
        for (int i = 0; i < row.size(); ++i) line += i + 1 < row.size() ? row[i].leftJustified(widths[i] + 2) : row[i];
        out += line.trimmed() + u'\n';
    }
    return out;
}

QString phaseText(const Progress &p, const Plan &plan) {
    switch (p.phase) {
    case Phase::Reading: return BrelinCli::tr("reading the band settings");
    // The index counts from 0, so the first of five bands is shown as "1 of 5".
    case Phase::Locking: return BrelinCli::tr("band %1 (%2 of %3): locking").arg(p.band).arg(p.index + 1).arg(p.count);
    case Phase::Settling:
        return BrelinCli::tr("band %1 (%2 of %3): waiting for service (at most %4 s; at most %5 s left in all)")
            .arg(p.band).arg(p.index + 1).arg(p.count).arg(seconds(plan.settleMs), seconds(p.msLeft));
    case Phase::Dwelling:
        return BrelinCli::tr("band %1 (%2 of %3): sampling for %4 s (at most %5 s left in all)")
            .arg(p.band).arg(p.index + 1).arg(p.count).arg(seconds(plan.dwellMs), seconds(p.msLeft));
    case Phase::Restoring: return BrelinCli::tr("restoring the original band settings");
    }
    return QString();
}

QString bandLine(const BandResult &r) {
    if (!r.service) return BrelinCli::tr("band %1: no service").arg(r.band);
    // The three levels are filled in by one call with several arguments, after the band has taken
    // %1; the later calls then take %5 and %6. Keep that order when changing the message.
    return BrelinCli::tr("band %1: SINR %2 dB, RSRQ %3 dB, RSRP %4 dBm (%5 samples, served after %6 s)")
        .arg(r.band)
        .arg(r.sinr.median ? QString::number(*r.sinr.median, 'g', 15) : QStringLiteral("N/A"),
             r.rsrq.median ? QString::number(*r.rsrq.median, 'g', 15) : QStringLiteral("N/A"),
             r.rsrp.median ? QString::number(*r.rsrp.median, 'g', 15) : QStringLiteral("N/A"))
        .arg(r.samples)
        .arg(seconds(r.serveMs));
}

// The login hook keeps a reference to `a` and the pointer `loginStatus`, so both must outlive the
// returned hooks. The base address is copied into the request hooks.
Hooks deviceHooks(const Access &a, int *loginStatus) {
    Hooks h;
    h.loggedIn = [&a, loginStatus] { return a.loggedIn(loginStatus); };
    h.get = [base = a.base](const QString &path) { return api::getDocument(base + path); };
    h.post = [base = a.base](const QString &path, const QString &body) { return api::postDocument(base + path, body); };
    return h;
}

int restoreFromJournal(const Access &a) {
    const bands::journal::Journal journal(a.base);
    QString problem;
    // Never beside a survey under way: its journal holds settings it is about to put back.
    std::optional<bands::journal::Lock> lock = journal.lock(&problem);
    if (!lock) return fail(a, problem);
    // An empty result has two meanings, told apart by `problem`: with a text the journal is
    // unusable and the command fails; without one there is no journal, which counts as success.
    const auto entry = journal.read(&problem);
    if (!entry) {
        if (!problem.isEmpty()) return fail(a, BrelinCli::tr("the band survey journal cannot be used: ") + problem);
        say(a, BrelinCli::tr("no band survey journal for %1: nothing to restore").arg(a.base));
        if (a.json) a.out(renderJson({{QStringLiteral("restored"), false}, {QStringLiteral("journal"), false}}));
        return kOk;
    }
    int loginStatus = kFailed;
    // The lock moves into the survey, so the device stays held while the settings are written
    // back. The plan is a default one, as nothing is measured here.
    Survey survey(deviceHooks(a, &loginStatus), Plan{}, journal, std::move(lock));
    g_survey = &survey;
    say(a, BrelinCli::tr("restoring %1 (from the survey of %2)")
               .arg(SettingsText(entry->settings), entry->time.toString(Qt::ISODate)));
    const bool restored = survey.restore(entry->settings, &problem);
    // Cleared as soon as the restore returns, so that a late stop() does not reach a finished
    // survey.
    g_survey = nullptr;
    // The JSON is written before the result is judged, so a script gets "restored": false along
    // with the original settings even when the command fails.
    if (a.json)
        a.out(renderJson({{QStringLiteral("restored"), restored}, {QStringLiteral("journal"), true},
                          {QStringLiteral("original"), settingsJson(entry->settings)}}));
    if (!restored)
        return fail(a, BrelinCli::tr("the band settings could not be confirmed (%1): set %2 on the device "
                                      "(the journal %3 keeps them)")
                           .arg(problem, SettingsText(entry->settings), journal.path()));
    // A restore can succeed and still leave a remark in `problem`; it is told without changing the
    // exit status.
    if (!problem.isEmpty()) say(a, problem);
    say(a, BrelinCli::tr("restored and read back: %1").arg(SettingsText(entry->settings)));
    return kOk;
}

// What the device made of the survey's request that failed, in the tool's language.
QString requestText(const api::Result &r) {
    switch (r.outcome) {
    case api::Outcome::NoAnswer:
        return r.error.isEmpty() ? BrelinCli::tr("no answer from the device")
                                 : BrelinCli::tr("no answer from the device (%1)").arg(r.error);
    case api::Outcome::Refused: {
        // A refused read says "N/A": the message of its code then, as a refused command has.
        QString said = r.text;
        // The code is wrapped in a small piece of XML because errorMessageFor takes a document
        // rather than a bare code.
        if ((said.isEmpty() || said == kNA) && !r.code.isEmpty())
            said = api::errorMessageFor(QStringLiteral("<code>%1</code>").arg(r.code));
        return r.code.isEmpty() ? BrelinCli::tr("the device refused it: %1").arg(tableText(said))
                                : BrelinCli::tr("the device refused it: %1 (error %2)").arg(tableText(said), r.code);
    }
    // An answer that is not the expected confirmation may be a whole page, so 200 characters of it
    // are quoted at most.
    case api::Outcome::Answer: return BrelinCli::tr("the device did not confirm it: %1").arg(tableText(r.text.left(200)));
    case api::Outcome::Success: break;
    }
    return QString();
}

// Why the survey did not start or stopped early, in the tool's language (--json keeps the
// routine's English message, with its details).
QString reasonText(const Outcome &o) {
    QString why;
    switch (o.reason) {
    // These reasons share one return: the routine's own message is passed on as it is, without
    // translation.
    case Reason::None:
    case Reason::Busy:
    case Reason::EarlierJournal:
    case Reason::JournalUnwritable:
    case Reason::NotRestorable: return o.message;   // told by the tool before, or file details
    case Reason::NotLoggedIn: return BrelinCli::tr("not logged in; nothing was changed");
    case Reason::Cancelled: return BrelinCli::tr("cancelled");
    case Reason::ReadingList:
        return BrelinCli::tr("reading the supported bands: %1; nothing was changed").arg(requestText(o.request));
    case Reason::ReadingSettings:
        return BrelinCli::tr("reading the band settings: %1; nothing was changed").arg(requestText(o.request));
    case Reason::NoLteBand: return BrelinCli::tr("the device offers no LTE band; nothing was changed");
    case Reason::NotOffered: {
        QStringList offered;
        // The offered bands are worked out from what the survey read, so the message can name the
        // choices.
        for (int b : OfferedLteBands(o.read)) offered << QString::number(b);
        return BrelinCli::tr("the device does not offer LTE band %1 (it offers: %2); nothing was changed")
            .arg(o.band)
            .arg(offered.isEmpty() ? BrelinCli::tr("none") : offered.join(QStringLiteral(", ")));
    }
    case Reason::Locking: why = BrelinCli::tr("locking LTE band %1: %2").arg(o.band).arg(requestText(o.request)); break;
    case Reason::Silent: why = BrelinCli::tr("the device stopped answering during LTE band %1").arg(o.band); break;
    }
    return why;
}

// The ending told on stderr: why it stopped (when it did) and, when the settings are not back,
// what to set.
QString endingText(const Outcome &o, const QString &journalPath) {
    // A finished survey has no reason to tell, so the text starts empty and stays so unless the
    // settings are not back.
    QString text = o.end == End::Done ? QString() : reasonText(o);
    if (!o.restored && o.original) {
        const QString told = BrelinCli::tr("the original band settings could not be confirmed: set %1 on the device "
                                           "(the journal %2 keeps them)")
                                 .arg(SettingsText(*o.original), journalPath);
        // With both parts present they are joined, e.g. "cancelled; the original band settings
        // could not be confirmed: ...".
        text = text.isEmpty() ? told : text + BrelinCli::tr("; ") + told;
    }
    return text;
}

// These words are the values of "ended" in the JSON, so they are not translated and scripts may
// compare them; the text report uses them as well.
QString endName(End e) {
    switch (e) {
    case End::Done: return QStringLiteral("done");
    case End::Cancelled: return QStringLiteral("cancelled");
    case End::Refused: return QStringLiteral("refused");
    case End::NoAnswer: return QStringLiteral("no answer");
    case End::NotStarted: return QStringLiteral("not started");
    case End::BadPlan: return QStringLiteral("bad plan");
    }
    return QString();
}

} // namespace

// True during a restore from the journal as well as during a survey, but not yet while options,
// lock and login are dealt with.
bool running() { return g_survey != nullptr; }

// Without a survey at work the signal is neither recorded nor acted on here. The first signal is
// the one kept, so a second, different one does not change the exit status; cancel() is called for
// both.
void stop(int signal) {
    if (!g_survey) return;
    if (!g_signal) g_signal = signal;
    g_survey->cancel();
}

namespace {

// What the journal left by a survey that did not finish restoring says; empty when there is none.
QString leftOver(const QString &base) {
    const bands::journal::Journal journal(base);
    // Checked first so that an absent journal gives an empty text, while one that exists but
    // cannot be read gives a message.
    if (!journal.exists()) return QString();
    QString problem;
    const auto entry = journal.read(&problem);
    if (!entry) return BrelinCli::tr("a band survey journal for %1 cannot be used: %2").arg(base, problem);
    return BrelinCli::tr("a band survey of %1 (%2) did not finish restoring: `brelin-cli survey --restore` puts back %3")
        .arg(base, entry->time.toString(Qt::ISODate), SettingsText(entry->settings));
}

} // namespace

// The lock is asked about before the file: a survey at work has a journal of its own, which must
// not be reported as left over.
QString journalNote(const QString &base) {
    if (bands::journal::Journal(base).busy()) return BrelinCli::tr("a band survey of %1 is under way").arg(base);
    return leftOver(base);
}

int run(const Access &a) {
    g_signal = 0;
    if (a.options.contains(QStringLiteral("restore"))) {
        // Options that would be ignored by a restore are refused as a usage error instead.
        for (const char *other : {"bands", "dwell", "settle", "lock-best"})
            if (a.options.contains(QLatin1String(other)))
                return fail(a, BrelinCli::tr("--restore takes no --%1").arg(QLatin1String(other)), kUsage);
        return restoreFromJournal(a);
    }
    Plan plan;
    const auto dwell = secondsOption(a, "dwell", kDefaultDwellMs);
    const auto settle = secondsOption(a, "settle", kDefaultSettleMs);
    if (!dwell) return fail(a, BrelinCli::tr("--dwell: seconds from 0 to 3600"), kUsage);
    if (!settle) return fail(a, BrelinCli::tr("--settle: seconds from 0 to 3600"), kUsage);
    plan.dwellMs = *dwell;
    plan.settleMs = *settle;
    if (a.options.contains(QStringLiteral("bands"))) {
        const auto items = listItems(a.options.value(QStringLiteral("bands")));
        if (!items || items->isEmpty())
            return fail(a, BrelinCli::tr("--bands: a list of LTE bands such as 1,3,7,20"), kUsage);
        for (const QString &item : *items) {
            const auto band = lteBandFor(item);
            if (!band) return fail(a, BrelinCli::tr("--bands: '%1' is no LTE band (1 to 48)").arg(item), kUsage);
            // A repeated band is measured once, in its first place: "3,1,3" gives 3, 1. Without
            // --bands the list stays empty.
            if (!plan.bands.contains(*band)) plan.bands << *band;
        }
    }

    // The device is this survey's from before the login: a second survey refuses at once.
    const bands::journal::Journal journal(a.base);
    QString held;
    std::optional<bands::journal::Lock> lock = journal.lock(&held);
    if (!lock) return fail(a, held + BrelinCli::tr("; nothing was changed"));
    // Looked at while the lock is held, so the journal cannot be that of a survey at work. Going
    // on would risk recording one band's lock as the original settings.
    if (journal.exists())
        return fail(a, leftOver(a.base) + BrelinCli::tr("; restore first, the settings in force now may be "
                                                            "a survey's lock"));

    // The login hook writes to this same variable, so a login that fails inside the survey can
    // still give its status as the exit status.
    int loginStatus = kFailed;
    if (!a.loggedIn(&loginStatus)) return loginStatus;
    const api::Result info = api::getDocument(a.base + kInformationPath);
    // The device name serves the model rules of the readouts; failing to get it does not stop the
    // survey, which goes on with an empty document.
    const QString information = info.outcome == api::Outcome::Answer ? info.text : QString();

    Hooks hooks = deviceHooks(a, &loginStatus);
    // The information document is fetched once and copied into the hook, so a sample costs three
    // requests and not four.
    hooks.sample = [&a, information] {
        bool refused = false;
        const Sample s = sampleOf(a.base, information, &refused);
        if (refused) {
            // After a restart the device has forgotten the session: log in again.
            int ignored = 0;
            // The result goes to a separate variable to leave loginStatus alone. The refused
            // sample is still returned, without levels; a later call can use the new session.
            a.loggedIn(&ignored);
        }
        return s;
    };
    // The lambda remembers the last phase and band, hence `mutable`. `plan` is held by reference
    // and has to stay alive while the survey runs.
    hooks.progress = [&a, &plan, last = Phase::Restoring, lastBand = -1](const Progress &p) mutable {
        if (p.phase == last && p.band == lastBand) return;   // a line for each step, not each tick
        last = p.phase;
        lastBand = p.band;
        say(a, phaseText(p, plan));
    };
    hooks.bandDone = [&a](const BandResult &r) { say(a, bandLine(r)); };

    Survey survey(hooks, plan, journal, std::move(lock));
    g_survey = &survey;
    Outcome o = survey.run();
    g_survey = nullptr;

    // These endings have no results to show, so no report or JSON is written. A failed login
    // returns its own status without a further message here.
    if (o.end == End::NotStarted || o.end == End::BadPlan) {
        if (o.reason == Reason::NotLoggedIn) return loginStatus;
        return fail(a, reasonText(o), o.end == End::BadPlan ? kUsage : kFailed);
    }

    // --lock-best: only once the original settings are back and confirmed.
    const int best = BestBand(o.ranked);
    bool lockedBest = false;
    QString lockProblem;
    // A cancelled or broken-off survey locks nothing, even if some bands were ranked, because the
    // best of a part may not be the best of the whole.
    if (a.options.contains(QStringLiteral("lock-best")) && o.restored && o.end == End::Done && best) {
        const api::Result r = api::postDocument(a.base + bands::kNetModePath, LockBodyFor(o.read, best));
        // Anything but an explicit success counts as a failed lock, and the problem is kept until
        // the report has been written.
        lockedBest = r.outcome == api::Outcome::Success;
        if (!lockedBest) lockProblem = BrelinCli::tr("locking the best band %1 failed: %2").arg(best).arg(tableText(r.text));
    }

    if (a.json) {
        QJsonArray list;
        for (const BandResult &r : o.ranked) list.append(bandJson(r));
        QJsonObject out{{QStringLiteral("bands"), list},
                        {QStringLiteral("best"), best ? QJsonValue(best) : QJsonValue()},
                        {QStringLiteral("restored"), o.restored},
                        {QStringLiteral("complete"), o.end == End::Done},
                        {QStringLiteral("ended"), endName(o.end)},
                        {QStringLiteral("ranking"), kRankingRule},
                        {QStringLiteral("original"), settingsJson(*o.original)},
                        {QStringLiteral("dwell_s"), plan.dwellMs / 1000.0},
                        {QStringLiteral("settle_s"), plan.settleMs / 1000.0}};
        // "message" appears when the survey ended early, and "locked_best" when the lock was asked
        // for, so a missing key differs from false.
        if (!o.message.isEmpty() && o.end != End::Done) out.insert(QStringLiteral("message"), o.message);
        if (a.options.contains(QStringLiteral("lock-best"))) out.insert(QStringLiteral("locked_best"), lockedBest);
        a.out(renderJson(out));
    } else {
        // The report for a reader, in the tool's language (--json is the one for scripts).
        QString text = o.end == End::Done ? QString()
                                          : BrelinCli::tr("Survey %1: the bands finished so far.\n").arg(endName(o.end));
        text += table(o.ranked);
        text += BrelinCli::tr("Bands ranked by median SINR, then median RSRQ, then median RSRP; bands without "
                              "service last.\n");
        text += best ? BrelinCli::tr("Best: B%1.\n").arg(best) : BrelinCli::tr("No band had service.\n");
        if (o.restored)
            text += BrelinCli::tr("The original band settings were restored: %1.\n").arg(SettingsText(*o.original));
        if (lockedBest) text += BrelinCli::tr("Locked to B%1 as asked (--lock-best).\n").arg(best);
        a.out(escapeText(text, true).toUtf8());
    }
    // Settings that are not back outweigh the other endings: a cancelled survey whose restore
    // failed returns kFailed, not the signal's status.
    if (!o.restored) return fail(a, endingText(o, journal.path()));
    // Follows the shell's convention of 128 plus the signal number: SIGINT, which is 2, gives 130.
    // It also stands in when the survey was cancelled without a recorded signal.
    if (o.end == End::Cancelled) return 128 + (g_signal ? g_signal : SIGINT);
    if (o.end != End::Done) return fail(a, endingText(o, journal.path()));
    // Comes last because the survey itself succeeded and its report is already out; the failed
    // lock still makes the command fail.
    if (!lockProblem.isEmpty()) return fail(a, lockProblem);
    return kOk;
}

} // namespace cli::survey
