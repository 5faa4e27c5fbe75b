// The window against every hostile fault of the simulated device, through its real controls:
// the refresh, automatic ticks, the login, the band read, the lock and the search, each with the fault on
// the documents it reads. For every fault and step: the window keeps handling events while it
// waits, nothing crashes, every request ends within its bound, nothing connects anywhere but
// the device, memory stays bounded, readouts keep their values or show "N/A" when the answer
// is lost, labels stay plain text, and once the fault is gone a normal refresh works again.
#include "api/cookiejar.h"
#include "api/http.h"
#include "support/peak_memory.h"
#include "api/text.h"
#include "auth/session.h"
#include "bands/read.h"
#include "control/search.h"
#include "support/fixtures.h"
#include "support/testing.h"
#include "widgets/bar.h"
#include <QElapsedTimer>
#include <QLabel>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

using namespace testing_support;

constexpr int kBoundMs = 400;
// A refresh holds the answers of its reads at once (six of them here, each with a 4 MiB value,
// in the simulator in this process as well as in the client).
constexpr qint64 kMemoryBound = 128LL << 20;
// AddressSanitizer keeps freed memory in its quarantine (256 MiB by default) before it gives it
// out again, so a sanitizer build's peak says nothing about the window's own use; the normal
// build checks the bound.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPeakTellsUse = false;
#else
constexpr bool kPeakTellsUse = true;
#endif
// A window that stops handling events for this long is frozen (the waits themselves are
// event-driven; only work on an answer could hold the events up).
constexpr qint64 kFrozenMs = 2000;

const QString kLogin = QStringLiteral("/api/user/login");
const QString kPair = QStringLiteral("/api/webserver/SesTokInfo");
const QString kHome = QStringLiteral("/html/home.html");

// What the window should make of the fault's answer: `lost` when the answer is no document
// at all (readouts then keep their values or show "N/A").
const std::map<sim::Hostile, bool> kLost{
    {sim::Hostile::Redirect, true},    {sim::Hostile::Huge, true},       {sim::Hostile::HugeChunked, true},
    {sim::Hostile::Drip, true},        {sim::Hostile::LongHeader, true}, {sim::Hostile::ManyHeaders, true},
    {sim::Hostile::BadGzip, true},     {sim::Hostile::GzipBomb, true},   {sim::Hostile::LongerBody, true},
    {sim::Hostile::ShorterBody, true}, {sim::Hostile::ChunkOverflow, true}, {sim::Hostile::NotHttp, true},
    {sim::Hostile::Nested, false},     {sim::Hostile::Markup, false},    {sim::Hostile::HugeValue, false},
    {sim::Hostile::BadNumbers, false}, {sim::Hostile::NotUtf8, false},   {sim::Hostile::BadSession, false},
    {sim::Hostile::CookieFlood, false},
};

struct Step {
    const char *name;
    QStringList paths;   // the documents the step reads, each given the fault
    int maxRequests;     // requests the step may make at most (each ends within its bound)
    std::function<void(TestWindow &)> run;
};

// The readouts by control name: label texts and bar values.
std::map<QString, QString> readouts(const Form1 &f) {
    std::map<QString, QString> out;
    for (const monitor::FieldInfo &info : monitor::kFields) {
        const QString name = QLatin1String(info.name);
        if (info.kind == monitor::FieldKind::Label) out[name] = f.findChild<QLabel *>(name)->text();
        if (info.kind == monitor::FieldKind::Bar) out[name] = f.findChild<Bar *>(name)->Val();
    }
    return out;
}

void expectPlainLabels(const Form1 &f) {
    for (const QLabel *l : f.findChildren<QLabel *>())
        EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->objectName().toStdString();
}

// Counts the ticks of a short timer and the longest pause between two.
struct Heartbeat {
    Heartbeat() {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            longest = std::max(longest, clock.restart());
            ++beats;
        });
        clock.start();
        timer.start();
    }
    QTimer timer;
    QElapsedTimer clock;
    int beats = 0;
    qint64 longest = 0;
};

TEST(HostileWindow, EveryStepSurvivesEveryFault) {
    QTcpServer elsewhere;   // the redirect's target: must never see a connection
    ASSERT_TRUE(elsewhere.listen(QHostAddress::LocalHost));
    const QByteArray away = "http://127.0.0.1:" + QByteArray::number(elsewhere.serverPort()) + "/api/device/signal";

    const std::vector<Step> steps{
        {"refresh",
         {bands::kNetModeListPath, bands::kNetModePath, api::kInformationPath, api::kMobileDataPath,
          api::kPlmnPath, api::kTrafficPath, api::kStatusPath, api::kSignalPath},
         16,
         [](TestWindow &w) {
             Form1Probe::setBandsLoaded(*w, false);   // the band read runs inside it
             click(*w, "cmdRefresh");
         }},
        {"ticks", {api::kPlmnPath, api::kSignalPath}, 16,
         [](TestWindow &w) {
             tick(*w);
             tick(*w);
         }},
        {"login", {kHome, kPair, kLogin}, 3, [](TestWindow &w) { click(*w, "cmdLogin"); }},
        {"band read", {bands::kNetModeListPath, bands::kNetModePath, bands::kInformationPath}, 8,
         [](TestWindow &w) { click(*w, "cmdShowHardwareBand"); }},
        {"lock", {bands::kNetModePath}, 6, [](TestWindow &w) { click(*w, "cmdLockBand"); }},
        // The scan keeps its own long bound, so the fault goes on the registration that follows
        // the choice ("yes", then entry 1).
        {"search", {control::kRegisterPath}, 7,
         [](TestWindow &w) {
             w.prompter->yesNo = {true};
             w.prompter->texts = {QStringLiteral("1")};
             click(*w, "cmdSearch");
             EXPECT_TRUE(w.prompter->yesNo.empty() && w.prompter->texts.empty()) << "the search asked nothing";
         }},
    };

    const QStringList blockedBefore = blockedRequests();
    for (const auto &[kind, kindName] : sim::hostileKinds()) {
        SCOPED_TRACE(kindName.toStdString());
        const auto lost = kLost.find(kind);
        ASSERT_NE(lost, kLost.end()) << "no case for this fault";
        sim::Options o;
        o.drift = false;
        o.scanMs = 50;
        const std::unique_ptr<sim::Device> sim = startSim(o);   // its own: a lock moves the radio
        ASSERT_TRUE(sim);
        testing_support::forgetCookies(sim->baseUrl());
        TestWindow w = makeWindow(*sim);
        w->show();
        click(*w, "cmdRefresh");   // the values a lost answer must leave alone
        const std::map<QString, QString> normal = readouts(*w);
        ASSERT_EQ(normal.at(QStringLiteral("lblPCI")).isEmpty(), false);

        const std::optional<qint64> growth = testing_support::peakGrowth([&] {
            const ShortBound bound(kBoundMs);
            for (const Step &step : steps) {
                SCOPED_TRACE(step.name);
                sim->clearFaults();
                sim::Fault f;
                f.hostile = kind;
                if (kind == sim::Hostile::Redirect) f.redirectTo = away;
                for (const QString &path : step.paths) sim->setFault(path, f);
                const std::map<QString, QString> before = readouts(*w);
                const Heartbeat heart;
                QElapsedTimer clock;
                clock.start();
                step.run(w);
                const qint64 took = clock.elapsed();
                EXPECT_LT(took, step.maxRequests * (kBoundMs + 250) + 1000);
                EXPECT_LT(heart.longest, kFrozenMs) << "the window stood still for " << heart.longest << " ms";
                if (took > 200) {
                    EXPECT_GT(heart.beats, 0);
                }
                EXPECT_FALSE(Form1Probe::monitor(*w).busy());
                expectPlainLabels(*w);
                if (lost->second) {
                    for (const auto &[name, text] : readouts(*w)) {
                        // (On 3G the area code of a missing value is "40960": 0 plus 40960.)
                        const bool area3g = name == QLatin1String("lblTAC") && text == QLatin1String("40960");
                        EXPECT_TRUE(text == before.at(name) || text == kNA || text == normal.at(name) || area3g)
                            << name.toStdString() << ": " << text.left(200).toStdString();
                    }
                }
            }
            sim->clearFaults();
        });
        ASSERT_TRUE(growth.has_value()) << "peak memory cannot be read";
        if (kPeakTellsUse) {
            EXPECT_LT(*growth, kMemoryBound) << "peak grew by " << (*growth >> 20) << " MiB";
        }
        EXPECT_EQ(blockedRequests(), blockedBefore);
        EXPECT_FALSE(elsewhere.hasPendingConnections() || elsewhere.waitForNewConnection(0));

        // Device text is shown as it came: markup as its tags.
        if (kind == sim::Hostile::Markup) {
            bool literal = false;
            for (const QLabel *l : w->findChildren<QLabel *>()) literal = literal || l->text().contains(QLatin1String("<script>"));
            EXPECT_TRUE(literal) << "no label shows the markup of the answer";
        }

        // No lasting harm: with the fault gone (and the default bound back) a refresh shows
        // what the device shows a new window (the lock may have moved the radio).
        click(*w, "cmdRefresh");
        TestWindow fresh = makeWindow(*sim);
        click(*fresh, "cmdRefresh");
        std::map<QString, QString> now = readouts(*w), expected = readouts(*fresh);
        for (const char *history : {"lblRRC", "lblCI"}) {   // these keep what earlier answers said
            now.erase(QLatin1String(history));
            expected.erase(QLatin1String(history));
        }
        EXPECT_EQ(now, expected);
        EXPECT_NE(Form1Probe::lbl(*w)->text(), monitor::kPartialInfoMessage);
        EXPECT_FALSE(Form1Probe::monitor(*w).busy());
    }
}

// A device that floods the store with cookies before it has set a session cookie (the login
// state it is asked for first): the refresh still logs in and shows the readouts.
TEST(HostileWindow, CookieFloodBeforeTheLoginStillRefreshes) {
    sim::Options o;
    o.drift = false;
    const std::unique_ptr<sim::Device> sim = startSim(o);
    ASSERT_TRUE(sim);
    testing_support::forgetCookies(sim->baseUrl());
    sim::Fault f;
    f.hostile = sim::Hostile::CookieFlood;
    sim->setFault(login::kStatePath, f);
    TestWindow w = makeWindow(*sim);
    Form1Probe::setBandsLoaded(*w, true);
    w->show();
    click(*w, "cmdRefresh");
    EXPECT_EQ(countOf(sim->requests(), "POST", kLogin), 1);
    EXPECT_EQ(countOf(sim->requests(), "GET", api::kSignalPath), 1);
    EXPECT_EQ(readouts(*w).at(QStringLiteral("barRSRP")), QStringLiteral("-95"));
    EXPECT_LE(api::cookieJar().cookiesForUrl(QUrl(sim->baseUrl())).size(), api::kMaxCookiesPerHost);
}

} // namespace
