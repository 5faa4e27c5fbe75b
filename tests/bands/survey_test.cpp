// The band survey without a window or a network: the ranking, the journal, and every way of
// ending the routine, against a scripted device on a simulated clock.
#include "bands/journal.h"
#include "bands/lock_request.h"
#include "bands/read.h"
#include "bands/survey.h"
#include "api/text.h"
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace bands::survey;
using bands::journal::Entry;
using bands::journal::Journal;

namespace {

// Checks the band survey from its pure functions up to whole runs, without a network or real
// waiting. The ranking, statistics and settings tests call free functions on hand-made values; the
// journal tests write real files under a temporary folder. For the runs, the SurveyRun fixture
// hands Survey a set of hooks that lead into FakeDevice, which keeps the settings last posted and
// derives its readings from them. Its clock moves only through pass(), so timings are repeatable
// and a script can act at a chosen millisecond. After each run the tests compare the outcome, the
// device's settings and the journal on disk.
std::string s(const QString &t) { return t.toStdString(); }

// Fills in only the medians, which together with the service flag are what the ranking cases vary;
// the other statistics keep their defaults.
BandResult result(int band, std::optional<double> sinr, std::optional<double> rsrq, std::optional<double> rsrp,
                  bool service = true) {
    BandResult r;
    r.band = band;
    r.service = service;
    r.sinr.median = sinr;
    r.rsrq.median = rsrq;
    r.rsrp.median = rsrp;
    return r;
}

// Reduces a ranking to its band numbers, so that a failed comparison shows the order and not whole
// results.
QList<int> order(const QList<BandResult> &ranked) {
    QList<int> out;
    for (const BandResult &r : ranked) out << r.band;
    return out;
}

} // namespace

TEST(SurveyRanking, SinrThenRsrqThenRsrpAndNoServiceLast) {
    const struct {
        const char *what;
        QList<BandResult> tried;
        QList<int> ranked;
    } cases[] = {
        {"by SINR, not by RSRP",
         {result(20, 5, -13, -86), result(1, 19, -8, -90), result(3, 12, -10.5, -95)}, {1, 3, 20}},
        {"equal SINR: RSRQ decides", {result(3, 10, -12, -80), result(7, 10, -9, -100)}, {7, 3}},
        {"equal SINR and RSRQ: RSRP decides", {result(3, 10, -9, -100), result(7, 10, -9, -90)}, {7, 3}},
        {"all equal: the order tried", {result(7, 10, -9, -90), result(3, 10, -9, -90)}, {7, 3}},
        {"no service last, even with values",
         {result(8, std::nullopt, std::nullopt, std::nullopt, false), result(7, -5, -20, -120),
          result(9, 30, -3, -60, false)},
         {7, 8, 9}},
        {"service without a SINR: after those with one, RSRQ decides among them",
         {result(1, std::nullopt, -9, -90), result(3, -10, -20, -120), result(7, std::nullopt, -5, -100)}, {3, 7, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Rank sorts in place and the cases are const, so each one is ranked in a copy.
        QList<BandResult> ranked = c.tried;
        Rank(ranked);
        EXPECT_EQ(order(ranked), c.ranked);
    }
    EXPECT_EQ(BestBand({result(8, {}, {}, {}, false), result(3, 1, 1, 1)}), 3);
    // Zero stands for "no band": a list in which no band has service has no best one, not even its
    // first entry.
    EXPECT_EQ(BestBand({result(8, {}, {}, {}, false)}), 0);
}

TEST(SurveyRanking, StatisticsAndSamples) {
    // The values come unsorted on purpose: in order they are -1, 3, 7, so the median is 3, while
    // the middle one as given is -1.
    const Stat odd = StatOf({3, -1, 7});
    EXPECT_EQ(*odd.median, 3);
    EXPECT_EQ(*odd.min, -1);
    EXPECT_EQ(*odd.max, 7);
    EXPECT_EQ(*StatOf({4, 1, 2, 10}).median, 3);   // the mean of the middle two
    EXPECT_FALSE(StatOf({}).median.has_value());

    // The accepted form is digits with an optional B and surrounding blanks. Anything else gives
    // 0, including trailing letters, a sign, another prefix and a number too large for an int.
    for (const auto &[text, band] : QList<QPair<QString, int>>{
             {"B3", 3}, {"3", 3}, {" B20 ", 20}, {"N/A", 0}, {"", 0}, {"B", 0}, {"B3a", 0}, {"-3", 0},
             {"N78", 0}, {"99999999999", 0}})
        EXPECT_EQ(BandOfText(text), band) << s(text);

    // Only readings on the band with an RSRP count; the cell is the first such reading's.
    Sample on{true, 3, -95, -10, 12, -67, "1650", "1850.0", "337"};
    // Stronger than the readings on band 3, so it would shift the median and maximum if it were
    // counted by mistake.
    Sample elsewhere{true, 1, -80, -5, 20, -50, "100", "2140.0", "101"};
    Sample noRsrp = on;
    noRsrp.rsrp.reset();
    // Left at its defaults, the way a request without an answer appears among the samples.
    Sample unanswered;
    Sample later = on;
    later.sinr = 14;
    // A different cell from the first reading's, so the check for 337 below tells the first apart
    // from the last.
    later.pci = QStringLiteral("338");
    // Of the five samples only `on` and `later` count. Their SINRs 12 and 14 give the median 13
    // and the maximum 14.
    const BandResult r = ResultOf(3, {unanswered, elsewhere, noRsrp, on, later}, 1200);
    EXPECT_TRUE(r.service);
    EXPECT_EQ(r.samples, 2);
    EXPECT_EQ(s(r.pci), "337");
    EXPECT_EQ(*r.sinr.median, 13);
    EXPECT_EQ(*r.sinr.max, 14);
    EXPECT_EQ(r.serveMs, 1200);
    // Neither sample is on band 8, so the 500 ms passed in is dropped and serveMs becomes -1: a
    // time to service without service would mislead.
    const BandResult none = ResultOf(8, {unanswered, elsewhere}, 500);
    EXPECT_FALSE(none.service);
    EXPECT_EQ(none.serveMs, -1);
    EXPECT_EQ(s(none.earfcn), "N/A");
}

TEST(SurveySettings, WhatCanBeSentBackAndWhatConfirms) {
    const struct {
        // The three texts are network mode, NetworkBand and LTEBand, in that order. An empty
        // NetworkBand can be sent back, but "N/A" cannot, and a mode of one digit is refused.
        Settings settings;
        bool restorable;
    } cases[] = {
        {{"00", "3FFFFFFF", "800C5"}, true},
        {{"0302", "", "7fffffffffffffff"}, true},
        {{"N/A", "3FFFFFFF", "800C5"}, false},
        {{"00", "N/A", "800C5"}, false},
        {{"0", "1", "1"}, false},
        {{"00", "3FFFFFFF</NetworkBand><x>", "1"}, false},   // device text never goes into a body
        {{"00", "12345678901234567", "1"}, false},           // more than 64 bits
        {{"00", "1", "-1"}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(s(SettingsText(c.settings)));
        EXPECT_EQ(Restorable(c.settings), c.restorable);
    }
    // Bands are compared as hexadecimal numbers, so letter case and leading zeros do not matter:
    // 800C5 and 0800c5 are the same mask. A device may echo a value in another spelling and still
    // confirm it.
    EXPECT_TRUE(SameSettings({"00", "3FFFFFFF", "800C5"}, {"00", "3fffffff", "0800c5"}));
    EXPECT_FALSE(SameSettings({"00", "3FFFFFFF", "800C5"}, {"03", "3FFFFFFF", "800C5"}));
    EXPECT_FALSE(SameSettings({"00", "3FFFFFFF", "800C5"}, {"00", "3FFFFFFF", "4"}));
    // A text that is no number confirms nothing, even when the other two fields agree.
    EXPECT_FALSE(SameSettings({"00", "3FFFFFFF", "800C5"}, {"00", "N/A", "800C5"}));
    // The restore sends the texts exactly as read.
    EXPECT_EQ(s(RestoreBody({"00", "3fffffff", "800c5"})),
              s(RequestProlog) + "<NetworkMode>00</NetworkMode><NetworkBand>3fffffff</NetworkBand>"
                                 "<LTEBand>800c5</LTEBand></request>");
}

TEST(SurveySettings, TheLockOfOneBandIsTheWindowsLock) {
    // The boxes a read of the standard list with everything in force leaves.
    bands::Boxes read = bands::Boxes::atStart();
    // Boxes are indexed from zero, so LTE index i is band i + 1: 0, 2, 6, 7 and 19 are bands 1, 3,
    // 7, 8 and 20.
    for (int i : {7, 8, 9, 22}) read.band[i] = {true, true, true};
    for (int i : {0, 2, 6, 7, 19}) read.lte[i] = {true, true, true};
    // Index 30 is band 31. It must stay out of the offered bands, or a survey would try to lock a
    // band the device does not list.
    read.lte[30] = {false, false, true};   // a band in force that the list lacks
    EXPECT_EQ(OfferedLteBands(read), (QList<int>{1, 3, 7, 8, 20}));
    // Band b is bit b - 1 of the LTEBand mask, in hexadecimal: band 3 is 1 << 2, hence 4.
    EXPECT_EQ(s(LockBodyFor(read, 3)), s(RequestProlog) + "<NetworkMode>03</NetworkMode><NetworkBand>3FFFFFFFFFFFFFFF"
                                                          "</NetworkBand><LTEBand>4</LTEBand></request>");
    // What the window's lock sends for "LTE" with that box ticked alone.
    bands::Boxes window = read;
    for (bands::Box &b : window.lte) b.ticked = false;
    window.lte[19].ticked = true;
    // The same box is unticked on both sides, so the two bodies must also agree when the network
    // bands are not all ticked.
    read.band[8].ticked = window.band[8].ticked = false;
    EXPECT_EQ(s(LockBodyFor(read, 20)), s(bands::LockBody(QStringLiteral("03"), window)));
}

// ---- the journal

class JournalTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Two levels below the temporary folder, neither of which exists at first, so a write has to
    // create them.
    QString state() const { return dir.path() + QStringLiteral("/state/brelin-monitor"); }
    Entry entry() const {
        // A fixed UTC time in whole seconds, so that the time read back can be compared for
        // equality.
        return {QStringLiteral("http://127.0.0.1:8080"), QDateTime(QDate(2026, 12, 21), QTime(20, 0), Qt::UTC),
                {"00", "3FFFFFFF", "800C5"}};
    }
};

TEST_F(JournalTest, WrittenAtomicallyPrivateAndReadBack) {
    // With no umask, a file or folder created with default permissions would show up as open to
    // others in the checks below.
    const mode_t saved = ::umask(0);   // the modes come from the journal, not the umask
    const Journal j(QStringLiteral("http://127.0.0.1:8080"), state());
    QString error;
    ASSERT_TRUE(j.write(entry(), &error)) << s(error);
    ::umask(saved);
    // The name is built from the device's address without its scheme, and the colon before the
    // port becomes an underscore. This gives each device its own file.
    EXPECT_EQ(s(j.path()), s(state() + "/band-survey-127.0.0.1_8080.json"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(j.path()).constData(), &st), 0);
    // The mask 07777 drops the file type from st_mode and keeps the permission and special bits.
    // Only the owner may read or write the journal.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(state()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    const auto back = j.read();
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(s(back->settings.lteBand), "800C5");
    EXPECT_EQ(back->time, entry().time);

    // A second write replaces the first in one step: no temporary file stays behind.
    Entry next = entry();
    next.settings.lteBand = QStringLiteral("4");
    ASSERT_TRUE(j.write(next, &error));
    EXPECT_EQ(s(j.read()->settings.lteBand), "4");
    EXPECT_EQ(QDir(state()).entryList(QDir::Files), QStringList{QStringLiteral("band-survey-127.0.0.1_8080.json")});
    // Another device has a journal of its own; this one stays.
    const Journal other(QStringLiteral("http://192.168.8.1"), state());
    EXPECT_FALSE(other.exists());
    EXPECT_EQ(s(other.path()), s(state() + "/band-survey-192.168.8.1.json"));
    EXPECT_TRUE(j.remove());
    EXPECT_FALSE(j.exists());
    EXPECT_TRUE(j.remove());   // nothing to remove is no failure
}

TEST_F(JournalTest, UnusableFilesAreToldNotUsed) {
    const Journal j(QStringLiteral("http://127.0.0.1:8080"), state());
    QDir().mkpath(state());
    Entry foreign = entry();
    // Only the port differs. The text is stored under this device's file name, so the address
    // inside the journal has to be compared as well.
    foreign.device = QStringLiteral("http://127.0.0.1:9");
    Entry badValues = entry();
    // Restoring this would put markup into the request body, so reading applies the rule for
    // sendable values too.
    badValues.settings.networkBand = QStringLiteral("</NetworkBand>");
    const struct {
        const char *what;
        // The oversized case is blanks followed by a valid journal. JSON allows leading blanks, so
        // the size limit alone is what rejects it.
        QByteArray text;
    } cases[] = {
        {"not JSON", "mode=00"},
        {"another device's", bands::journal::toText(foreign)},
        {"values that cannot be sent", bands::journal::toText(badValues)},
        {"a field missing", "{\"format\":\"brelin band survey journal 1\",\"device\":\"http://127.0.0.1:8080\"}"},
        {"too large", QByteArray(bands::journal::kMaxJournalBytes + 10, ' ') + bands::journal::toText(entry())},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile f(j.path());
        // Truncating matters because the cases share one path: the rest of a longer earlier text
        // would otherwise follow a shorter one.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.text);
        f.close();
        QString problem;
        EXPECT_FALSE(j.read(&problem).has_value());
        // The message must name the file, since the user has to find it to deal with it.
        EXPECT_TRUE(problem.contains(j.path())) << s(problem);
    }
    ASSERT_TRUE(QFile::remove(j.path()));
    QString problem;
    EXPECT_FALSE(j.read(&problem).has_value());
    EXPECT_TRUE(problem.isEmpty());   // no journal is no problem

    // The directory from the environment, absolute only.
    qputenv("XDG_STATE_HOME", "/tmp/x-state");
    EXPECT_EQ(s(bands::journal::defaultDirectory()), "/tmp/x-state/brelin-monitor");
    qputenv("XDG_STATE_HOME", "relative");
    EXPECT_EQ(s(bands::journal::defaultDirectory()), s(QDir::homePath() + "/.local/state/brelin-monitor"));
    qunsetenv("XDG_STATE_HOME");
}

// ---- the routine, against a scripted device on a simulated clock

namespace {

// The cells below are initialised by position, so the order of these fields matters: RSRP, RSRQ,
// SINR, RSSI.
struct Level {
    double rsrp, rsrq, sinr, rssi;
};

// A device with LTE bands 1, 3, 7, 8, 20 (8 without coverage) that serves a lock after
// `serveMs`. Time passes only in wait() and by `requestMs` per request.
struct FakeDevice {
    qint64 clock = 0;
    // Both in milliseconds: how long after a lock the device starts to serve, and what one request
    // costs.
    int serveMs = 1500, requestMs = 10;
    Settings settings{"00", "3FFFFFFF", "800C5"};
    // Far enough in the past that the device already serves when the clock stands at 0, instead of
    // searching as if just locked.
    qint64 lockedAt = -1000000;
    QHash<int, Level> cells{{1, {-90, -8, 19, -62}}, {3, {-95, -10.5, 12, -67}},
                            {7, {-108, -15, -1, -78}}, {20, {-86, -13, 5, -60}}};
    // Scripted trouble.
    qint64 silentFrom = -1, silentUntil = -1;   // no answers meanwhile
    QString refuseLockOf;                       // an LTEBand whose lock is refused
    bool ignoreRestore = false;                 // the restore is answered OK but not applied
    // Runs inside pass(), so a script can cancel in the middle of a wait or a request, as a user
    // could.
    std::function<void(qint64)> at;             // called as time passes
    QStringList posts;

    // The span includes its start and excludes its end; a negative start means the device is never
    // silent.
    bool silent() const { return silentFrom >= 0 && clock >= silentFrom && clock < silentUntil; }
    // The one place where the clock moves. The script is called after the step and so sees the new
    // time.
    void pass(qint64 ms) {
        clock += ms;
        if (at) at(clock);
    }
    // The request's time passes before silence is checked, so a request that is under way when the
    // silence begins goes unanswered too.
    api::Result answer(const QString &text) {
        pass(requestMs);
        if (silent()) return {api::Outcome::NoAnswer, QString(), QString(), QStringLiteral("refused")};
        return {api::Outcome::Answer, text, QString(), QString()};
    }
    // The offered list is the mask 800C5, with bits 0, 2, 6, 7 and 19 set: bands 1, 3, 7, 8 and
    // 20. Any other path answers with the settings in force, which lets a run read the originals
    // and confirm a restore.
    api::Result get(const QString &path) {
        if (path == bands::kNetModeListPath)
            return answer(QStringLiteral("<response><AccessList><Access>00</Access><Access>01</Access><Access>02</Access>"
                                         "<Access>03</Access></AccessList><BandList><Band><Value>400380</Value></Band>"
                                         "</BandList><LTEBandList><LTEBand><Value>800C5</Value></LTEBand>"
                                         "</LTEBandList></response>"));
        return answer(QStringLiteral("<response><NetworkMode>%1</NetworkMode><NetworkBand>%2</NetworkBand>"
                                     "<LTEBand>%3</LTEBand></response>")
                          .arg(settings.mode, settings.networkBand, settings.lteBand));
    }
    api::Result post(const QString &, const QString &body) {
        // Recorded before silence or refusal is looked at, so `posts` counts attempts, not
        // successes.
        posts << body;
        pass(requestMs);
        if (silent()) return {api::Outcome::NoAnswer, QString(), QString(), QStringLiteral("refused")};
        const Settings asked{TextBetween(body, QStringLiteral("<NetworkMode>"), QStringLiteral("</NetworkMode>")),
                             TextBetween(body, QStringLiteral("<NetworkBand>"), QStringLiteral("</NetworkBand>")),
                             TextBetween(body, QStringLiteral("<LTEBand>"), QStringLiteral("</LTEBand>"))};
        // A refusal returns before the settings and lockedAt change: the previous lock stays in
        // force.
        if (asked.lteBand == refuseLockOf)
            return {api::Outcome::Refused, QStringLiteral("操作失败！"), QStringLiteral("112003"), QString()};
        // The survey's locks use mode 03 and the original settings here use 00, so the mode alone
        // tells a restore from a lock.
        const bool restoring = asked.mode != QLatin1String("03");
        if (!(restoring && ignoreRestore)) settings = asked;
        lockedAt = clock;
        return {api::Outcome::Success, api::kPostOkMessage, QString(), QString()};
    }
    Sample sample() {
        pass(requestMs);
        Sample smp;
        if (silent()) return smp;
        smp.answered = true;
        // Answered but without a band: this is how a device that is still searching differs from a
        // silent one.
        if (clock - lockedAt < serveMs) return smp;   // searching
        // Without an LTE lock the device serves band 3.
        int band = 3;
        if (settings.mode == QLatin1String("03")) {
            bool ok = false;
            // Finds the band whose single bit equals the mask: 40 is 1 << 6, so band 7. A mask
            // with several bits matches none, leaves 0 and gives no service.
            const quint64 mask = settings.lteBand.toULongLong(&ok, 16);
            band = 0;
            for (int b = 1; b <= 48 && ok; ++b)
                if (mask == (quint64(1) << (b - 1))) band = b;
        }
        if (!cells.contains(band)) return smp;
        const Level l = cells.value(band);
        smp.band = band;
        smp.rsrp = l.rsrp;
        smp.rsrq = l.rsrq;
        smp.sinr = l.sinr;
        smp.rssi = l.rssi;
        smp.pci = QString::number(100 + band);
        smp.earfcn = QString::number(band * 100);
        return smp;
    }
};

class SurveyRun : public ::testing::Test {
public:
    FakeDevice device;
    QTemporaryDir dir;
    // No bands listed means every offered one. Then come 3000 ms of dwelling, at most 10000 ms of
    // settling and a tick of 100 ms.
    Plan plan{{}, 3000, 10000, 100, 20000};
    Journal journal{QStringLiteral("http://127.0.0.1:8080"), dir.path() + QStringLiteral("/state")};
    // A member rather than a local of run(), so that a script called from the device's clock can
    // reach the survey and cancel it.
    std::unique_ptr<Survey> survey;
    bool journalDuringRun = false;
    QList<int> finished;

    Outcome run(bool loggedIn = true) {
        Hooks h;
        h.loggedIn = [loggedIn] { return loggedIn; };
        h.get = [this](const QString &p) { return device.get(p); };
        h.post = [this](const QString &p, const QString &b) {
            // Checked before the post is passed on, and it stays true once the journal was seen.
            // The tests read it after the run, when the journal may be gone.
            journalDuringRun = journalDuringRun || journal.exists();
            return device.post(p, b);
        };
        h.sample = [this] { return device.sample(); };
        h.now = [this] { return device.clock; };
        h.wait = [this](int ms) { device.pass(ms); };
        h.bandDone = [this](const BandResult &r) { finished << r.band; };
        // A new Survey for each run, so a cancellation from the previous case does not carry over.
        survey = std::make_unique<Survey>(h, plan, journal);
        return survey->run();
    }
    // The device ends as it began.
    void expectOriginal() {
        EXPECT_EQ(s(device.settings.mode), "00");
        EXPECT_EQ(s(device.settings.networkBand), "3FFFFFFF");
        EXPECT_EQ(s(device.settings.lteBand), "800C5");
    }
};

} // namespace

TEST_F(SurveyRun, DoneRanksEveryOfferedBandAndPutsTheDeviceBack) {
    const Outcome o = run();
    EXPECT_EQ(int(o.end), int(End::Done)) << s(o.message);
    // By SINR 19, 12, 5 and -1, then band 8, which has no cell and so no service.
    EXPECT_EQ(order(o.ranked), (QList<int>{1, 3, 20, 7, 8}));
    EXPECT_EQ(finished, (QList<int>{1, 3, 7, 8, 20}));   // as tried
    const BandResult &best = o.ranked.first();
    EXPECT_GE(best.serveMs, 1500);                     // the reading that first saw the band
    // One tick and two requests on top of the serving delay: 1620 ms at most.
    EXPECT_LE(best.serveMs, 1500 + 100 + 2 * 10);
    // A tick of 100 ms plus a request of 10 ms fits about 27 times into 3000 ms; 25 leaves a
    // little room.
    EXPECT_GE(best.samples, 25);                       // every tick for the dwell time
    EXPECT_EQ(*best.sinr.median, 19);
    EXPECT_FALSE(o.ranked.last().service);
    EXPECT_TRUE(o.restored);
    expectOriginal();
    EXPECT_TRUE(journalDuringRun);
    EXPECT_FALSE(journal.exists());
    // Each lock is the window's lock of that band alone; the last request puts back the values read.
    EXPECT_EQ(device.posts.size(), 6);
    // The six posts are five locks and one restore. Band 1 comes first, and its mask is bit 0,
    // hence 1.
    EXPECT_EQ(s(device.posts.first()), s(RequestProlog) + "<NetworkMode>03</NetworkMode><NetworkBand>3FFFFFFFFFFFFFFF"
                                                            "</NetworkBand><LTEBand>1</LTEBand></request>");
    EXPECT_EQ(s(device.posts.last()), s(RestoreBody({"00", "3FFFFFFF", "800C5"})));
}

TEST_F(SurveyRun, EveryWayOfEndingPutsTheDeviceBack) {
    const struct {
        const char *what;
        std::function<void(SurveyRun &)> script;
        End end;
        // Only bands that were finished count. A refusal at band 7 leaves 1 and 3, because the run
        // stops there and never tries 8 and 20.
        QList<int> ranked;
        // Separate from the end: a survey can be Done and still fail to put the device back.
        bool restored;
    } cases[] = {
        {"cancelled while dwelling on the second band",
         [](SurveyRun &t) {
             t.device.at = [&t](qint64 now) {
                 // Band 1 takes about 4600 ms, 1500 to serve and 3000 of dwelling. Band 3 then
                 // serves from about 6100, so 7000 falls within its dwell. Its partial readings
                 // are dropped.
                 if (now > 7000 && t.survey && !t.survey->cancelled()) t.survey->cancel();
             };
         },
         End::Cancelled, {1}, true},
        {"the device refuses the lock of band 7",
         [](SurveyRun &t) { t.device.refuseLockOf = QStringLiteral("40"); }, End::Refused, {1, 3}, true},
        {"the device restarts while band 3 settles and comes back later",
         [](SurveyRun &t) {
             // Band 3 is locked at about 4600 ms and would serve at about 6100, so the silence
             // starts while it settles. It lasts until 12000, which the restore has to outlast by
             // trying again.
             t.device.silentFrom = 5000;
             t.device.silentUntil = 12000;
         },
         End::NoAnswer, {1}, true},
        {"the device never takes the settings back",
         [](SurveyRun &t) { t.device.ignoreRestore = true; }, End::Done, {1, 3, 20, 7, 8}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh device clears the earlier case's script, its posts and its clock.
        device = FakeDevice();
        finished.clear();
        c.script(*this);
        const Outcome o = run();
        device.at = nullptr;
        EXPECT_EQ(int(o.end), int(c.end)) << s(o.message);
        EXPECT_EQ(order(o.ranked), c.ranked);
        EXPECT_EQ(o.restored, c.restored) << s(o.message);
        EXPECT_EQ(journal.exists(), !c.restored);   // removed only after a confirmed restore
        if (c.restored) {
            expectOriginal();
        } else {
            // The user is told plainly what to set.
            EXPECT_TRUE(o.message.contains(QStringLiteral("set network mode 00, NetworkBand 3FFFFFFF, LTEBand 800C5")))
                << s(o.message);
            EXPECT_TRUE(o.message.contains(journal.path()));
            EXPECT_EQ(s(journal.read()->settings.lteBand), "800C5");
            // Left in place, it would keep a later run from starting, since an unfinished restore
            // takes precedence.
            journal.remove();
        }
    }
}

TEST_F(SurveyRun, NothingChangesWhenItCannotBeUndone) {
    const struct {
        const char *what;
        std::function<void(SurveyRun &)> script;
        bool loggedIn;
        // NotStarted covers conditions around the survey; BadPlan means the list itself is wrong.
        // One band that is not offered is enough to refuse the whole list, although band 3 is.
        End end;
    } cases[] = {
        {"not logged in", [](SurveyRun &) {}, false, End::NotStarted},
        {"settings that cannot be sent back", [](SurveyRun &t) { t.device.settings.networkBand = QStringLiteral("N/A"); },
         true, End::NotStarted},
        {"the journal cannot be written",
         [](SurveyRun &t) {
             QFile f(t.dir.path() + QStringLiteral("/state"));   // a file where the folder should be
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         true, End::NotStarted},
        {"a band the device does not offer", [](SurveyRun &t) { t.plan.bands = {3, 28}; }, true, End::BadPlan},
        {"the journal of an earlier survey waits for its restore",
         [](SurveyRun &t) {
             QString error;
             // Starting now would overwrite the only record of the settings to go back to. The
             // mode 0302 marks this journal, so the check after the run can tell it was left
             // alone.
             ASSERT_TRUE(t.journal.write({t.journal.device(), QDateTime::currentDateTimeUtc(), {"0302", "1", "2"}}, &error));
         },
         true, End::NotStarted},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        device = FakeDevice();
        // One script changes the band list, so the plan is set anew for each case.
        plan = Plan{{}, 3000, 10000, 100, 20000};
        survey.reset();
        QDir(dir.path() + QStringLiteral("/state")).removeRecursively();
        // One case leaves a plain file under this name, which removing a folder's contents does
        // not cover.
        QFile::remove(dir.path() + QStringLiteral("/state"));
        c.script(*this);
        const Outcome o = run(c.loggedIn);
        EXPECT_EQ(int(o.end), int(c.end)) << s(o.message);
        EXPECT_TRUE(o.message.contains(QStringLiteral("nothing was changed"))) << s(o.message);
        EXPECT_TRUE(device.posts.isEmpty());
        if (journal.exists()) {   // the earlier one, untouched
            EXPECT_EQ(s(journal.read()->settings.mode), "0302");
            journal.remove();
        }
    }
}

// Sets up its own hooks to add the progress one and leaves bandDone unset, which a survey has to
// accept.
TEST_F(SurveyRun, AChosenListIsTriedInItsOrderWithProgress) {
    plan.bands = {20, 3};
    QList<Progress> seen;
    Hooks h;
    h.loggedIn = [] { return true; };
    h.get = [this](const QString &p) { return device.get(p); };
    h.post = [this](const QString &p, const QString &b) { return device.post(p, b); };
    h.sample = [this] { return device.sample(); };
    h.now = [this] { return device.clock; };
    h.wait = [this](int ms) { device.pass(ms); };
    h.progress = [&seen](const Progress &p) { seen << p; };
    Survey survey(h, plan, journal);
    const Outcome o = survey.run();
    // Tried as 20 then 3, but ranked by SINR, 12 before 5: the chosen order does not affect the
    // result.
    EXPECT_EQ(order(o.ranked), (QList<int>{3, 20}));
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(int(seen.last().phase), int(Phase::Restoring));
    // While the first band settles: at most its settle and dwell, then the second's, are left.
    const auto settling = std::find_if(seen.begin(), seen.end(), [](const Progress &p) { return p.phase == Phase::Settling; });
    ASSERT_NE(settling, seen.end());
    EXPECT_EQ(settling->band, 20);
    // Counts the bands in the plan, not the five on offer.
    EXPECT_EQ(settling->count, 2);
    EXPECT_LE(settling->msLeft, 2 * (10000 + 3000));
    // More than one band's 13000 ms must remain, which shows that the second band is part of the
    // estimate; both together make 26000.
    EXPECT_GT(settling->msLeft, 10000 + 3000);
    // The time left may grow by no more than one request's 10 ms between reports. Steps out of
    // Reading or into Restoring are exempt, because the estimate may jump there.
    for (int i = 1; i < seen.size(); ++i)
        if (seen[i - 1].phase != Phase::Reading && seen[i].phase != Phase::Restoring) {
            EXPECT_LE(seen[i].msLeft, seen[i - 1].msLeft + 10);
        }
}
