// brelin-cli's history commands in-process (cli::run) on real store files: usage across a
// counter reset and midnight, the import of a CSV log, the options' forms, and a file that is
// not a store.
#include "cli/cli.h"
#include "cli/history.h"
#include "history/csvrows.h"
#include "history/store.h"
#include "monitor/csvlog.h"
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace history;

namespace {

// Holds what one in-process run of the command line leaves behind: its exit status and the bytes
// sent to its two output streams, kept apart so that a test can check a message on one while
// parsing the other.
struct Ran {
    int status = -1;
    QByteArray out, err;
    // Output that is not a JSON object gives an empty object, so a later lookup yields an empty
    // array or an undefined value and the size check fails instead of the parse.
    QJsonObject json() const { return QJsonDocument::fromJson(out).object(); }
};

// Runs the commands with every channel of Io replaced. The output callbacks append to r by
// reference, piece by piece, which works because r outlives the call to cli::run.
Ran runCli(const QStringList &args) {
    Ran r;
    cli::Io io;
    io.out = [&](const QByteArray &b) { r.out += b; };
    io.err = [&](const QByteArray &b) { r.err += b; };
    // An empty optional means there is no input to read, so a command that asks for a line or a
    // password gets none instead of blocking the test. The environment lookup below likewise finds
    // nothing, whatever is set on the machine.
    io.readLine = [] { return std::optional<QByteArray>(); };
    io.readPassword = io.readLine;
    io.env = [](const char *) { return std::optional<QString>(); };
    r.status = cli::run(args, io);
    return r;
}

const QString kDevice = QStringLiteral("http://127.0.0.1:9");

} // namespace

// The expected sums are built next to the readings. Growth belongs to the day of the later reading
// of a pair, so steps 1 to 59 give yesterday 59000, and steps 60 to 120 without step 90 give today
// 60000.
TEST(HistoryCli, UsageAddsUpAcrossACounterResetAndMidnight) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("h.sqlite"));
    Store store;
    StoreProblem problem;
    ASSERT_TRUE(store.open(file, Store::Access::ReadWrite, &problem));
    // From 23:50 yesterday to 00:10 today, a reading every 10 s, the counter growing 1000 a
    // reading; reset to 0 at 00:05.
    const QDateTime start(QDate::currentDate().addDays(-1), QTime(23, 50));
    qint64 counter = 9'000'000, yesterday = 0, today = 0;
    std::vector<Reading> rs;
    for (int i = 0; i <= 120; ++i) {
        const QDateTime t = start.addSecs(i * 10);
        // The counter falls from 9089000 to 0 here and neither sum changes: the drop must count as
        // no traffic, neither as a negative amount nor as a lost day.
        if (i == 90) counter = 0;   // 00:05
        else if (i > 0) {
            counter += 1000;
            (t.date() == start.date() ? yesterday : today) += 1000;
        }
        Reading r;
        r.utcMs = t.toMSecsSinceEpoch();
        r.device = kDevice;
        r.answered = true;
        r.totalDown = counter;
        // Every counter value is a multiple of 1000, so the division is exact and the upload grows
        // by 250 a reading. Today's total is therefore 60000 + 15000 = 75000.
        r.totalUp = counter / 4;
        rs.push_back(r);
    }
    ASSERT_TRUE(store.write(rs, {}, &problem));
    store.close();

    // Three days are asked for but readings exist on two, so the size check below also shows that
    // a day without readings gets no entry.
    const Ran r = runCli({QStringLiteral("usage"), QStringLiteral("--days"), QStringLiteral("3"), QStringLiteral("--json"),
                          QStringLiteral("--store"), file});
    ASSERT_EQ(r.status, 0) << r.err.constData();
    const QJsonArray days = r.json().value(QStringLiteral("days")).toArray();
    ASSERT_EQ(days.size(), 2) << r.out.constData();
    EXPECT_EQ(days[0].toObject().value(QStringLiteral("day")).toString(), start.date().toString(Qt::ISODate));
    EXPECT_EQ(days[0].toObject().value(QStringLiteral("down_bytes")).toDouble(), double(yesterday));
    EXPECT_EQ(days[1].toObject().value(QStringLiteral("down_bytes")).toDouble(), double(today));
    EXPECT_EQ(days[1].toObject().value(QStringLiteral("total_bytes")).toDouble(), double(today + today / 4));
    // On the first of a month yesterday belongs to the month before, so the number of months is
    // not fixed; only the last one is looked at.
    const QJsonArray months = r.json().value(QStringLiteral("months")).toArray();
    ASSERT_FALSE(months.isEmpty());
    // isNull() is false for a missing key, so the key has to be present with an explicit null when
    // no allowance has been set.
    EXPECT_TRUE(months.last().toObject().value(QStringLiteral("allowance_bytes")).isNull());
}

TEST(HistoryCli, ImportsACsvLogOnce) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("h.sqlite")), log = dir.filePath(QStringLiteral("log.csv"));
    {
        // The inner block ends the log writer's life before the import opens the same file.
        monitor::CsvLogFile csv;
        QString error;
        ASSERT_TRUE(csv.open(log, monitor::LogColumns(), &error));
        // A fixed offset of eight hours makes 08:00 the instant 00:00 UTC on any machine, which is
        // the time expected of the first row below.
        const QDateTime t0(QDate(2027, 1, 2), QTime(8, 0), Qt::OffsetFromUTC, 8 * 3600);
        for (int i = 0; i < 10; ++i) {
            monitor::LogRecord r;
            r.time = t0.addSecs(i);
            // Rows 0 to 5 are 4G and rows 6 to 9 are 3G. Together with the cell ids this puts one
            // handover at row 3 and one technology change at row 6.
            r.technology = i < 6 ? QStringLiteral("4G") : QStringLiteral("3G");
            r.plmn = QStringLiteral("=46001");   // device text the log guards against spreadsheets
            r.band = QStringLiteral("3");
            r.pci = QStringLiteral("337");
            // As the window shows the id: LTE 27440068 and, after a handover, 27440069; 3G 65538.
            r.cellId = i < 3 ? QStringLiteral("107187/196") : i < 6 ? QStringLiteral("107187/197") : QStringLiteral("1/2");
            r.rsrp = QStringLiteral("-95");
            r.dlRate = 1500;
            // This stays the same on the 3G rows, where the id 1/2 is still expected to be read as
            // a 3G one and a technology change to be found, so it must not decide the technology.
            r.networkType = QStringLiteral("LTE");
            ASSERT_TRUE(csv.append(monitor::LogFields(r), &error));
        }
    }
    const QStringList import = {QStringLiteral("--device"), kDevice, QStringLiteral("history"), QStringLiteral("import"), log,
                                QStringLiteral("--store"), file};
    Ran r = runCli(import);
    ASSERT_EQ(r.status, 0) << r.err.constData();
    EXPECT_TRUE(r.err.contains("imported 10 readings")) << r.err.constData();
    // The same list again: all ten rows are recognised as present, so repeating an import neither
    // doubles the readings nor hides that they were skipped.
    r = runCli(import);
    EXPECT_TRUE(r.err.contains("imported 0 readings")) << r.err.constData();
    EXPECT_TRUE(r.err.contains("10 already there")) << r.err.constData();

    // Plain dates mean local midnight, so the window leaves room on both sides of the log's ten
    // seconds and holds them in any time zone.
    r = runCli({QStringLiteral("history"), QStringLiteral("--since"), QStringLiteral("2027-01-01"), QStringLiteral("--until"),
                QStringLiteral("2027-01-03"), QStringLiteral("--json"), QStringLiteral("--store"), file});
    ASSERT_EQ(r.status, 0) << r.err.constData();
    const QJsonArray rows = r.json().value(QStringLiteral("readings")).toArray();
    ASSERT_EQ(rows.size(), 10);
    const QJsonObject first = rows[0].toObject();
    EXPECT_EQ(first.value(QStringLiteral("time")).toString(), QStringLiteral("2027-01-02T00:00:00.000Z"));
    // The stored text is the device's own, without the guard of the log. JSON gives it as it is,
    // while the CSV output below puts a quote mark in front again.
    EXPECT_EQ(first.value(QStringLiteral("plmn")).toString(), QStringLiteral("=46001"));
    EXPECT_EQ(first.value(QStringLiteral("rsrp_dbm")).toDouble(), -95);
    EXPECT_EQ(first.value(QStringLiteral("band")).toDouble(), 3);
    EXPECT_EQ(first.value(QStringLiteral("cell_id")).toDouble(), 27440068);
    EXPECT_EQ(rows[9].toObject().value(QStringLiteral("cell_id")).toDouble(), 65538);
    EXPECT_EQ(first.value(QStringLiteral("source")).toString(), QStringLiteral("import"));
    EXPECT_EQ(first.value(QStringLiteral("device")).toString(), kDevice);
    // The log rows carry no RSCP, and a missing level has to come out as null and not as 0, which
    // would read as a measurement.
    EXPECT_TRUE(first.value(QStringLiteral("rscp_dbm")).isNull());

    // Its CSV keeps the device text from running as a formula again.
    r = runCli({QStringLiteral("history"), QStringLiteral("--since"), QStringLiteral("2027-01-01"), QStringLiteral("--until"),
                QStringLiteral("2027-01-03"), QStringLiteral("--csv"), QStringLiteral("--store"), file});
    EXPECT_TRUE(r.out.contains(",'=46001,")) << r.out.left(400).constData();
    // And the cell and technology changes between its rows are events.
    r = runCli({QStringLiteral("events"), QStringLiteral("--since"), QStringLiteral("2027-01-01"), QStringLiteral("--json"),
                QStringLiteral("--store"), file});
    const QJsonArray events = r.json().value(QStringLiteral("events")).toArray();
    // Row 6 changes the cell id along with the technology, yet only the technology change is
    // reported, so there are two events and not three.
    ASSERT_EQ(events.size(), 2) << r.out.constData();
    EXPECT_EQ(events[0].toObject().value(QStringLiteral("kind")).toString(), QStringLiteral("cell_change"));
    EXPECT_EQ(events[1].toObject().value(QStringLiteral("kind")).toString(), QStringLiteral("technology_change"));
}

// The log's "Cell ID" is device text as shown: read back or nothing, never a wrapped number.
TEST(HistoryCli, CellIdOfALogRow) {
    // An empty technology means the log row did not tell it; an empty id means the text must be
    // refused.
    struct Case {
        const char *text;
        std::optional<int> technology;
        std::optional<qint64> id;
    };
    // A pair is joined by technology: for 4G the second part takes 8 bits, 107187 * 256 + 196 =
    // 27440068, and for 3G 16 bits, 418 * 65536 + 46020 = 27440068. A second part of 256 or 65536
    // is therefore too large, and so is a result above 2147483647, which 8388608/0 and 32768/0
    // exceed by one. A single number needs no splitting and is taken with 2G too, while a pair
    // without 3G or 4G has no known split. Spaces around the text and the log's leading quote mark
    // are dropped first.
    const Case cases[] = {
        {"107187/196", 4, 27440068},
        {"418/46020", 3, 27440068},
        {"27440068", 4, 27440068},
        {"27440068", 2, 27440068},
        {"'107187/196", 4, 27440068},
        {" 107187/196 ", 4, 27440068},
        {"0/0", 4, 0},
        {"8388607/255", 4, 2147483647},
        {"32767/65535", 3, 2147483647},
        {"8388608/0", 4, {}},
        {"32768/0", 3, {}},
        {"107187/256", 4, {}},
        {"1/65536", 3, {}},
        {"99999999999999999999/1", 4, {}},
        {"107187/196", 2, {}},
        {"107187/196", 0, {}},
        {"107187/196", {}, {}},
        {"-1/5", 4, {}},
        {"1/-5", 4, {}},
        {"1/2/3", 4, {}},
        {"/196", 4, {}},
        {"107187/", 4, {}},
        {"N/A", 4, {}},
        {"", 4, {}},
        {"99999999999999999999", 4, {}},
    };
    // Optionals are compared, so the valid id 0 of "0/0" and no id at all are different results.
    for (const Case &c : cases)
        EXPECT_EQ(cli::logCellId(QString::fromLatin1(c.text), c.technology), c.id) << c.text;
}

TEST(HistoryCli, OptionsAndRefusals) {
    // The current time is passed in, so the relative cases can be compared exactly: 30m is 30 *
    // 60000 = 1800000 ms before it.
    const qint64 now = QDateTime(QDate(2027, 1, 3), QTime(12, 0)).toMSecsSinceEpoch();
    struct Case {
        const char *text;
        std::optional<qint64> at;
    };
    // A count needs a known unit and must be above zero. A date alone means its local midnight,
    // and a date with a time is local as well.
    const Case times[] = {
        {"30m", now - 1800000},
        {"24h", now - 86400000},
        {"7d", now - 7 * 86400000LL},
        {"2027-01-02", QDateTime(QDate(2027, 1, 2), QTime(0, 0)).toMSecsSinceEpoch()},
        {"2027-01-02T08:30", QDateTime(QDate(2027, 1, 2), QTime(8, 30)).toMSecsSinceEpoch()},
        {"7x", {}},
        {"-5m", {}},
        {"0h", {}},
        {"", {}},
    };
    for (const Case &c : times) EXPECT_EQ(cli::parseTimeOption(QString::fromLatin1(c.text), now), c.at) << c.text;
    QByteArray t;
    history::appendUtcTime(t, 0);
    // The function appends and adds no separator, so the two times run together. The second one
    // tries a leap day and the last millisecond of a day.
    history::appendUtcTime(t, QDateTime(QDate(2028, 2, 29), QTime(23, 59, 59, 999), Qt::UTC).toMSecsSinceEpoch());
    EXPECT_EQ(t, "1970-01-01T00:00:00.000Z2028-02-29T23:59:59.999Z");

    QTemporaryDir dir;
    const QString notes = dir.filePath(QStringLiteral("notes.sqlite"));
    QFile f(notes);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("my notes\n");
    f.close();
    // Each reading command has to refuse the file by name, and the contents are compared
    // afterwards because a refusal must not write to it.
    for (const char *command : {"history", "events", "usage"}) {
        const Ran r = runCli({QLatin1String(command), QStringLiteral("--store"), notes});
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_TRUE(r.err.contains(notes.toUtf8() + " is not a history store")) << r.err.constData();
    }
    QFile back(notes);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), "my notes\n");
    // Status 2 is for a command line that makes no sense, here a bad interval, two output formats
    // at once and an export that is refused; status 1 above and below is for a store that cannot
    // be read.
    EXPECT_EQ(runCli({QStringLiteral("history"), QStringLiteral("--every"), QStringLiteral("5x")}).status, 2);
    EXPECT_EQ(runCli({QStringLiteral("history"), QStringLiteral("--csv"), QStringLiteral("--json")}).status, 2);
    EXPECT_EQ(runCli({QStringLiteral("history"), QStringLiteral("export"), QStringLiteral("x")}).status, 2);
    const Ran missing = runCli({QStringLiteral("events"), QStringLiteral("--store"), dir.filePath(QStringLiteral("none"))});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.contains("no history yet")) << missing.err.constData();
}

// Before the raw readings' retention the summaries stand in for them, within --since/--until.
TEST(HistoryCli, SummariesStandInForOldReadingsWithinTheRange) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("h.sqlite"));
    // Integer division cuts the time to a whole minute. Both runs of readings then start on a
    // minute boundary, so the first six readings of each, at 0 to 50 s, share one summary.
    const qint64 now = QDateTime::currentMSecsSinceEpoch() / 60000 * 60000, old = now - 10 * 86400000LL;
    {
        Store store;
        StoreProblem problem;
        ASSERT_TRUE(store.open(file, Store::Access::ReadWrite, &problem));
        std::vector<Reading> rs;
        for (const qint64 start : {old, now - 3600000})
            for (int i = 0; i < 300; i += 10) {
                Reading r;
                r.utcMs = start + i * 1000;
                r.device = kDevice;
                r.answered = true;
                r.technology = 4;
                r.levels[Rsrp] = -100 + (i < 60 ? 0 : 10);
                rs.push_back(r);
            }
        ASSERT_TRUE(store.write(rs, {}, &problem));
        // Ten days is past the default time for raw readings, so the old run survives only as
        // minute summaries, while the run of an hour ago stays raw.
        ASSERT_TRUE(store.applyRetention(now, Retention(), &problem));
    }
    // The text has whole seconds and no zone. Nothing is lost, as all the times passed in are
    // whole minutes, and the option reads it back as local time.
    auto at = [](qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms).toString(Qt::ISODate); };
    const Ran r = runCli({QStringLiteral("history"), QStringLiteral("--since"), at(old - 60000), QStringLiteral("--until"),
                          at(old + 120000), QStringLiteral("--json"), QStringLiteral("--store"), file});
    ASSERT_EQ(r.status, 0) << r.err.constData();
    const QJsonArray rows = r.json().value(QStringLiteral("readings")).toArray();
    ASSERT_EQ(rows.size(), 2) << r.out.constData();   // the first two minutes, none of the later readings
    // The end of the range is exclusive: the summary starting at old + 120000 is left out. The two
    // rows that remain are means of six equal readings, -100 and then -90.
    EXPECT_EQ(rows[0].toObject().value(QStringLiteral("source")).toString(), QStringLiteral("minute"));
    EXPECT_EQ(rows[0].toObject().value(QStringLiteral("rsrp_dbm")).toDouble(), -100);
    EXPECT_EQ(rows[1].toObject().value(QStringLiteral("rsrp_dbm")).toDouble(), -90);
}
