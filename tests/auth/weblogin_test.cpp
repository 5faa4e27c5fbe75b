// The "Web" login in the embedded browser, against the simulated device's home page.
//
// The browser engine runs in processes of its own; where it cannot start on a machine, the
// tests that need it are skipped with the reason. Every wait is bounded.
#include "api/cookiejar.h"
#include "api/http.h"
#include "auth/login_request.h"
#include "auth/webbrowser.h"
#include "sim/documents.h"
#include "support/fixtures.h"
#include "support/testing.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace testing_support;

namespace {

// Long enough for the engine's first start on a slow machine.
constexpr int kEngineStartMs = 60000;
// Bound for one step of a page once the engine is up. Waits end as soon as their condition holds,
// so a generous value costs time only when a test fails.
constexpr int kPageMs = 30000;

// Adds each button's state as 0 or 1. The tests compare the sum with 15, the count when all but
// cmdLockBand are on, since that one stays off until the bands are loaded.
int enabledActionButtons(const QWidget &f) {
    int n = 0;
    for (auto *b : actionButtons(f)) n += b->isEnabled();
    return n;
}

// Mapped files of this process whose path contains `needle`.
int mappedFiles(const char *needle) {
    // Counts lines of the map, and one library can fill several, so callers compare only with
    // zero. An unreadable map gives -1, which fails both the "== 0" and the "> 0" checks instead
    // of passing for "not loaded".
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return -1;
    int n = 0;
    for (const QByteArray &line : maps.readAll().split('\n')) n += line.contains(needle);
    return n;
}

// Files below HOME (where an engine would keep a profile), relative to it.
QStringList filesBelowHome() {
    QStringList out;
    const QString home = QDir::homePath();
    // Hidden entries are included because profiles and caches usually live in dot directories,
    // which a plain listing would pass over.
    QDirIterator it(home, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) out << QDir(home).relativeFilePath(it.next());
    return out;
}

// Reads the jar that the client's own requests use, not the browser's store. A cookie found here
// after a page load has therefore reached the client.
QString sessionCookie(const QString &baseUrl) {
    for (const QNetworkCookie &c : api::cookieJar().cookiesForUrl(QUrl(baseUrl)))
        if (c.name() == "SessionID") return QString::fromLatin1(c.value());
    return {};
}


QByteArray sessionSentWith(const sim::LoggedRequest &r) {
    // For "a=1; SessionID=xyz" the parts are "a=1" and " SessionID=xyz". The second is trimmed,
    // and mid(10) drops the ten characters of "SessionID=", leaving "xyz". A request without that
    // cookie gives an empty result.
    for (const QByteArray &part : headerOf(r, "Cookie").split(';'))
        if (part.trimmed().startsWith("SessionID=")) return part.trimmed().mid(10);
    return {};
}

const sim::LoggedRequest *lastRequest(const QList<sim::LoggedRequest> &log, const QByteArray &method,
                                      const QString &path) {
    // Walks from the newest entry back, so a repeated request yields its latest copy. The result
    // points into the log passed in, and is null when nothing matches.
    for (auto it = log.crbegin(); it != log.crend(); ++it)
        if (it->method == method && it->path == path) return &*it;
    return nullptr;
}

// A click on an option's indicator (the option's box is wider than its caption).
void clickOption(QRadioButton *option) {
    // mouseClick aims at the middle of the widget by default, which can lie beyond the caption
    // where a radio button ignores the click. Four pixels from the left edge at half height hits
    // the indicator.
    QTest::mouseClick(option, Qt::LeftButton, Qt::NoModifier, QPoint(4, option->height() / 2));
}

// An entry is the method, a blank and the path, such as "GET /html/done", and has to match as a
// whole.
bool logged(const sim::Device &sim, const QString &entry) { return sim.paths().contains(entry); }

// A page served instead of the device's home page.
void serveHomePage(sim::Device &sim, const QByteArray &page) {
    sim::Fault f;
    f.customBody = page;
    sim.setFault(QStringLiteral("/html/home.html"), f);
}

// Whether the browser engine starts here: a browser loads the device's page and runs a step.
// Checked once per process; the reason is kept for the skip message.
const QString &engineUnavailableReason() {
    // The function-local static runs the probe on the first call and keeps its answer for the rest
    // of the process. The plugin directories must be set before that call, or a failed plugin
    // lookup would be kept as the reason for every later test. An empty reason means the engine
    // works.
    static const QString reason = [] {
        auto sim = startSim();
        QWidget host;
        QString error;
        host.resize(200, 200);
        host.show();
        weblogin::Browser *b = weblogin::createBrowser(&host, QRect(0, 0, 100, 100), &error);
        if (!b) return QStringLiteral("the browser plugin did not load: ") + error;
        // Three states: -1 for no report yet, 0 for a failed load, 1 for a good one. The wait
        // below ends on either report, and the two failures get different messages.
        int loaded = -1;
        b->setLoadFinished([&loaded](bool ok) { loaded = ok; });
        // The browser's own limit is 60000 ms while the wait below allows 65000, so a load that
        // times out can still be reported as failed before the test gives up on it.
        b->setLoadTimeout(kEngineStartMs);
        b->load(QUrl(sim->baseUrl() + QStringLiteral("/html/home.html")));
        if (!QTest::qWaitFor([&] { return loaded >= 0; }, kEngineStartMs + 5000))
            return QStringLiteral("the browser engine did not report a load within %1 s")
                .arg(kEngineStartMs / 1000);
        if (loaded == 0)
            return QStringLiteral("the browser engine could not load a page (no GPU or sandbox?)");
        bool ran = false;
        QList<bool> flags;
        // A finished load does not prove that scripts run, so one click step is tried as well. The
        // callback gets one flag per step, hence the single true expected below.
        b->runSteps({{weblogin::PageStep::Click, QStringLiteral("settings"), {}}},
                    [&](const QList<bool> &f) { ran = true; flags = f; });
        // `ran` is waited for first, because `flags` stays empty until the callback has come.
        if (!QTest::qWaitFor([&] { return ran; }, kPageMs) || flags != QList<bool>{true})
            return QStringLiteral("the browser engine runs no script in its pages");
        return QString();
    }();
    return reason;
}

// A macro, not a function, because GTEST_SKIP returns from the function it stands in. The do/while
// makes it one statement, usable after an unbraced if.
#define REQUIRE_ENGINE()                                                                     \
    do {                                                                                     \
        if (!engineUnavailableReason().isEmpty())                                            \
            GTEST_SKIP() << "browser engine unavailable here: "                              \
                         << engineUnavailableReason().toStdString();                         \
    } while (0)

// Each test gets its own simulated device and a shown window pointed at it. A test clicks through
// the real controls, waits for the buttons to show that the load is over, then waits for the
// device to confirm the login, as the two events come apart.
class WebLogin : public ::testing::Test {
protected:
    // The directories come first, since the engine check may create a browser and keeps its
    // result. On a skip neither device nor window is made and the test body does not run.
    void SetUp() override {
        weblogin::setPluginDirectories({QStringLiteral(BRELIN_TEST_PLUGIN_DIR)});
        REQUIRE_ENGINE();
        sim = startSim();
        w = makeWindow(*sim);
        w->show();
    }
    // The directories outlive a single test, so they are reset here. GoogleTest calls this after a
    // skipped SetUp too.
    void TearDown() override { weblogin::setPluginDirectories({}); }

    // "Web", then "登录", through the real controls.
    void clickWebLogin() {
        // The ASSERT below needs a function returning void, and when it fails it leaves this
        // helper alone; the calling test goes on to its own checks.
        clickOption(child<QRadioButton>(*w, "Option3(2)"));
        ASSERT_TRUE(child<QRadioButton>(*w, "Option3(2)")->isChecked());
        QTest::mouseClick(child<QPushButton>(*w, "cmdLogin"), Qt::LeftButton);
    }
    // Waits while events are processed, so the load and its callbacks can go on. All 15 buttons
    // must be back, not just one.
    bool waitForButtons(int ms = kPageMs) {
        return QTest::qWaitFor([&] { return enabledActionButtons(*w.form) == 15; }, ms);
    }
    // The page's script logs in after the buttons are back: wait for the device's word.
    bool waitForLogin(int ms = kPageMs) {
        return QTest::qWaitFor([&] { return loggedIn(*sim); }, ms);
    }
    // Switches the buttons off by hand, so that a test can tell whether a later page load switches
    // them on again.
    void disableButtons() {
        for (auto *b : actionButtons(*w)) b->setEnabled(false);
    }

    // Members are destroyed in reverse order, so the window and its browser go before the device
    // they talk to.
    std::unique_ptr<sim::Device> sim;
    TestWindow w;
};

} // namespace

// ---- start path: nothing of the engine until the first Web login. These run first, in a
// process of their own (CTest runs them apart from the rest), the missing plugin before any
// plugin has been loaded.

TEST(WebLoginStart, WithoutThePluginTheLoginNamesItsPackageAndEnablesTheButtons) {
    // A directory that does not exist makes the plugin lookup fail on any machine, whether or not
    // the plugin is installed.
    weblogin::setPluginDirectories({QDir::tempPath() + QStringLiteral("/no-such-plugin-dir")});
    auto sim = startSim();
    auto w = makeWindow(*sim);
    click(*w, "Option3(2)");
    click(*w, "cmdLogin");
    weblogin::setPluginDirectories({});
    EXPECT_EQ(Form1Probe::webBrowser(*w), nullptr);
    EXPECT_EQ(Form1Probe::lbl(*w)->text(),
              QStringLiteral("网页登录组件未安装，请安装软件包 brelin-monitor-weblogin"));
    EXPECT_TRUE(sim->requests().isEmpty()) << "a login without the plugin reached the device";
    EXPECT_EQ(enabledActionButtons(*w.form), 15);
    // The failed lookup must not have pulled in the engine by another way, for instance by linking
    // the program to it.
    EXPECT_EQ(mappedFiles("libQt6WebEngine"), 0);
}

TEST(WebLoginStart, TheEngineIsLoadedOnlyByTheFirstWebLogin) {
    ASSERT_EQ(mappedFiles("libQt6WebEngine"), 0) << "the browser engine is mapped at start";
    weblogin::setPluginDirectories({QStringLiteral(BRELIN_TEST_PLUGIN_DIR)});
    auto sim = startSim();
    auto w = makeWindow(*sim);
    w->show();
    // Gives the events of showing the window time to run, so that anything they load is mapped
    // before the check.
    QTest::qWait(50);
    EXPECT_EQ(mappedFiles("libQt6WebEngine"), 0) << "the window maps the browser engine";
    EXPECT_EQ(Form1Probe::webBrowser(*w), nullptr);
    // Taken before the first login, so that only files which appear afterwards are examined at the
    // end.
    const QStringList homeBefore = filesBelowHome();

    clickOption(child<QRadioButton>(*w, "Option3(2)"));
    EXPECT_EQ(mappedFiles("libQt6WebEngine"), 0) << "choosing \"Web\" alone maps the engine";
    QTest::mouseClick(child<QPushButton>(*w, "cmdLogin"), Qt::LeftButton);
    // The plugin is loaded inside the click itself, so this needs no wait. It holds even where the
    // engine's processes cannot start.
    EXPECT_GT(mappedFiles("libQt6WebEngineCore"), 0);
    ASSERT_NE(Form1Probe::webBrowser(*w), nullptr);
    EXPECT_EQ(Form1Probe::webBrowser(*w)->geometry(), QRect(0, px(6600), px(1455), px(4095)));
    EXPECT_EQ(Form1Probe::webBrowser(*w)->parentWidget(), w.form.get());
    EXPECT_EQ(enabledActionButtons(*w.form), 0);   // until the page has loaded

    // The skip stands here and not at the top because the checks above need only the plugin. The
    // probe also creates a browser of its own, which would spoil the "not mapped" checks.
    if (!engineUnavailableReason().isEmpty())
        GTEST_SKIP() << "browser engine unavailable here: " << engineUnavailableReason().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return enabledActionButtons(*w.form) == 15; }, kPageMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return loggedIn(*sim); }, kPageMs));

    // The profile is off the record: no file below HOME holds the device's session.
    const QString session = sessionCookie(sim->baseUrl());
    // Without a session the search through the files would have nothing to look for.
    ASSERT_FALSE(session.isEmpty());
    for (const QString &file : filesBelowHome()) {
        if (homeBefore.contains(file)) continue;
        QFile f(QDir::home().filePath(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        EXPECT_FALSE(f.readAll().contains(session.toLatin1())) << file.toStdString();
        // Chromium keeps its cookie database in a file named "Cookies". The name is checked as
        // well because the values in it may be encrypted and escape the search for the session.
        EXPECT_FALSE(file.contains(QLatin1String("Cookies"))) << file.toStdString();
    }
}

// ---- the login through the page

TEST_F(WebLogin, ThePageLogsInTheSessionThatTheClientCarries) {
    // The client's session goes into the browser before the page loads...
    ApiGet(sim->baseUrl() + QStringLiteral("/api/webserver/SesTokInfo"));
    // The request above opened a session that is not logged in yet. Its value is kept to show that
    // the page, the login and the later requests all use this same one.
    const QString before = sessionCookie(sim->baseUrl());
    ASSERT_FALSE(before.isEmpty());
    ASSERT_FALSE(loggedIn(*sim));
    sim->clearLog();
    clickWebLogin();
    EXPECT_EQ(enabledActionButtons(*w.form), 0);
    ASSERT_TRUE(waitForButtons());
    ASSERT_TRUE(waitForLogin());
    const auto log = sim->requests();
    const sim::LoggedRequest *page = lastRequest(log, "GET", QStringLiteral("/html/home.html"));
    const sim::LoggedRequest *login = lastRequest(log, "POST", QStringLiteral("/api/user/login"));
    // Both pointers are null when nothing matched, so this has to pass before they are read.
    ASSERT_TRUE(page && login);
    EXPECT_EQ(sessionSentWith(*page), before.toLatin1());
    EXPECT_EQ(sessionSentWith(*login), before.toLatin1());
    EXPECT_TRUE(login->body.contains("<Username>admin</Username>"));
    // ...and later requests of the client are logged in.
    EXPECT_EQ(sessionCookie(sim->baseUrl()), before);
    click(*w, "cmdRefresh");
    EXPECT_NE(shown(*w, "lblPCI"), QStringLiteral("N/A"));
}

TEST_F(WebLogin, TheSessionThePageOpensReachesTheClient) {
    // With the client's cookies gone, the page request carries no session, and one found in the
    // client's jar afterwards must have come from the browser.
    forgetCookies(sim->baseUrl());
    clickWebLogin();
    ASSERT_TRUE(waitForButtons());
    // The page's session came from the browser into the client's store.
    ASSERT_TRUE(waitForLogin());
    const sim::LoggedRequest *page =
        lastRequest(sim->requests(), "GET", QStringLiteral("/html/home.html"));
    ASSERT_TRUE(page);
    EXPECT_TRUE(sessionSentWith(*page).isEmpty());
    EXPECT_FALSE(sessionCookie(sim->baseUrl()).isEmpty());
}

TEST_F(WebLogin, CookiesThePageSetsAndRemovesReachTheClient) {
    // The page sets the cookie at once and removes it after 1500 ms by an expiry date in the past.
    // The delay leaves the first wait time to see it in the client's jar.
    serveHomePage(*sim, QByteArrayLiteral(
        "<!DOCTYPE html><html><body><script>"
        "document.cookie = 'probe=1; path=/';"
        "setTimeout(function () { document.cookie = 'probe=; expires=Thu, 01 Jan 1970 00:00:00 GMT; path=/'; }, 1500);"
        "</script></body></html>"));
    auto probe = [&] {
        for (const QNetworkCookie &c : api::cookieJar().cookiesForUrl(QUrl(sim->baseUrl())))
            if (c.name() == "probe") return true;
        return false;
    };
    forgetCookies(sim->baseUrl());
    clickWebLogin();
    ASSERT_TRUE(QTest::qWaitFor(probe, kPageMs));
    // Copying new cookies over is not enough: a removal in the browser has to be passed on too, or
    // the client would go on sending a dead cookie.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !probe(); }, kPageMs));
}

TEST_F(WebLogin, APasswordWithQuotesAndNonAsciiLogsIn) {
    // Holds both kinds of quote, a backslash, template literal syntax, a closing script tag, a
    // comment opener, non-Latin text and blanks at both ends. Pasted raw into a script, several of
    // these would end the string or the script early.
    const QString password = QStringLiteral(" q\"'\\`${x}</script><!-- é中 ");
    sim->setAdminPassword(password);
    child<QLineEdit>(*w, "txtPassword")->setText(password);
    clickWebLogin();
    ASSERT_TRUE(waitForButtons());
    EXPECT_TRUE(waitForLogin());
}

TEST_F(WebLogin, TheFieldsGetTheirValuesExactly) {
    serveHomePage(*sim, sim::docs::homePage(QStringLiteral("X"), sim::docs::HomePageVariant::Echo));
    // Each text would come out changed or broken if put into script source without escaping. The
    // sixth closes a string, an array and a call, then adds a statement of its own. U+2028 and
    // U+2029 count as line ends inside string literals in older JavaScript.
    const QString cases[] = {
        QString(),
        QStringLiteral("plain"),
        QStringLiteral("\"quoted\" 'single' \\back\\slash\\"),
        QStringLiteral("</script><script>document.title='x'</script>"),
        QStringLiteral("line\nbreak\r\nand\rreturn\ttab"),
        QStringLiteral("\"]); document.title = 'injected'; ([\""),
        QStringLiteral("密码é€😀\u2028\u2029"),
        QStringLiteral("  blanks around  "),
    };
    click(*w, "Option3(2)");
    for (const QString &password : cases) {
        SCOPED_TRACE(password.toStdString());
        // Emptied in each round, so that the echo waited for below belongs to this password and
        // not to the one before.
        sim->clearLog();
        child<QLineEdit>(*w, "txtPassword")->setText(password);
        click(*w, "cmdLogin");
        ASSERT_TRUE(QTest::qWaitFor([&] { return logged(*sim, QStringLiteral("POST /html/echo")); },
                                    kPageMs));
        EXPECT_EQ(bodyOf(sim->requests(), QStringLiteral("/html/echo")).toUtf8(), password.toUtf8());
        // The login button is off while a page loads, so the next round's click has to wait for it
        // to come back.
        ASSERT_TRUE(waitForButtons());
    }
}

TEST_F(WebLogin, APageWithoutSettingsIsFilledAndSubmittedAllTheSame) {
    serveHomePage(*sim, sim::docs::homePage(QStringLiteral("X"),
                                            sim::docs::HomePageVariant::WithoutSettings));
    // The step that clicks "settings" finds no element here. The login must still go through, so a
    // missing element may not stop the steps after it.
    clickWebLogin();
    ASSERT_TRUE(waitForButtons());
    EXPECT_TRUE(waitForLogin());
}

TEST_F(WebLogin, FramesAreIgnoredAndTheMainDocumentIsFilledOnce) {
    serveHomePage(*sim, sim::docs::homePage(QStringLiteral("X"), sim::docs::HomePageVariant::WithFrames));
    clickWebLogin();
    ASSERT_TRUE(waitForButtons());
    ASSERT_TRUE(waitForLogin());
    // A frame that loads after the page does not run the steps again.
    disableButtons();
    ASSERT_TRUE(QTest::qWaitFor([&] { return logged(*sim, QStringLiteral("GET /html/frame-late.html")); },
                                kPageMs));
    // Time for a wrong second run to show itself. The buttons were switched off above, so had the
    // late frame counted as a page load, they would be on again.
    QTest::qWait(1000);
    EXPECT_EQ(enabledActionButtons(*w.form), 0);
    const auto log = sim->requests();
    EXPECT_EQ(countOf(log, "POST", QStringLiteral("/api/user/login")), 1);
    // Shows that the frame did load, without which the zero below would prove nothing.
    EXPECT_EQ(countOf(log, "GET", QStringLiteral("/html/frame.html")), 1);
    EXPECT_EQ(countOf(log, "GET", QStringLiteral("/html/frame-login")), 0) << "a frame was filled";
}

TEST_F(WebLogin, EveryLaterPageLoadRunsTheStepsAgain) {
    clickWebLogin();
    ASSERT_TRUE(waitForButtons());
    ASSERT_TRUE(waitForLogin());
    // The device forgets the session; the page loads again (here: the user logs in again).
    sim->expireSessions();
    // Drops the first login from the log, so the count of 1 below is the second login alone.
    sim->clearLog();
    click(*w, "cmdLogin");
    ASSERT_TRUE(waitForButtons());
    EXPECT_TRUE(waitForLogin());
    EXPECT_EQ(countOf(sim->requests(), "POST", QStringLiteral("/api/user/login")), 1);

    // A load the page starts itself (to a page without the elements): nothing to fill, and
    // the buttons come back again.
    serveHomePage(*sim, QByteArrayLiteral(
        "<!DOCTYPE html><html><body><div id='pop_login'></div>"
        "<script>document.getElementById('pop_login').addEventListener('click', function () {"
        "  setTimeout(function () { location.href = '/html/second.html'; }, 100); });</script>"
        "</body></html>"));
    // The steps click "pop_login", whose handler moves to second.html 100 ms later, so this second
    // load is started by the page and not by the window.
    click(*w, "cmdLogin");
    ASSERT_TRUE(QTest::qWaitFor([&] { return logged(*sim, QStringLiteral("GET /html/second.html")); },
                                kPageMs));
    // The buttons may be back already from the first load. Switched off after the request for
    // second.html was seen, their return belongs to that load.
    disableButtons();
    EXPECT_TRUE(waitForButtons());
}

TEST_F(WebLogin, APageThatFailsToLoadEnablesTheButtons) {
    struct Case {
        const char *name;
        std::function<void(sim::Device &)> arrange;
    };
    const Case cases[] = {
        {"device unreachable", [](sim::Device &s) { s.stop(); }},
        {"no answer until the bound", [](sim::Device &s) {
             sim::Fault f;
             // With no answer at all neither success nor an error arrives, so the time limit is
             // what must end the load.
             f.never = true;
             s.setFault(QStringLiteral("/html/home.html"), f);
         }},
        {"HTTP 500", [](sim::Device &s) {
             sim::Fault f;
             f.http500 = true;
             s.setFault(QStringLiteral("/html/home.html"), f);
         }},
    };
    ShortBound bound(2000);
    click(*w, "Option3(2)");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh device for each case, so that a stopped server or a fault does not carry over to
        // the next.
        auto device = startSim();
        w->setDeviceBaseUrl(device->baseUrl());
        // The failure is arranged after the window has the address, because the first case stops
        // the device.
        c.arrange(*device);
        click(*w, "cmdLogin");
        // Even an unreachable device is reported later through the event loop, so right after the
        // click the buttons are still off.
        EXPECT_EQ(enabledActionButtons(*w.form), 0);
        EXPECT_TRUE(waitForButtons());
    }
}

TEST_F(WebLogin, NothingThePageDoesReachesBeyondTheDevice) {
    auto other = startSim();   // another origin: same host, another port
    // The other origin is a running device, so a request that got through would appear in its log.
    const QByteArray away = other->baseUrl().toLatin1();
    // Image, frame and fetch are tried while the page loads; pop-up, download and leaving the page
    // follow the steps' click. The request for /html/done goes out at 600 ms, after the attempt to
    // leave at 100 ms, and can arrive only if the page is still there.
    serveHomePage(*sim, QByteArrayLiteral(
        "<!DOCTYPE html><html><body>"
        "<img src='@A@/html/image.png'><iframe src='@A@/html/frame.html'></iframe>"
        "<button id='pop_login'>Log In</button>"
        "<script>"
        "fetch('@A@/api/fetch').catch(function () {});"
        "document.getElementById('pop_login').addEventListener('click', function () {"
        "  window.open('@A@/html/popup.html');"
        "  var a = document.createElement('a'); a.href = '/html/file.bin'; a.download = 'file.bin';"
        "  document.body.appendChild(a); a.click();"
        "  setTimeout(function () { location.href = '@A@/html/away.html'; }, 100);"
        "  setTimeout(function () { var x = new XMLHttpRequest(); x.open('GET', '/html/done'); x.send(); }, 600);"
        "});"
        "</script></body></html>").replace("@A@", away));
    clickWebLogin();
    ASSERT_TRUE(waitForButtons());
    ASSERT_TRUE(QTest::qWaitFor([&] { return logged(*sim, QStringLiteral("GET /html/done")); }, kPageMs));
    // Leaves time for a stray request that is still under way to reach the other device.
    QTest::qWait(500);
    EXPECT_EQ(other->paths(), QStringList());
    // The address is read by property name, so the test needs no header or library of the engine.
    EXPECT_EQ(Form1Probe::webBrowser(*w)->property("url").toUrl(), QUrl(sim->baseUrl() + QStringLiteral("/html/home.html")));
    for (const QString &file : filesBelowHome())
        EXPECT_FALSE(file.endsWith(QLatin1String("file.bin"))) << file.toStdString();
}
