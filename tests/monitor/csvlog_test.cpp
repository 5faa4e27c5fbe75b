// The CSV log: rows and fields as a CSV reader reads them back, the file, the window's switch
// and --csv, a kill in the middle of a run, and files that cannot be written.
#include "monitor/csvlog.h"
#include "support/fixtures.h"
#include "widgets/bar.h"
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace monitor;

namespace {

std::string s(const QString &t) { return t.toStdString(); }

// A CSV reader after RFC 4180: fields split by commas; a quoted field may hold commas, line
// breaks and doubled quotes; rows end in CRLF (or LF). `whole` is false when the text ends
// inside a row or inside quotes.
QList<QStringList> readCsv(const QString &text, bool *whole = nullptr) {
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false, afterQuote = false, inRow = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                    afterQuote = true;
                }
            } else {
                field += c;
            }
            continue;
        }
        inRow = true;
        if (c == u'"' && field.isEmpty() && !afterQuote) {
            quoted = true;
        } else if (c == u',') {
            row << field;
            field.clear();
            afterQuote = false;
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            continue;
        } else if (c == u'\n') {
            row << field;
            rows << row;
            row.clear();
            field.clear();
            afterQuote = inRow = false;
        } else {
            field += c;
        }
    }
    if (whole) *whole = !quoted && !inRow;
    if (inRow || quoted) rows << (row << field);
    return rows;
}

QString fileText(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

int column(const char *name) { return int(LogColumns().indexOf(QLatin1String(name))); }

} // namespace

// ---- rows and fields

TEST(CsvLog, FieldsReadBackAsWritten) {
    const struct {
        const char *field, *line, *readBack;
    } cases[] = {
        {"plain", "plain", "plain"},
        {"", "", ""},
        {"a,b", "\"a,b\"", "a,b"},
        {"say \"hi\"", "\"say \"\"hi\"\"\"", "say \"hi\""},
        {"two\nlines", "\"two\nlines\"", "two\nlines"},
        {"cr\rhere", "\"cr\rhere\"", "cr\rhere"},
        {" padded ", "\" padded \"", " padded "},
        {"-95", "-95", "-95"},                       // numbers stay numbers
        {"+5", "+5", "+5"},
        {"-10.5", "-10.5", "-10.5"},
        {"=1+2", "'=1+2", "'=1+2"},                  // never a formula
        {"@SUM(A1)", "'@SUM(A1)", "'@SUM(A1)"},
        {"-cmd|' /C calc'!A0", "'-cmd|' /C calc'!A0", "'-cmd|' /C calc'!A0"},
        {"+\"x\",y", "\"'+\"\"x\"\",y\"", "'+\"x\",y"},
        {"\tx", "'\tx", "'\tx"},
        // Blanks before a formula do not hide it: spreadsheets pass over them.
        {" =1+2", "' =1+2", "' =1+2"},
        {"   @SUM(A1)", "'   @SUM(A1)", "'   @SUM(A1)"},
        {"\xc2\xa0=1+2", "'\xc2\xa0=1+2", "'\xc2\xa0=1+2"},          // no-break space
        {"\xe3\x80\x80-cmd", "'\xe3\x80\x80-cmd", "'\xe3\x80\x80-cmd"},  // ideographic space
        {"\n+x", "\"'\n+x\"", "'\n+x"},
        {"\xef\xbc\x9d" "1+2", "'\xef\xbc\x9d" "1+2", "'\xef\xbc\x9d" "1+2"},      // full-width equals
        {" \xef\xbc\x9d" "1", "' \xef\xbc\x9d" "1", "' \xef\xbc\x9d" "1"},
        // One rule for every sign a spreadsheet folds to = + - @, after blanks or invisible
        // characters.
        {"\xef\xbc\x8b" "1+2", "'\xef\xbc\x8b" "1+2", "'\xef\xbc\x8b" "1+2"},            // full-width plus
        {"\xef\xbc\x8d" "cmd", "'\xef\xbc\x8d" "cmd", "'\xef\xbc\x8d" "cmd"},            // full-width minus
        {"\xef\xbc\xa0" "SUM(A1)", "'\xef\xbc\xa0" "SUM(A1)", "'\xef\xbc\xa0" "SUM(A1)"},  // full-width at
        {"\xef\xb9\xa6" "1+2", "'\xef\xb9\xa6" "1+2", "'\xef\xb9\xa6" "1+2"},            // small equals U+FE66
        {"\xef\xb9\xa2" "1", "'\xef\xb9\xa2" "1", "'\xef\xb9\xa2" "1"},                  // small plus
        {"\xe2\x80\x8b=1+2", "'\xe2\x80\x8b=1+2", "'\xe2\x80\x8b=1+2"},                  // zero-width space
        {"x\xef\xbb\xbf=1", "x\xef\xbb\xbf=1", "x\xef\xbb\xbf=1"},
        {"\xc2\xa0\xef\xbb\xbf=1+2", "'\xc2\xa0\xef\xbb\xbf=1+2", "'\xc2\xa0\xef\xbb\xbf=1+2"},  // byte order mark (UTF-8 reading drops one at the start)
        {"\xe2\x81\xa0 \xef\xbc\x8b" "1", "'\xe2\x81\xa0 \xef\xbc\x8b" "1", "'\xe2\x81\xa0 \xef\xbc\x8b" "1"},  // word joiner, blank
        {"\xe2\x80\x8bplain", "\xe2\x80\x8bplain", "\xe2\x80\x8bplain"},
        {"\xef\xbc\xa1", "\xef\xbc\xa1", "\xef\xbc\xa1"},                                // full-width A: no sign
        {" -95", "\" -95\"", " -95"},                  // a number after blanks stays one
        {" text = 1", "\" text = 1\"", " text = 1"},
        {"   ", "\"   \"", "   "},
        {"中国联通", "中国联通", "中国联通"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        const QString field = QString::fromUtf8(c.field);
        const QString line = CsvLine({field, QStringLiteral("end")});
        EXPECT_EQ(s(line), s(QString::fromUtf8(c.line) + QStringLiteral(",end\r\n")));
        bool whole = false;
        const QList<QStringList> rows = readCsv(line, &whole);
        EXPECT_TRUE(whole);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0], (QStringList{QString::fromUtf8(c.readBack), QStringLiteral("end")}));
    }
}

TEST(CsvLog, RecordsInTheColumnsOfTheHeader) {
    ASSERT_EQ(LogColumns().size(), 16);
    LogRecord lte;
    lte.time = QDateTime(QDate(2024, 5, 1), QTime(14, 3, 7, 250), Qt::OffsetFromUTC, 8 * 3600);
    lte.technology = QStringLiteral("4G");
    lte.plmn = QStringLiteral("46001");
    lte.band = QStringLiteral("B3");
    lte.earfcn = QStringLiteral("1650");
    lte.pci = QStringLiteral("337");
    lte.cellId = QStringLiteral("107187/196");
    lte.setLevels(4, {QStringLiteral("-95"), QStringLiteral("N/A"), QStringLiteral("Unknown"),
                      QStringLiteral(" -64.5")});
    lte.dlRate = 1572864;
    lte.ulRate = 0.5;
    lte.networkType = QStringLiteral("N/A");
    EXPECT_EQ(s(LogFields(lte).join(u'|')),
              "2024-05-01T14:03:07.250+08:00|4G|46001|B3|1650|337|107187/196|-95|||-64.5|||"
              "1572864|0.5|");

    LogRecord umts;
    umts.time = QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59), Qt::UTC);
    umts.technology = QStringLiteral("3G");
    umts.setLevels(3, {QStringLiteral("-85"), QStringLiteral("-7"), QStringLiteral("N/A"),
                       QStringLiteral("-71")});
    umts.networkType = QStringLiteral("HSPA+");
    const QStringList f = LogFields(umts);
    EXPECT_EQ(s(f[0]), "2024-12-31T23:59:59.000Z");
    EXPECT_EQ(s(f[column("RSRP (dBm)")]), "");
    EXPECT_EQ(s(f[column("RSCP (dBm)")]), "-85");
    EXPECT_EQ(s(f[column("EC/IO (dB)")]), "-7");
    EXPECT_EQ(s(f[column("RSSI (dBm)")]), "-71");
    EXPECT_EQ(s(f[column("DL rate (B/s)")]), "");   // no traffic answer: no rate
    EXPECT_EQ(s(f[column("Network type")]), "HSPA+");

    // Local time carries its offset.
    static const QRegularExpression iso(QStringLiteral(
        "^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}(Z|[+-]\\d\\d:\\d\\d)$"));
    EXPECT_TRUE(iso.match(IsoTime(QDateTime::currentDateTime())).hasMatch())
        << s(IsoTime(QDateTime::currentDateTime()));
}

TEST(CsvLog, RatesAreTheTrafficAnswersNumbers) {
    const TrafficReading r = ReadTraffic(QStringLiteral(
        "<CurrentDownloadRate>1572864</CurrentDownloadRate><CurrentUploadRate> 131072 "
        "</CurrentUploadRate>"));
    EXPECT_EQ(r.downloadRate, 1572864.0);
    EXPECT_EQ(r.uploadRate, 131072.0);
    for (const char *answer : {"", "<CurrentDownloadRate>12a</CurrentDownloadRate>",
                               "<CurrentDownloadRate>inf</CurrentDownloadRate>",
                               "<CurrentDownloadRate></CurrentDownloadRate>"}) {
        SCOPED_TRACE(answer);
        EXPECT_FALSE(ReadTraffic(QString::fromLatin1(answer)).downloadRate.has_value());
    }
}

// ---- the file

TEST(CsvLogFile, HeaderOnceAppendsAndUnwritablePaths) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.csv"));
    QString error;
    CsvLogFile log;
    ASSERT_TRUE(log.open(path, LogColumns(), &error)) << s(error);
    ASSERT_TRUE(log.append({QStringLiteral("1")}, &error));
    log.close();
    CsvLogFile again;
    ASSERT_TRUE(again.open(path, LogColumns(), &error));   // not new: no second header
    ASSERT_TRUE(again.append({QStringLiteral("2")}, &error));
    EXPECT_EQ(s(fileText(path)), s(CsvLine(LogColumns()) + QStringLiteral("1\r\n2\r\n")));

    CsvLogFile folder;
    EXPECT_FALSE(folder.open(dir.path(), LogColumns(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(folder.isOpen());
    CsvLogFile missing;
    EXPECT_FALSE(missing.open(dir.filePath(QStringLiteral("no/such/folder.csv")), LogColumns(), &error));
    // Only a regular file is a log: a FIFO without a reader is refused at once (it would hold
    // open() until a reader comes), and so are devices; a link to a regular file is followed.
    const QString fifo = dir.filePath(QStringLiteral("fifo.csv"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = dir.filePath(QStringLiteral("link.csv"));
    ASSERT_TRUE(QFile::link(path, link));
    struct Case {
        QString path;
        bool opens;
    } const cases[] = {
        {fifo, false},
        {QStringLiteral("/dev/full"), false},
        {QStringLiteral("/dev/null"), false},
        {link, true},
    };
    static QStringList warnings;   // Qt's own messages: the refusal is the only one told
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
        warnings << m;
    });
    for (const Case &c : cases) {
        SCOPED_TRACE(s(c.path));
        CsvLogFile other;
        error.clear();
        warnings.clear();
        EXPECT_EQ(other.open(c.path, LogColumns(), &error), c.opens);
        EXPECT_TRUE(warnings.isEmpty()) << s(warnings.join(u'\n'));
        EXPECT_EQ(other.isOpen(), c.opens);
        EXPECT_EQ(error.isEmpty(), c.opens) << s(error);
        if (!c.opens) {
            EXPECT_EQ(s(error), "这不是一个普通文件");
            EXPECT_FALSE(other.append({QStringLiteral("x")}, &error));
        }
        EXPECT_TRUE(warnings.isEmpty()) << s(warnings.join(u'\n'));
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());   // left as it was
}

namespace {

// Files of this process can grow only to `bytes` (writes beyond fail instead of signalling).
struct FileSizeLimit {
    explicit FileSizeLimit(rlim_t bytes) {
        old = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit r = saved;
        r.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, old);
    }
    rlimit saved{};
    void (*old)(int) = nullptr;
};

} // namespace

TEST(CsvLogFile, AWriteCutShortLeavesNoHalfRow) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.csv"));
    QString error;
    CsvLogFile log;
    ASSERT_TRUE(log.open(path, {QStringLiteral("h")}, &error));
    {
        const FileSizeLimit limit(10);   // "h\r\n" and one row of 5 fit, the next only in part
        EXPECT_TRUE(log.append({QStringLiteral("12345")}, &error));
        EXPECT_FALSE(log.append({QStringLiteral("67890")}, &error));
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(log.isOpen());
    EXPECT_EQ(s(fileText(path)), "h\r\n12345\r\n");
}

// ---- the window

namespace {

class Csv : public StillWindowTest {
protected:
    void SetUp() override {
        StillWindowTest::SetUp();
        w->show();
        path = dir.filePath(QStringLiteral("signal.csv"));
    }

    // Clicks 记录CSV; a box being ticked asks for the file, and gets `answer`.
    void clickCsvBox(const std::optional<QString> &answer = std::nullopt) {
        QCheckBox *box = child<QCheckBox>(*w, "chkCsv");
        if (!box->isChecked()) w.prompter->texts.push_back(answer);
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
        EXPECT_TRUE(w.prompter->texts.empty());
    }
    QList<QStringList> rows(bool *whole = nullptr) const { return readCsv(fileText(path), whole); }

    QTemporaryDir dir;
    QString path;
};

} // namespace

TEST_F(Csv, TheSwitchLogsEveryRefreshAndTickAsShown) {
    clickCsvBox(path);
    ASSERT_TRUE(child<QCheckBox>(*w, "chkCsv")->isChecked());
    EXPECT_EQ(w.prompter->asked.size(), 1);
    click(*w, "cmdRefresh");
    QList<QStringList> r = rows();
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0], LogColumns());
    const QStringList &row = r[1];
    ASSERT_EQ(row.size(), 16);
    EXPECT_EQ(s(row[column("Technology")]), "4G");
    EXPECT_EQ(s(row[column("PLMN")]), "46001");
    EXPECT_EQ(s(row[column("Band")]), "B3");
    EXPECT_EQ(s(row[column("EARFCN")]), "1650");
    EXPECT_EQ(s(row[column("PCI")]), "337");
    EXPECT_EQ(s(row[column("Cell ID")]), "107187/196");
    EXPECT_EQ(s(row[column("RSRP (dBm)")]), "-95");
    EXPECT_EQ(s(row[column("RSRQ (dB)")]), "-10.5");
    EXPECT_EQ(s(row[column("SINR (dB)")]), "12");
    EXPECT_EQ(s(row[column("RSSI (dBm)")]), "-64.5");
    EXPECT_EQ(s(row[column("RSCP (dBm)")]), "");
    EXPECT_EQ(s(row[column("DL rate (B/s)")]), "1572864");   // the label says "1.5MB/s"
    EXPECT_EQ(s(row[column("UL rate (B/s)")]), "131072");
    EXPECT_EQ(s(row[column("Network type")]), "4G");

    // Device text is data: commas, quotes, line breaks and formulas read back as shown.
    sim->setElement(api::kSignalPath, "pci", "3,\"4\"\n5");
    sim->setElement(api::kSignalPath, "plmn", "=HYPERLINK(\"x\")");
    runTicks(3);
    child<QCheckBox>(*w, "Check1")->click();   // off
    bool whole = false;
    r = rows(&whole);
    EXPECT_TRUE(whole);
    ASSERT_GE(r.size(), 5);
    for (const QStringList &each : r) ASSERT_EQ(each.size(), 16) << s(each.join(u'|'));
    EXPECT_EQ(r.last()[column("PCI")], shown(*w, "lblPCI"));
    EXPECT_EQ(s(r.last()[column("PCI")]), "3,\"4\"\n5");
    EXPECT_EQ(s(r.last()[column("PLMN")]), "'=HYPERLINK(\"x\")");
    // One row per refresh and per tick.
    EXPECT_EQ(r.size() - 1, Form1Probe::monitor(*w).signalHistory().size());

    // Unticked: no more rows; ticked again, the last file is offered and appended to.
    clickCsvBox();   // unticking asks nothing
    EXPECT_FALSE(child<QCheckBox>(*w, "chkCsv")->isChecked());
    EXPECT_EQ(w.prompter->asked.size(), 1);
    const int before = int(rows().size());
    click(*w, "cmdRefresh");
    EXPECT_EQ(rows().size(), before);
    clickCsvBox(path);
    EXPECT_TRUE(child<QCheckBox>(*w, "chkCsv")->isChecked());
    click(*w, "cmdRefresh");
    r = rows();
    EXPECT_EQ(r.size(), before + 1);
    EXPECT_EQ(r.count(LogColumns()), 1);
}

TEST_F(Csv, AFileThatCannotBeWrittenIsToldOnceAndTheWindowGoesOn) {
    // Through the switch: a folder.
    clickCsvBox(dir.path());
    EXPECT_FALSE(child<QCheckBox>(*w, "chkCsv")->isChecked());
    ASSERT_EQ(w.prompter->notices.size(), 1);
    EXPECT_TRUE(w.prompter->notices[0].startsWith(QStringLiteral("CSV 记录: 无法写入 CSV 文件：")))
        << s(w.prompter->notices[0]);
    EXPECT_TRUE(w.prompter->notices[0].contains(dir.path()));
    runTicks(5);
    EXPECT_EQ(w.prompter->notices.size(), 1);
    EXPECT_EQ(s(shown(*w, "lblPCI")), "337");

    // A cancelled question leaves the box unticked and says nothing.
    clickCsvBox(std::nullopt);
    EXPECT_FALSE(child<QCheckBox>(*w, "chkCsv")->isChecked());
    EXPECT_EQ(w.prompter->asked.size(), 2);
    EXPECT_EQ(w.prompter->notices.size(), 1);

    // As --csv gives it: a device file that takes nothing.
    EXPECT_FALSE(w->startCsvLog(QStringLiteral("/dev/full")));
    EXPECT_EQ(w.prompter->notices.size(), 2);
    runTicks(5);
    EXPECT_EQ(w.prompter->notices.size(), 2);
}

TEST_F(Csv, AWriteThatFailsMidwayIsToldOnceAndKeepsEveryWholeRow) {
    ASSERT_TRUE(w->startCsvLog(path));
    EXPECT_TRUE(child<QCheckBox>(*w, "chkCsv")->isChecked());
    runTicks(2);
    {
        const FileSizeLimit limit(QFileInfo(path).size() + 400);   // room for about two rows
        runTicks(8);
    }
    // The limit holds for every file the window writes: the history store tells of it on its
    // own, once; the CSV log's notice is counted here.
    const auto csvNotices = [&] {
        return std::count_if(w.prompter->notices.begin(), w.prompter->notices.end(), [](const QString &n) {
            return n.startsWith(QStringLiteral("CSV 记录"));
        });
    };
    EXPECT_EQ(csvNotices(), 1);
    EXPECT_FALSE(child<QCheckBox>(*w, "chkCsv")->isChecked());
    runTicks(3);
    EXPECT_EQ(csvNotices(), 1);
    bool whole = false;
    const QList<QStringList> r = rows(&whole);
    EXPECT_TRUE(whole);
    EXPECT_GE(r.size(), 4);
    for (const QStringList &each : r) EXPECT_EQ(each.size(), 16);
}

// The real program given a FIFO as its log: the window still shows (the log is refused with
// a notice, nothing waits for a reader), and nothing is written into the FIFO.
TEST(CsvProgram, AFifoIsRefusedAndTheWindowShows) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("f.csv"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QProcess monitor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("BRELIN_STARTUP_STAMP"), QStringLiteral("1"));   // "exposed ..." when shown
    const QString runtime = dir.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    monitor.setProcessEnvironment(env);
    monitor.start(QStringLiteral(BRELIN_MONITOR_EXE), {QStringLiteral("--demo"), QStringLiteral("--csv"), fifo});
    ASSERT_TRUE(monitor.waitForStarted(10000));
    QByteArray out;
    const bool shown = QTest::qWaitFor([&] {
        out += monitor.readAllStandardOutput();
        return out.contains("exposed ");
    }, 20000);
    // A reader now: a program still held in open() would go on and write the header.
    const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    QTest::qWait(300);
    char byte = 0;
    const ssize_t got = ::read(fd, &byte, 1);
    ::close(fd);
    monitor.kill();
    monitor.waitForFinished(10000);
    EXPECT_TRUE(shown) << "the window never showed";
    EXPECT_LE(got, 0) << "the program wrote into the FIFO";
}

// The real program, killed while it writes: every row it wrote is whole.
TEST(CsvProgram, AKillLosesNoWrittenRow) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("run.csv"));
    QProcess monitor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString runtime = dir.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    monitor.setProcessEnvironment(env);
    monitor.start(QStringLiteral(BRELIN_MONITOR_EXE),
                  {QStringLiteral("--demo"), QStringLiteral("--auto-refresh"),
                   QStringLiteral("--csv"), path});
    ASSERT_TRUE(monitor.waitForStarted(10000));
    const bool wrote = QTest::qWaitFor([&] { return readCsv(fileText(path)).size() > 30; }, 30000);
    monitor.kill();   // SIGKILL, in the middle of the run
    monitor.waitForFinished(10000);
    ASSERT_TRUE(wrote) << monitor.readAllStandardError().toStdString();

    const QString text = fileText(path);
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    bool whole = false;
    const QList<QStringList> r = readCsv(text, &whole);
    EXPECT_TRUE(whole);
    ASSERT_GT(r.size(), 30);
    EXPECT_EQ(r[0], LogColumns());
    for (qsizetype i = 1; i < r.size(); ++i) {
        ASSERT_EQ(r[i].size(), 16) << "row " << i;
        EXPECT_FALSE(r[i][0].isEmpty());
        EXPECT_EQ(s(r[i][column("PCI")]).empty(), false);
    }
}
