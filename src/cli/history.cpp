// The history commands: the store's readings, events and usage for a shell, the import of a
// CSV log, and watch's recording.
#include "cli/history.h"
#include "cli/output.h"
#include "cli/text.h"
#include "history/csvrows.h"
#include "history/recorder.h"
#include "history/store.h"
#include "monitor/csvlog.h"
#include "monitor/readings.h"
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <cmath>

namespace cli {
using history::appendUtcTime;
namespace {

using history::Event;
using history::Reading;
using history::Store;
using history::StoreProblem;

void say(const Io &io, const QString &message) {
    io.err(QByteArrayLiteral("brelin-cli: ") + escapeText(message).toUtf8() + '\n');
}

QString problemText(const StoreProblem &p) {
    switch (p.kind) {
    case StoreProblem::None: return {};
    case StoreProblem::Missing: return BrelinCli::tr("no history yet at %1").arg(p.path);
    case StoreProblem::Folder: return BrelinCli::tr("cannot use the folder %1 for the history: %2").arg(p.path, p.detail);
    case StoreProblem::NotAStore:
        return BrelinCli::tr("%1 is not a history store of this program; it was left untouched").arg(p.path);
    case StoreProblem::NewerSchema:
        return BrelinCli::tr("%1 was written by a newer version (schema %2); it was left untouched").arg(p.path, p.detail);
    case StoreProblem::SetAside:
        return BrelinCli::tr("the history %1 was damaged: it was set aside as %2 and a new one begun").arg(p.path, p.other);
    case StoreProblem::Full: return BrelinCli::tr("the disk is full: the history %1 is not recorded").arg(p.path);
    case StoreProblem::ReadOnly: return BrelinCli::tr("the history %1 cannot be written: %2").arg(p.path, p.detail);
    case StoreProblem::Failed: return BrelinCli::tr("the history %1 cannot be used: %2").arg(p.path, p.detail);
    }
    return {};
}

// A missing --store and an empty one both lead to the default store. The reading commands, the
// import and watch's recorder take their path from here, which keeps them on one file.
QString storePath(const Arguments &args) {
    const QString given = args.options.value(QStringLiteral("store"));
    return given.isEmpty() ? history::defaultStorePath() : given;
}

// The range of --since and --until; false (told) when one cannot be read.
bool rangeOf(const Arguments &args, const Io &io, qint64 defaultSpanMs, qint64 *from, qint64 *to) {
    // The clock is read once, so the defaults and the user's spans count back from one moment. An
    // option replaces its own end: --since 2h sets `from` to now - 7200000 and leaves `to` one
    // millisecond past now.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    *to = now + 1;
    *from = now - defaultSpanMs;
    for (const char *name : {"since", "until"}) {
        const QString key = QLatin1String(name);
        if (!args.options.contains(key)) continue;
        const auto t = parseTimeOption(args.options.value(key), now);
        if (!t) {
            say(io, BrelinCli::tr("--%1 must be a span such as 30m, 24h or 7d, or a date such as 2027-01-02 "
                                  "or 2027-01-02T08:00, not '%2'").arg(key, args.options.value(key)));
            return false;
        }
        (key == QLatin1String("since") ? *from : *to) = *t;
    }
    return true;
}

// The problem is looked at after a successful open too: it is told and the command goes on. A
// failed open has been told as well, so the callers just return kFailed.
bool openStore(Store &store, const Arguments &args, const Io &io, Store::Access access) {
    StoreProblem problem;
    if (store.open(storePath(args), access, &problem)) {
        if (problem) say(io, problemText(problem));
        return true;
    }
    say(io, problemText(problem));
    return false;
}

// ---- the rows of `history`

// A row: readings, or means of summaries and of --every spans. `source` "minute" and
// "mean" for those.
struct Row {
    Reading r;
    const char *source = nullptr;   // overrides the reading's own
};

// Prints the rows of `history` in one of three formats. The constructor puts the CSV header or the
// JSON opening into the buffer, add() appends rows, and finish() closes the JSON list and sends
// the rest. finish() has to be called once after the last row, since no destructor does it and
// buffered rows would be lost. The Io is held by reference and must outlive the writer.
class Writer {
public:
    enum class Format { Text, Csv, Json };
    Writer(const Io &io, Format f) : io_(io), format_(f) {
        if (f == Format::Csv) {
            csv_.appendHeader(out_);
        } else if (f == Format::Json) {
            out_ += "{\"readings\":[";
        }
    }
    void add(const Row &row) {
        const Reading &r = row.r;
        const char *source = row.source ? row.source : history::sourceKey(r.source);
        if (format_ == Format::Csv) csv_.append(out_, r, source);
        else if (format_ == Format::Json) json(r, source);
        else text(r, source);
        ++rows_;
        // Past 65536 bytes the buffer is passed on, so a long range does not pile up in memory.
        if (out_.size() > (1 << 16)) flush();
    }
    void finish() {
        if (format_ == Format::Json) out_ += "]}\n";
        flush();
    }
    qint64 rows() const { return rows_; }

private:
    void flush() {
        if (!out_.isEmpty()) io_.out(out_);
        out_.clear();
    }
    // whole() turns a value the reading lacks into null, so its key stays in the row. Numbers go
    // through double, which holds whole ones exactly up to 2^53, about 9e15.
    void json(const Reading &r, const char *source) {
        auto num = [](const std::optional<double> &v) { return numberValue(v); };
        auto whole = [](const auto &v) { return v ? QJsonValue(double(*v)) : QJsonValue(); };
        QByteArray time;
        appendUtcTime(time, r.utcMs);
        QJsonObject o{{QStringLiteral("time"), QString::fromLatin1(time)},
                      {QStringLiteral("utc_ms"), double(r.utcMs)},
                      {QStringLiteral("device"), r.device},
                      {QStringLiteral("source"), QLatin1String(source)},
                      {QStringLiteral("answered"), r.answered},
                      {QStringLiteral("technology"), r.technology ? QJsonValue(history::technologyText(*r.technology)) : QJsonValue()},
                      {QStringLiteral("band"), whole(r.band)},
                      {QStringLiteral("channel"), whole(r.channel)},
                      {QStringLiteral("channel_kind"), textValue(QLatin1String(history::channelKindKey(r.channelKind)))},
                      {QStringLiteral("pci"), whole(r.pci)},
                      {QStringLiteral("cell_id"), whole(r.cellId)},
                      {QStringLiteral("tac"), whole(r.tac)},
                      {QStringLiteral("plmn"), textValue(r.plmn)},
                      {QStringLiteral("network_type"), textValue(r.networkType)},
                      {QStringLiteral("dl_rate_bytes_per_s"), num(r.dlRate)},
                      {QStringLiteral("ul_rate_bytes_per_s"), num(r.ulRate)},
                      {QStringLiteral("total_down_bytes"), whole(r.totalDown)},
                      {QStringLiteral("total_up_bytes"), whole(r.totalUp)},
                      {QStringLiteral("connect_s"), whole(r.connectS)}};
        int count = 0;
        const char *const *columns = history::CsvRows::columns(&count);
        // The JSON keys of the levels are the CSV column names from index 13 on. A column put
        // before them in CsvRows would shift these keys, so the index has to move with it.
        for (int l = 0; l < history::kLevelCount; ++l)
            o.insert(QLatin1String(columns[13 + l]), num(r.levels[size_t(l)]));
        // add() raises rows_ after this call, so it is 0 for the first row and no comma comes
        // before that one.
        if (rows_ > 0) out_ += ',';
        QByteArray line = renderJson(o);
        line.chop(1);   // its line end: the rows are items of one list
        out_ += line;
    }
    void text(const Reading &r, const char *source) {
        QString line;
        QByteArray time;
        appendUtcTime(time, r.utcMs);
        line += QString::fromLatin1(time) + QStringLiteral("  ") + QLatin1String(source);
        if (!r.answered) line += QStringLiteral("  ") + BrelinCli::tr("no answer");
        if (r.technology) line += QStringLiteral("  ") + history::technologyText(*r.technology);
        if (r.band) line += QStringLiteral("  B%1").arg(*r.band);
        if (r.pci) line += QStringLiteral("  PCI %1").arg(*r.pci);
        // The order is that of Reading::levels, as for cLevel in cmdImport: RSRP is index 0, EC/IO
        // index 5. A level added or moved needs the same change in both arrays.
        static const char *const kLabels[history::kLevelCount] = {"RSRP", "RSRQ", "SINR", "RSSI", "RSCP", "EC/IO"};
        for (int l = 0; l < history::kLevelCount; ++l)
            if (const auto &v = r.levels[size_t(l)])
                line += QStringLiteral("  %1 %2 %3")
                            .arg(QLatin1String(kLabels[l]), QString::number(*v, 'g', 4), QLatin1String(history::levelUnit(l)));
        out_ += escapeText(line).toUtf8() + '\n';
    }

    const Io &io_;
    Format format_;
    QByteArray out_;
    qint64 rows_ = 0;
    history::CsvRows csv_;
};

// A summary as a row of means.
Reading readingOfMinute(const history::MinuteRow &m) {
    // What is not copied here, such as tac, networkType, the totals and connectS, keeps its
    // default. r.source is not set either; cmdHistory passes "minute" beside the row.
    Reading r;
    r.utcMs = m.utcMs;
    r.device = m.device;
    r.answered = m.answered > 0;
    r.technology = m.technology;
    r.band = m.band;
    r.channel = m.channel;
    r.channelKind = m.channelKind;
    r.pci = m.pci;
    r.cellId = m.cellId;
    r.plmn = m.plmn;
    r.levels = m.mean;
    r.dlRate = m.dlRate;
    r.ulRate = m.ulRate;
    return r;
}

// --every: the readings of each span and device become one row, the means of its levels and
// rates and the last of everything else.
class Spans {
public:
    Spans(qint64 every, Writer &out) : every_(every), out_(out) {}
    // Puts a reading into its device's open span; a reading of another span first closes the open
    // one, which sends its row to the Writer. The readings of a device therefore need to come in
    // order of time, or one span would be split into several rows.
    void add(const Reading &r) {
        // Rounds down to a multiple of every_, also before 1970, where % alone gives a negative
        // rest. With every_ 60000, 125000 gives 125000 - 5000 = 120000 and -1 gives -1 - 59999 =
        // -60000. Counting from the epoch, a 1d span begins at midnight UTC, not local midnight.
        const qint64 start = r.utcMs - ((r.utcMs % every_) + every_) % every_;
        Acc &a = open_[r.device];
        if (a.n && a.start != start) close(a);
        if (!a.n) {
            // close() sets n to 0 but keeps the sums, so they are cleared here. A device seen for
            // the first time takes the same path, as its new Acc has n 0.
            a = Acc();
            a.start = start;
        }
        ++a.n;
        a.last = r;
        for (int l = 0; l < history::kLevelCount; ++l)
            if (const auto &v = r.levels[size_t(l)]) {
                // Levels and rates have counts of their own, apart from n, because a reading may
                // lack some. RSRP -100, none and -90 make -190 / 2 = -95, not -190 / 3.
                a.sum[size_t(l)] += *v;
                ++a.count[size_t(l)];
            }
        if (r.dlRate) a.dl += *r.dlRate, ++a.dlN;
        if (r.ulRate) a.ul += *r.ulRate, ++a.ulN;
    }
    // Sends the spans still open, one per device. QHash has no fixed order, so they are sorted by
    // start to keep these rows in time. The pointers stay valid because nothing is inserted into
    // open_ meanwhile.
    void finish() {
        std::vector<Acc *> rest;
        for (Acc &a : open_)
            if (a.n) rest.push_back(&a);
        std::sort(rest.begin(), rest.end(), [](Acc *x, Acc *y) { return x->start < y->start; });
        for (Acc *a : rest) close(*a);
    }

private:
    struct Acc {
        qint64 start = 0;
        int n = 0;
        Reading last;
        std::array<double, history::kLevelCount> sum{};
        std::array<int, history::kLevelCount> count{};
        double dl = 0, ul = 0;
        int dlN = 0, ulN = 0;
    };
    // Starts from the last reading, so technology, band, cell and `answered` are the latest of the
    // span, then replaces time, levels and rates. A level or rate without a value in the span is
    // left unset instead of being divided by 0.
    void close(Acc &a) {
        Reading r = a.last;
        r.utcMs = a.start;
        for (int l = 0; l < history::kLevelCount; ++l)
            r.levels[size_t(l)] = a.count[size_t(l)] ? std::optional<double>(a.sum[size_t(l)] / a.count[size_t(l)]) : std::nullopt;
        r.dlRate = a.dlN ? std::optional<double>(a.dl / a.dlN) : std::nullopt;
        r.ulRate = a.ulN ? std::optional<double>(a.ul / a.ulN) : std::nullopt;
        out_.add(Row{r, "mean"});
        a.n = 0;
    }
    qint64 every_;
    Writer &out_;
    QHash<QString, Acc> open_;
};

// The arguments are checked before the store is opened, so a usage mistake gives kUsage whether or
// not there is a store. Rows then come in two parts, minute summaries and after them raw readings,
// through Spans when --every is given and straight to the Writer otherwise.
int cmdHistory(const Arguments &args, const Io &io, const QString &device) {
    qint64 from, to;
    if (!rangeOf(args, io, 24 * 3600 * 1000LL, &from, &to)) return kUsage;
    std::optional<qint64> every;
    if (args.options.contains(QStringLiteral("every"))) {
        every = parseSpan(args.options.value(QStringLiteral("every")));
        if (!every) {
            say(io, BrelinCli::tr("--every must be a span such as 30s, 1m, 1h or 1d, not '%1'")
                        .arg(args.options.value(QStringLiteral("every"))));
            return kUsage;
        }
    }
    const bool csv = args.options.contains(QStringLiteral("csv"));
    if (csv && args.json) {
        say(io, BrelinCli::tr("--csv and --json cannot be given together"));
        return kUsage;
    }
    Store store;
    if (!openStore(store, args, io, Store::Access::ReadOnly)) return kFailed;
    Writer out(io, csv ? Writer::Format::Csv : args.json ? Writer::Format::Json : Writer::Format::Text);
    std::optional<Spans> spans;
    if (every) spans.emplace(*every, out);
    // With --every the source is dropped and the row comes out as "mean". A minute summary then
    // weighs as much as one raw reading, however many readings it was made from.
    auto add = [&](const Reading &r, const char *source) {
        if (spans) spans->add(r);
        else out.add(Row{r, source});
    };
    // Before the oldest raw reading the per-minute summaries stand in for them.
    const qint64 oldest = store.oldestReadingMs(device).value_or(to);
    // The seam is rounded down to a whole minute, so summaries and raw readings meet at the edge
    // of a minute and not inside one. With the oldest reading at 125000 and `from` 0, summaries
    // are asked for from 0 to 120000 and raw readings from 120000. Without a raw reading, `to`
    // takes the place of the oldest.
    const qint64 rawFrom = std::max(from, oldest - ((oldest % 60000) + 60000) % 60000);
    if (from < rawFrom)
        for (const history::MinuteRow &m : store.minutes(device, from, std::min(rawFrom, to)))
            add(readingOfMinute(m), "minute");
    store.forEachReading(device, rawFrom, to, [&](const Reading &r) {
        add(r, nullptr);
        return true;
    });
    // This has to come before out.finish(): it sends the last means to the Writer, which then
    // closes the JSON list behind them.
    if (spans) spans->finish();
    out.finish();
    return kOk;
}

// Looks back seven days by default. In JSON an event without a duration has duration_s null, and
// no events give an empty list; the text form leaves out what an event lacks and names the device
// when the command was not narrowed to one.
int cmdEvents(const Arguments &args, const Io &io, const QString &device) {
    qint64 from, to;
    if (!rangeOf(args, io, 7 * 24 * 3600 * 1000LL, &from, &to)) return kUsage;
    Store store;
    if (!openStore(store, args, io, Store::Access::ReadOnly)) return kFailed;
    const auto events = store.events(device, from, to);
    if (args.json) {
        QJsonArray list;
        for (const Event &e : events) {
            QByteArray time;
            appendUtcTime(time, e.utcMs);
            list.append(QJsonObject{{QStringLiteral("time"), QString::fromLatin1(time)},
                                    {QStringLiteral("utc_ms"), double(e.utcMs)},
                                    {QStringLiteral("device"), e.device},
                                    {QStringLiteral("kind"), QLatin1String(history::eventKey(e.kind))},
                                    {QStringLiteral("before"), textValue(e.before)},
                                    {QStringLiteral("after"), textValue(e.after)},
                                    {QStringLiteral("duration_s"), e.durationMs ? QJsonValue(*e.durationMs / 1000.0) : QJsonValue()}});
        }
        io.out(renderJson(QJsonObject{{QStringLiteral("events"), list}}));
        return kOk;
    }
    QByteArray out;
    for (const Event &e : events) {
        QByteArray time;
        appendUtcTime(time, e.utcMs);
        QString line = QString::fromLatin1(time) + QStringLiteral("  ") + QLatin1String(history::eventKey(e.kind));
        if (!e.before.isEmpty() || !e.after.isEmpty()) line += QStringLiteral("  ") + e.before + QStringLiteral(" -> ") + e.after;
        if (e.durationMs) line += QStringLiteral("  (%1 s)").arg(QString::number(*e.durationMs / 1000.0, 'f', 1));
        if (device.isEmpty()) line += QStringLiteral("  ") + e.device;
        out += escapeText(line).toUtf8() + '\n';
    }
    io.out(out);
    return kOk;
}

// "20G", "500M", "1.5T", a plain number of bytes.
std::optional<qint64> parseSize(const QString &text) {
    // 1.5T gives 1.5 * 1e12 bytes. A sign or an exponent does not match; 0 does, which cmdUsage
    // allows for when it works out the percentage.
    static const QRegularExpression re(QStringLiteral("^([0-9]+(?:\\.[0-9]+)?)\\s*([kKmMgGtT]?)i?[bB]?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    double v = m.captured(1).toDouble();
    const QString unit = m.captured(2).toUpper();
    const double scale = unit == QLatin1String("K") ? 1e3 : unit == QLatin1String("M") ? 1e6 : unit == QLatin1String("G") ? 1e9
                         : unit == QLatin1String("T") ? 1e12 : 1;
    v *= scale;
    // qint64 ends near 9.22e18 and converting a larger double to it is undefined, so the limit
    // lies a little below.
    if (!std::isfinite(v) || v > 9e18) return std::nullopt;
    return qint64(v);
}

int cmdUsage(const Arguments &args, const Io &io, const QString &device) {
    // Gives `fallback` when the option is absent, and sets *ok to false, with the message already
    // told, when the text is no number or out of range. The callers test ok after each call,
    // because the next one sets it anew.
    auto whole = [&](const char *name, int lo, int hi, int fallback, bool *ok) {
        *ok = true;
        if (!args.options.contains(QLatin1String(name))) return fallback;
        const int v = args.options.value(QLatin1String(name)).toInt(ok);
        if (!*ok || v < lo || v > hi) {
            say(io, BrelinCli::tr("--%1 must be a whole number from %2 to %3").arg(QLatin1String(name)).arg(lo).arg(hi));
            *ok = false;
        }
        return v;
    };
    bool ok;
    const bool byMonths = args.options.contains(QStringLiteral("months"));
    if (byMonths && args.options.contains(QStringLiteral("days"))) {
        say(io, BrelinCli::tr("--days and --months cannot be given together"));
        return kUsage;
    }
    const int days = whole("days", 1, 3660, 30, &ok);
    if (!ok) return kUsage;
    const int months = whole("months", 1, 120, 1, &ok);
    if (!ok) return kUsage;
    const int cycleDay = whole("cycle-day", 1, 31, 1, &ok);
    if (!ok) return kUsage;
    std::optional<qint64> allowance;
    if (args.options.contains(QStringLiteral("allowance"))) {
        allowance = parseSize(args.options.value(QStringLiteral("allowance")));
        if (!allowance) {
            say(io, BrelinCli::tr("--allowance must be a size such as 20G or 500M, not '%1'")
                        .arg(args.options.value(QStringLiteral("allowance"))));
            return kUsage;
        }
    }
    Store store;
    if (!openStore(store, args, io, Store::Access::ReadOnly)) return kFailed;
    const QDate today = QDate::currentDate();
    // Today counts as one of the days: 30 gives today - 29, and 1 gives today itself.
    QDate first = today.addDays(1 - days);
    if (byMonths) {
        first = history::cycleStart(today, cycleDay);
        // The day before a cycle's start belongs to the cycle before it. With cycle day 15 and
        // `first` on 15 March, 14 March leads to 15 February. The loop runs months - 1 times, as
        // the current cycle already counts as one.
        for (int i = 1; i < months; ++i) first = history::cycleStart(first.addDays(-1), cycleDay);
    }
    const auto dayList = store.usageDays(device, first, today);
    // The cycles are summed from dayList alone. Without --months, a cycle that began before
    // `first` therefore has the bytes of the listed days, not of the whole cycle.
    const auto monthList = history::monthsOf(dayList, cycleDay, allowance);
    if (args.json) {
        QJsonArray dayItems, monthItems;
        for (const history::DayUsage &d : dayList)
            dayItems.append(QJsonObject{{QStringLiteral("day"), d.day.toString(Qt::ISODate)},
                                        {QStringLiteral("down_bytes"), double(d.down)},
                                        {QStringLiteral("up_bytes"), double(d.up)},
                                        {QStringLiteral("total_bytes"), double(d.down + d.up)}});
        for (const history::MonthUsage &m : monthList)
            monthItems.append(QJsonObject{{QStringLiteral("start"), m.start.toString(Qt::ISODate)},
                                          {QStringLiteral("end"), m.end.toString(Qt::ISODate)},
                                          {QStringLiteral("down_bytes"), double(m.down)},
                                          {QStringLiteral("up_bytes"), double(m.up)},
                                          {QStringLiteral("total_bytes"), double(m.total())},
                                          {QStringLiteral("allowance_bytes"), m.allowance ? QJsonValue(double(*m.allowance)) : QJsonValue()}});
        QJsonObject o{{QStringLiteral("months"), monthItems}};
        if (!byMonths) o.insert(QStringLiteral("days"), dayItems);
        io.out(renderJson(o));
        return kOk;
    }
    auto size = [](qint64 bytes) {
        return bytes >= 1000000000 ? QStringLiteral("%1 GB").arg(bytes / 1e9, 0, 'f', 2)
                                   : QStringLiteral("%1 MB").arg(bytes / 1e6, 0, 'f', 1);
    };
    QByteArray out;
    if (!byMonths)
        for (const history::DayUsage &d : dayList)
            out += BrelinCli::tr("%1  down %2  up %3  total %4")
                       .arg(d.day.toString(Qt::ISODate), size(d.down), size(d.up), size(d.down + d.up))
                       .toUtf8() + '\n';
    for (const history::MonthUsage &m : monthList) {
        QString line = BrelinCli::tr("%1 to %2  down %3  up %4  total %5")
                           .arg(m.start.toString(Qt::ISODate), m.end.toString(Qt::ISODate), size(m.down), size(m.up), size(m.total()));
        // parseSize accepts 0, so this test keeps the percentage from dividing by it. 5 GB used of
        // 20 GB gives 100 * 5 / 20 = 25.0.
        if (m.allowance && *m.allowance > 0)
            line += BrelinCli::tr("  of %1 (%2 %)").arg(size(*m.allowance)).arg(100.0 * double(m.total()) / double(*m.allowance), 0, 'f', 1);
        out += line.toUtf8() + '\n';
    }
    io.out(out);
    return kOk;
}

// ---- import

// One CSV record (RFC 4180): fields, quotes doubled; a record may span lines inside quotes.
bool nextRecord(QFile &file, QStringList *fields) {
    // `quoted` and `field` live across lines, so a field with a line break inside quotes goes on
    // with the next readLine. A blank line is still a record, with one empty field; false means
    // that nothing was left to read.
    fields->clear();
    QString field;
    bool quoted = false, any = false;
    for (;;) {
        QByteArray line = file.readLine(1 << 20);
        // At the end of the file readLine gives an empty array, while a blank line still has its
        // line end. A file that ends inside quotes yields what was gathered as its last record.
        if (line.isEmpty()) {
            if (any) *fields << field;
            return any;
        }
        any = true;
        const QString text = QString::fromUtf8(line);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (quoted) {
                if (c == u'"') {
                    // Inside quotes, two quotes in a row stand for one, and the second is skipped;
                    // a single one ends the quoted part.
                    if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                        field += u'"';
                        ++i;
                    } else {
                        quoted = false;
                    }
                } else {
                    field += c;
                }
            } else if (c == u'"') {
                quoted = true;
            } else if (c == u',') {
                *fields << field;
                field.clear();
            } else if (c == u'\r' || c == u'\n') {
                // the record's end (outside quotes)
            } else {
                field += c;
            }
        }
        if (!quoted) {
            *fields << field;
            return true;
        }
    }
}

// A field the log guarded against spreadsheets ("'=..."), back as written.
QString unguarded(const QString &f) {
    if (f.size() > 1 && f.at(0) == u'\'') return f.mid(1);
    return f;
}

std::optional<double> logNumber(const QString &f) {
    bool ok = false;
    const double v = unguarded(f).trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

// A leading B is dropped, so a band logged as B20 gives 20. The number is read as 64 bits and
// compared with the limits of T before it is narrowed: 3000000000 gives nothing for an int instead
// of a wrapped value.
template <typename T>
std::optional<T> logWhole(const QString &f) {
    QString t = unguarded(f).trimmed();
    if (t.startsWith(u'B') || t.startsWith(u'b')) t = t.mid(1);
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok || v < qint64(std::numeric_limits<T>::min()) || v > qint64(std::numeric_limits<T>::max())) return std::nullopt;
    return T(v);
}

// Goes through the log row by row: a row the store lacks becomes a Reading, passes through
// nextEvents and waits in a batch, which is written at 5000 rows and at the end. A failed write
// ends the import with kFailed, although earlier batches have been written by then.
int cmdImport(const Arguments &args, const Io &io, const QString &device) {
    const QString path = args.positionals.value(1);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        say(io, BrelinCli::tr("cannot read %1: %2").arg(path, file.errorString()));
        return kFailed;
    }
    QStringList header;
    // Time is the one column required. The others are found by name, so their order is free; a
    // missing one has index -1, for which `at` below gives an empty text.
    if (!nextRecord(file, &header) || !header.contains(QStringLiteral("Time"))) {
        say(io, BrelinCli::tr("%1 is not a CSV log of the window (no Time column)").arg(path));
        return kFailed;
    }
    const auto column = [&](const char *name) { return int(header.indexOf(QLatin1String(name))); };
    const int cTime = column("Time"), cTech = column("Technology"), cPlmn = column("PLMN"), cBand = column("Band"),
              cChannel = column("EARFCN"), cPci = column("PCI"), cCell = column("Cell ID"), cDl = column("DL rate (B/s)"),
              cUl = column("UL rate (B/s)"), cNet = column("Network type");
    const int cLevel[history::kLevelCount] = {column("RSRP (dBm)"), column("RSRQ (dB)"), column("SINR (dB)"),
                                              column("RSSI (dBm)"), column("RSCP (dBm)"), column("EC/IO (dB)")};
    // Opened for writing after the header has been accepted, so a file that is no log does not
    // touch the store.
    Store store;
    if (!openStore(store, args, io, Store::Access::ReadWrite)) return kFailed;
    std::vector<Reading> batch;
    std::vector<Event> events;
    // Carried from row to row and across batches, so a batch boundary does not interrupt the
    // detection of events.
    history::EventState state;
    qint64 imported = 0, present = 0, refused = 0;
    StoreProblem problem;
    // Hands readings and events over in one write. The count grows and the lists are emptied after
    // a successful write; on failure `problem` holds the cause, which is told after the loop.
    // Having nothing to write counts as success.
    auto flush = [&] {
        if (batch.empty() && events.empty()) return true;
        std::sort(batch.begin(), batch.end(), [](const Reading &a, const Reading &b) { return a.utcMs < b.utcMs; });
        if (!store.write(batch, events, &problem)) return false;
        imported += qint64(batch.size());
        batch.clear();
        events.clear();
        return true;
    };
    QStringList f;
    while (nextRecord(file, &f)) {
        const auto at = [&](int c) { return c >= 0 && c < f.size() ? f.at(c) : QString(); };
        const QDateTime time = QDateTime::fromString(unguarded(at(cTime)).trimmed(), Qt::ISODateWithMs);
        if (!time.isValid()) {
            // A blank line arrives as one empty field and is passed over without being counted as
            // refused.
            if (!(f.size() == 1 && f.at(0).isEmpty())) ++refused;
            continue;
        }
        Reading r;
        r.utcMs = time.toMSecsSinceEpoch();
        r.device = device;
        // A row whose time the store already holds for this device is counted and skipped, so
        // importing a log again does not add it twice. Coming before nextEvents, the skip also
        // leaves `state` as it was.
        if (store.hasReadingAt(device, r.utcMs)) {
            ++present;
            continue;
        }
        r.answered = true;
        r.source = history::Source::Import;
        const QString tech = at(cTech).trimmed();
        // Other text gives 0 and not an unset value, which is why *r.technology can be read below.
        // The channel kind and the cell id depend on it, so it is set before them.
        r.technology = tech == QLatin1String("4G") ? 4 : tech == QLatin1String("3G") ? 3 : tech == QLatin1String("2G") ? 2 : 0;
        r.plmn = unguarded(at(cPlmn)).trimmed();
        r.band = logWhole<int>(at(cBand));
        r.channel = logWhole<int>(at(cChannel));
        if (r.channel) r.channelKind = *r.technology == 4 ? history::ChannelKind::Earfcn
                                      : *r.technology == 3 ? history::ChannelKind::Uarfcn
                                                           : history::ChannelKind::Arfcn;
        r.pci = logWhole<int>(at(cPci));
        r.cellId = logCellId(at(cCell), r.technology);
        for (int l = 0; l < history::kLevelCount; ++l) r.levels[size_t(l)] = logNumber(at(cLevel[l]));
        r.dlRate = logNumber(at(cDl));
        r.ulRate = logNumber(at(cUl));
        r.networkType = unguarded(at(cNet)).trimmed();
        history::EventStep step = history::nextEvents(state, r);
        state = std::move(step.state);
        events.insert(events.end(), step.events.begin(), step.events.end());
        batch.push_back(std::move(r));
        if (batch.size() >= 5000 && !flush()) break;
    }
    // Writes the last, shorter batch. If a write in the loop failed, `problem` is already set and
    // no further one is tried.
    if (!problem) flush();
    if (problem) {
        say(io, problemText(problem));
        return kFailed;
    }
    StoreProblem p;
    store.summariseUnfinished(QDateTime::currentMSecsSinceEpoch() + 60000, &p);
    say(io, BrelinCli::tr("imported %1 readings from %2 into %3 (%4 already there, %5 rows not understood)")
                .arg(imported).arg(path, store.path()).arg(present).arg(refused));
    return kOk;
}

} // namespace

// One to six digits and one small letter: 90m gives 90 * 60000 = 5400000. 0 is refused, which
// Spans relies on, as it divides by the span. The largest, 999999d, is about 8.64e13 ms and fits
// in qint64.
std::optional<qint64> parseSpan(const QString &text) {
    static const QRegularExpression re(QStringLiteral("^([0-9]{1,6})([smhd])$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    const qint64 n = m.captured(1).toLongLong();
    const QChar u = m.captured(2).at(0);
    const qint64 unit = u == u's' ? 1000 : u == u'm' ? 60000 : u == u'h' ? 3600000 : 86400000;
    if (n <= 0) return std::nullopt;
    return n * unit;
}

// Turns the logged form back into the whole id: for 4G, 48225/78 gives 48225 * 256 + 78 =
// 12345678. Text without a slash is read as a plain number whatever the technology; with a slash,
// a technology other than 4G or 3G has no divisor and gives nothing.
std::optional<qint64> logCellId(const QString &field, std::optional<int> technology) {
    const QString t = unguarded(field).trimmed();
    if (!t.contains(u'/')) return logWhole<qint64>(field);
    // The window shows the id as id / divisor "/" id % divisor, of an id within 32 bits.
    const qint64 divisor = technology == 4 ? 256 : technology == 3 ? 65536 : 0;
    static const QRegularExpression re(QStringLiteral("^([0-9]{1,10})/([0-9]{1,5})$"));
    const auto m = re.match(t);
    if (divisor == 0 || !m.hasMatch()) return std::nullopt;
    const qint64 high = m.captured(1).toLongLong(), low = m.captured(2).toLongLong();
    // A low part as large as the divisor cannot be a remainder. For 4G the high part may reach
    // 2147483647 / 256 = 8388607, and 8388607 * 256 + 255 is exactly 2147483647, the largest id
    // let through.
    if (low >= divisor || high > std::numeric_limits<qint32>::max() / divisor) return std::nullopt;
    const qint64 id = high * divisor + low;
    return id <= std::numeric_limits<qint32>::max() ? std::optional<qint64>(id) : std::nullopt;
}

// Tries a span, then a bare date, then a date with a time. A bare date means the start of that day
// in local time, so --until 2027-01-02 ends where that day begins.
std::optional<qint64> parseTimeOption(const QString &text, qint64 nowMs) {
    if (const auto span = parseSpan(text)) return nowMs - *span;
    const QString t = text.trimmed();
    const QDate day = QDate::fromString(t, Qt::ISODate);
    // Qt's ISO date parser also takes the date at the front of a longer text. The length test
    // keeps 2027-01-02T08:00 from being cut to midnight and leaves it to the parser below.
    if (day.isValid() && t.size() == 10) return day.startOfDay().toMSecsSinceEpoch();
    const QDateTime time = QDateTime::fromString(t, Qt::ISODate);
    if (time.isValid()) return time.toMSecsSinceEpoch();
    return std::nullopt;
}

bool readsHistory(const CommandSpec &command) {
    return qstrcmp(command.name, "history") == 0 || qstrcmp(command.name, "events") == 0 ||
           qstrcmp(command.name, "usage") == 0;
}

// Expects a command for which readsHistory is true, since a name other than history and events is
// run as usage. With history, two arguments of which the first is import start the import, and no
// argument lists the readings.
int runHistory(const Arguments &args, const Io &io, const QString &device) {
    const QString name = QLatin1String(args.command->name);
    if (name == QLatin1String("history")) {
        if (!args.positionals.isEmpty()) {
            if (args.positionals.first() != QLatin1String("import") || args.positionals.size() != 2) {
                say(io, BrelinCli::tr("history takes no argument but import FILE"));
                return kUsage;
            }
            return cmdImport(args, io, device);
        }
        return cmdHistory(args, io, device);
    }
    if (name == QLatin1String("events")) return cmdEvents(args, io, device);
    return cmdUsage(args, io, device);
}

// Gives nullptr without --history, which endWatchRecording accepts. The handler keeps a pointer to
// `io`, so the Io must outlive the recorder.
std::unique_ptr<history::Recorder> watchRecorder(const Arguments &args, const Io &io) {
    if (!args.options.contains(QStringLiteral("history"))) return nullptr;
    auto recorder = std::make_unique<history::Recorder>(storePath(args));
    recorder->setEnabled(true);
    // Told once as it happens; the watch goes on without recording.
    QObject::connect(recorder.get(), &history::Recorder::problem, [io = &io](const StoreProblem &p) { say(*io, problemText(p)); });
    return recorder;
}

// A null `a` means that the device did not answer: the reading then has time, device and
// `answered` false but no measured values, so the gap can be recorded too. `traffic` may be null
// on its own and is not looked at without an answer.
history::Reading watchReading(const QString &base, const SignalAnswers *a, const QString *traffic, qint64 utcMs) {
    monitor::Sample s;
    s.utcMs = utcMs;
    s.device = base;
    s.answered = a != nullptr;
    if (a) {
        const api::DeviceModel model = api::DeviceModel::fromInformation(a->information);
        s.signal = monitor::ReadSignal(a->signal, technologyOf(*a), model);
        s.status = monitor::ReadStatus(a->status);
        s.op = monitor::ReadOperator(a->plmn);
        if (traffic) s.traffic = monitor::ReadTraffic(*traffic);
    }
    history::Reading r = history::readingOf(s);
    r.source = history::Source::Watch;
    return r;
}

// Call it while the Io given to watchRecorder still exists, since processEvents can run the
// handler that writes to it. The wait comes first so that the last batch has had its chance to
// fail before the events are processed.
void endWatchRecording(history::Recorder *recorder) {
    if (!recorder) return;
    recorder->waitWritten(5000);
    QCoreApplication::processEvents();   // a problem of the last batch is told
}

} // namespace cli
