// Login, logout and login state, against the simulated device.
#include "api/http.h"
#include "api/paths.h"
#include "auth/login_request.h"
#include "auth/session.h"
#include "support/fixtures.h"
#include "support/testing.h"
#include <QCryptographicHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Returns the digest as 64 lower-case hex characters. Callers Base64-encode that hex text, not the
// 32 raw bytes.
QByteArray hexSha(const QByteArray &b) {
    return QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex();
}

using namespace testing_support;

QString requestBodyOf(const sim::Device &sim, const QString &path) { return bodyOf(sim.requests(), path); }

// Each isEnabled() result adds 0 or 1, so n is the number of enabled buttons.
int enabledActionButtons(const QWidget &f) {
    int n = 0;
    for (auto *b : actionButtons(f)) n += b->isEnabled();
    return n;
}

} // namespace

TEST(LoginRequest, NewValueMatchesAnIndependentDigestAndDependsOnTheToken) {
    const QString token = QStringLiteral("t0k3nT0K3N0123456789abcdefABCDEF");
    // The digest is nested: the password's hex digest is Base64-encoded, placed between the user
    // name and the token, and the whole is hashed and encoded once more. Building it here from
    // Qt's own hash keeps the expectation independent of the login code.
    const QByteArray inner = QByteArray("admin") + hexSha("s3cret pw").toBase64() + token.toLatin1();
    EXPECT_EQ(login::newPasswordValue(QStringLiteral("s3cret pw"), token),
              QString::fromLatin1(hexSha(inner).toBase64()));
    // 64 hex characters encode to (64 + 2) / 3 * 4 = 88 characters, whatever the password's
    // length.
    EXPECT_EQ(login::newPasswordValue(QStringLiteral("s3cret pw"), token).size(), 88);
    // One extra token character must change the value, so a value computed for one token does not
    // fit another.
    EXPECT_NE(login::newPasswordValue(QStringLiteral("s3cret pw"), token),
              login::newPasswordValue(QStringLiteral("s3cret pw"), token + QLatin1Char('x')));

    const QString body = login::requestBody(login::Method::New, QStringLiteral("pw"), token);
    EXPECT_TRUE(body.startsWith(RequestProlog + QStringLiteral("<Username>admin</Username><Password>")));
    EXPECT_TRUE(body.endsWith(QStringLiteral("</Password><password_type>4</password_type></request>")));
    // The old method sends the Base64 of the password itself, "pw" becoming "cHc=". The token
    // leaves no trace in the body, and there is no password_type element.
    EXPECT_EQ(login::requestBody(login::Method::Old, QStringLiteral("pw"), token),
              RequestProlog + QStringLiteral("<Username>admin</Username><Password>cHc=</Password></request>"));
}

TEST(LoginRequest, AnswersAreJudgedErrorFirst) {
    const QString wrongPlace = QStringLiteral("登录失败！登录入口选择错误或当前网络中没有Brelin设备！");
    struct Case { const char *answer; bool success; QString message; bool enable; };
    // Only the listed 1080xx codes leave the buttons disabled; other errors and an empty answer
    // share one message and enable them. In the row with two codes 108001 wins although 108006
    // comes first, so the position in the answer does not decide.
    const Case cases[] = {
        {"<response>OK</response>", true, QString(), true},
        {"<error><code>108001</code></error>", false, QStringLiteral("登录失败！用户名无效"), false},
        {"<error><code>108002</code></error>", false, QStringLiteral("登录失败！密码错误"), false},
        {"<error><code>108003</code></error>", false, QStringLiteral("登录失败！当前登录操作太频繁，请稍后重试！"), false},
        {"<error><code>108006</code></error>", false, QStringLiteral("登录失败！登录无效，可能密码无效或登录方式不对！"), false},
        {"<error><code>108007</code></error>", false, QStringLiteral("登录失败！多次登录失败，已经被禁止登录，请稍后或重启设备后再试！"), false},
        {"<error><code>108006</code><code>108001</code></error>", false, QStringLiteral("登录失败！用户名无效"), false},
        {"<error><code>125002</code></error>", false, wrongPlace, true},
        // An error document is never a success because "OK" appears in it (here inside "TOKEN").
        {"<error><code>125001</code><message>TOKEN</message></error>", false, wrongPlace, true},
        {"", false, wrongPlace, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        const login::Outcome o = login::judge(QString::fromUtf8(c.answer));
        EXPECT_EQ(o.success, c.success);
        EXPECT_EQ(o.message, c.message);
        EXPECT_EQ(o.enableButtons, c.enable);
    }
}

TEST(Login, NewMethodLogsInWithTheHeadersOfTheDevicePage) {
    auto sim = startSim();
    auto w = makeWindow(*sim);
    child<QLineEdit>(*w, "txtPassword")->setText(QStringLiteral("admin"));
    // A marker text: finding it unchanged after the click shows that a successful login writes
    // nothing to the label.
    Form1Probe::lbl(*w)->setText(QStringLiteral("before"));
    // Drops whatever was logged before the click, because the list of paths below is compared in
    // full and in order.
    sim->clearLog();
    click(*w, "cmdLogin");
    EXPECT_EQ(Form1Probe::lbl(*w)->text(), QStringLiteral("before"));
    EXPECT_EQ(enabledActionButtons(*w.form), 15);   // all but the band lock
    EXPECT_TRUE(loggedIn(*sim));

    const QStringList expected = {QStringLiteral("GET /html/home.html"),
                                  QStringLiteral("GET /api/webserver/SesTokInfo"),
                                  QStringLiteral("POST /api/user/login"),
                                  QStringLiteral("GET /api/user/state-login")};
    EXPECT_EQ(sim->paths(), expected);
    // Index 2 is the login POST in the expected order: page, token, login, then the state query.
    const auto loginRequest = sim->requests().at(2);
    const QString host = sim->baseUrl().mid(7);
    EXPECT_EQ(headerOf(loginRequest, "Host"), host.toLatin1());
    EXPECT_EQ(headerOf(loginRequest, "Referer"), (sim->baseUrl() + QStringLiteral("/html/home.html")).toLatin1());
    EXPECT_TRUE(headerOf(loginRequest, "Cookie").startsWith("SessionID="));
    EXPECT_FALSE(headerOf(loginRequest, "__RequestVerificationToken").isEmpty());
    EXPECT_TRUE(requestBodyOf(*sim, QStringLiteral("/api/user/login")).endsWith(QStringLiteral("<password_type>4</password_type></request>")));
}

TEST(Login, OldMethodAndPasswordsWithBlanks) {
    // Each method gets its own device and window, so the second pass cannot succeed on the session
    // of the first.
    for (bool oldMethod : {false, true}) {
        SCOPED_TRACE(oldMethod ? "Old" : "New");
        sim::Options o;
        o.adminPassword = QStringLiteral(" pass word ");
        auto sim = startSim(o);
        auto w = makeWindow(*sim);
        click(*w, indexed("Option3", oldMethod ? 0 : 1));
        child<QLineEdit>(*w, "txtPassword")->setText(QStringLiteral(" pass word "));
        click(*w, "cmdLogin");
        EXPECT_TRUE(loggedIn(*sim));
        const QString body = requestBodyOf(*sim, QStringLiteral("/api/user/login"));
        // Only the new method's body names a password_type, which shows that the option button
        // really selected the method.
        EXPECT_EQ(body.contains(QStringLiteral("password_type")), !oldMethod);
        if (oldMethod) {
            // This decodes to the password with both outer blanks: "IHBh" is " pa" and "ZCA=" is
            // "d ". Trimming the field would change the value and fail the test.
            EXPECT_TRUE(body.contains(QStringLiteral("<Password>IHBhc3Mgd29yZCA=</Password>")));
        }
    }
}

TEST(Login, RefusalsShowTheirMessageAndKeepTheButtonsDisabled) {
    auto sim = startSim();
    struct Case { int code; const char *message; int enabled; };
    const Case cases[] = {
        {108001, "登录失败！用户名无效", 0},
        {108002, "登录失败！密码错误", 0},
        {108003, "登录失败！当前登录操作太频繁，请稍后重试！", 0},
        {108006, "登录失败！登录无效，可能密码无效或登录方式不对！", 0},
        {108007, "登录失败！多次登录失败，已经被禁止登录，请稍后或重启设备后再试！", 0},
        {125002, "登录失败！登录入口选择错误或当前网络中没有Brelin设备！", 15},
    };
    // The device is shared and only its error code changes, but every case makes a new window, so
    // label text and button states do not carry over from the previous refusal.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        sim->setLoginErrorCode(c.code);
        auto w = makeWindow(*sim);
        click(*w, "cmdLogin");
        EXPECT_EQ(Form1Probe::lbl(*w)->text(), QString::fromUtf8(c.message));
        EXPECT_EQ(enabledActionButtons(*w.form), c.enabled);
        EXPECT_FALSE(loggedIn(*sim));
    }
}

TEST(Login, WrongPasswordAndTheGuard) {
    auto sim = startSim();
    auto w = makeWindow(*sim);
    child<QLineEdit>(*w, "txtPassword")->setText(QStringLiteral("wrong"));
    Form1Probe::context(*w).setFalse();
    // The guard attempts the login itself: its false result comes with the message of the refused
    // login in the label.
    EXPECT_FALSE(Form1Probe::ensureLoggedIn(*w));
    EXPECT_EQ(Form1Probe::lbl(*w)->text(), QStringLiteral("登录失败！密码错误"));
    // The guard enables the buttons again when the login left them disabled.
    EXPECT_EQ(enabledActionButtons(*w.form), 15);

    // The same window then succeeds with the right password, so an earlier refusal does not block
    // the next attempt.
    child<QLineEdit>(*w, "txtPassword")->setText(QStringLiteral("admin"));
    Form1Probe::context(*w).setFalse();
    EXPECT_TRUE(Form1Probe::ensureLoggedIn(*w));
}

// A device that takes the login but still reports the session as logged out: the operation
// ends there, and the label says so instead of nothing.
TEST(Login, ALoginTheDeviceDoesNotKeepIsToldAsLoggedOut) {
    auto sim = startSim();
    auto w = makeWindow(*sim);
    // The fault is set on the state path only, with State -1 as the answer, so the login request
    // itself is still handled by the simulated device.
    sim::Fault loggedOut;
    loggedOut.customBody = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><response><State>-1</State>"
                           "<username></username><password_type>4</password_type></response>";
    sim->setFault(login::kStatePath, loggedOut);
    child<QLineEdit>(*w, "txtPassword")->setText(QStringLiteral("admin"));
    // Cleared first, so the text checked below must come from this click.
    Form1Probe::lbl(*w)->clear();
    click(*w, "cmdShowSignal");
    // Exactly one login is sent, with no second try after the state query, and the signal request
    // the button stands for is never made.
    EXPECT_EQ(countOf(sim->requests(), "POST", login::kLoginPath), 1);
    EXPECT_EQ(countOf(sim->requests(), "GET", api::kSignalPath), 0);
    EXPECT_EQ(Form1Probe::lbl(*w)->text(), QStringLiteral("未登录！"));
    EXPECT_EQ(enabledActionButtons(*w.form), 15);
}

TEST(Login, UnreachableDevice) {
    auto sim = startSim();
    auto w = makeWindow(*sim);
    // Nothing is expected to listen on port 1, so requests fail without an answer. The simulated
    // device keeps running; only the window's base address is moved away from it.
    const QString closedPort = QStringLiteral("http://127.0.0.1:1");
    w->setDeviceBaseUrl(closedPort);
    click(*w, "cmdLogin");
    // The outcome equals the one judge() gives for an empty answer: the general message, with the
    // buttons enabled.
    EXPECT_EQ(Form1Probe::lbl(*w)->text(), QStringLiteral("登录失败！登录入口选择错误或当前网络中没有Brelin设备！"));
    EXPECT_EQ(enabledActionButtons(*w.form), 15);
    // A state query that gets no answer is shown as logged out, not as a separate error.
    click(*w, "cmdLoginState");
    EXPECT_EQ(Form1Probe::lbl(*w)->text(), QStringLiteral("未登录！"));
}

TEST(Login, StateAndLogout) {
    auto sim = startSim();
    auto w = makeWindow(*sim);
    // Asking before the login pins the logged-out text, so the change after the login is known to
    // come from it.
    click(*w, "cmdLoginState");
    EXPECT_EQ(Form1Probe::lbl(*w)->text(), QStringLiteral("未登录！"));
    click(*w, "cmdLogin");
    click(*w, "cmdLoginState");
    EXPECT_EQ(Form1Probe::lbl(*w)->text(), QStringLiteral("已登录！"));

    QPushButton *logOut = child<QPushButton>(*w, "cmdLogOut");
    // Disabling the other action buttons first means that the count of 15 below can only come from
    // the logout enabling them. The logout button stays enabled so that it can be clicked.
    for (auto *b : actionButtons(*w))
        if (b != logOut) b->setEnabled(false);
    click(logOut);   // enables the buttons although it never disabled them
    EXPECT_EQ(Form1Probe::lbl(*w)->text(), QStringLiteral("操作已成功！"));
    EXPECT_EQ(enabledActionButtons(*w.form), 15);
    EXPECT_FALSE(loggedIn(*sim));
}
