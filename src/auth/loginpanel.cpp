// The login panel: building the password box, the login buttons and the choice of method; the
// login guard and the login buttons' handlers; the Web login in the embedded browser.
#include "auth/loginpanel.h"
#include "api/cookies.h"
#include "api/http.h"
#include "api/paths.h"
#include "api/text.h"
#include "auth/login_request.h"
#include "auth/passwordstore.h"
#include "auth/session.h"
#include "auth/webbrowser.h"
#include "widgets/look.h"
#include "widgets/prompter.h"
#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <utility>

namespace login {

LoginPanel::LoginPanel(DeviceContext &context, QWidget *window, PasswordStore &store)
    : Panel(context, window), store_(store) {
    LoginArea &a = area_;
    a.passwordCaption = makeLabel(window, QStringLiteral("Label4"), tr("Password"), 60, 5040, 780, 300);
    a.passwordBox = place(new QLineEdit(window), QStringLiteral("txtPassword"), 840, 5040, 1320, 300);
    a.passwordBox->setEchoMode(QLineEdit::Password);
    a.passwordBox->setToolTip(tr("Brelin管理员登录密码"));
    a.passwordBox->setAccessibleName(tr("管理员密码"));
    a.passwordCaption->setBuddy(a.passwordBox);
    connect(a.passwordBox, &QLineEdit::textChanged, this, &LoginPanel::passwordChanged);

    static const struct {
        QPushButton *LoginArea::*member;
        const char *name, *caption;
        int left;
        void (LoginPanel::*handler)();
    } buttons[] = {
        {&LoginArea::loginButton, "cmdLogin", QT_TR_NOOP("登录"), 2220, &LoginPanel::logInWithChosenMethod},
        {&LoginArea::logOutButton, "cmdLogOut", QT_TR_NOOP("注销"), 3000, &LoginPanel::logOut},
        {&LoginArea::loginStateButton, "cmdLoginState", QT_TR_NOOP("Login State"), 3780, &LoginPanel::showLoginState},
    };
    for (const auto &b : buttons) {
        const int width = b.member == &LoginArea::loginStateButton ? 1260 : 720;
        QPushButton *button = makeActionButton(QLatin1String(b.name), tr(b.caption),
                                               twipsRect(b.left, 5040, width, 300));
        connect(button, &QPushButton::clicked, this, b.handler);
        a.*b.member = button;
    }

    // Frame2: the login method, read at each login.
    a.methodFrame = place(new QGroupBox(tr("LoginMode"), window), QStringLiteral("Frame2"),
                     3360, 5400, 1740, 1170);
    a.methodGroup = new QButtonGroup(this);
    static const struct { const char *caption, *tooltip; } methods[] = {
        {"Old", QT_TR_NOOP("某些少数设备，例如MX310，需要使用旧方法登录")},
        {"New", QT_TR_NOOP("推荐大部分设备使用该方法登录")},
        {"Web", QT_TR_NOOP("适用于各种老版UI设备登录")}};
    for (int i = 0; i < 3; ++i) {
        a.methods[i] = place(new QRadioButton(QString::fromUtf8(methods[i].caption), a.methodFrame),
                             indexed("Option3", i), 150, 300 + i * 255, 1500, 255);
        a.methods[i]->setToolTip(tr(methods[i].tooltip));
        a.methodGroup->addButton(a.methods[i], i);
    }
    a.methods[LoginArea::kNew]->setChecked(true);

    context.setLoginGuard(this);
}

void LoginPanel::startUp() {
    // A missing or locked keyring is told once, after the window has appeared.
    connect(&store_, &PasswordStore::unavailable, this,
            [this](const QString &reason) { showKeyringNotice(reason); }, Qt::QueuedConnection);

    // The keyring is asked once the window has been painted (its answer takes a while, its
    // first use longer: D-Bus calls that would hold up the window's first frame); a store
    // that answers at once fills the box now.
    if (store_.answersAtOnce()) {
        fillPasswordFromStore();
    } else {
        auto asked = std::make_shared<bool>(false);
        const auto ask = [this, asked] {
            if (std::exchange(*asked, true)) return;
            QTimer::singleShot(0, this, [this] { fillPasswordFromStore(); });
        };
        onEvent(window(), [ask](QEvent *e) {
            if (e->type() == QEvent::Paint) ask();
            return false;
        });
        QTimer::singleShot(2000, this, ask);   // a window that is not shown
    }
    passwordSaveEnabled_ = true;
}

void LoginPanel::fillPasswordFromStore() {
    const std::optional<QString> stored = store_.load();
    // A password typed before the store answered stays as typed.
    if (!stored || !area_.passwordBox->text().isEmpty()) return;
    const bool saving = std::exchange(passwordSaveEnabled_, false);
    area_.passwordBox->setText(*stored);   // unchanged; not saved back
    passwordSaveEnabled_ = saving;
}

void LoginPanel::showKeyringNotice(const QString &reason) {
    if (keyringNoticeShown_) return;
    keyringNoticeShown_ = true;
    QString text = tr("无法使用系统密钥环保存管理员密码，本次运行中输入的密码不会被保存。");
    // The brackets are the language's own: full-width in Chinese, plain in English.
    if (!reason.isEmpty()) text += u'\n' + tr("（%1）").arg(message(reason));
    context().prompter().notice(window(), tr("密码存储"), text);
}

void LoginPanel::passwordChanged() {
    // Only blanks (U+0020) are trimmed for the store; tabs and other spaces are kept.
    if (!passwordSaveEnabled_) return;
    const QString text = area_.passwordBox->text();
    qsizetype from = 0, to = text.size();
    while (from < to && text.at(from) == u' ') ++from;
    while (to > from && text.at(to - 1) == u' ') --to;
    store_.save(text.mid(from, to - from));
}

LoginPanel::TabStops LoginPanel::tabStops() const {
    const LoginArea &a = area_;
    return {{a.passwordBox, a.loginButton, a.logOutButton, a.loginStateButton},
            {a.methods[LoginArea::kOld], a.methods[LoginArea::kNew], a.methods[LoginArea::kWeb]}};
}

// Login, logout and the login state.
bool LoginPanel::isLoggedIn() { return login::IsLoggedIn(context().baseUrl()); }

LoginCheck LoginPanel::loggedInOrLogIn() {
    bool loginRan = false;
    const Guard guard = EnsureLoggedIn(context().baseUrl(), [this, &loginRan] {
        loginRan = true;
        logInWithChosenMethod();
        return lastLoginAnswered_;
    });
    // The state request got no answer: the login is not tried (it would wait out its own
    // time-outs), and no login failed: the label says that the device did not answer.
    if (guard == Guard::NoAnswer && !loginRan) showMessage(context().resultLabel(), kNoAnswerMessage);
    // The device took the login, yet its state still says logged out (its session cookie did
    // not hold, say): the operation ends, and the label says why rather than nothing.
    if (guard == Guard::LoggedOut && loginRan && lastLoginSucceeded_)
        showMessage(context().resultLabel(), kLoggedOutText);
    return guard == Guard::LoggedIn    ? LoginCheck::LoggedIn
           : guard == Guard::LoggedOut ? LoginCheck::Refused
                                       : LoginCheck::NoAnswer;
}

void LoginPanel::showLoginState() {
    showMessage(context().resultLabel(), isLoggedIn() ? kLoggedInText : kLoggedOutText);
}

void LoginPanel::logOut() {
    const Operation operation(context());
    showMessage(context().resultLabel(),
                ApiPost(context().baseUrl() + api::kLogoutPath,
                     RequestProlog + QStringLiteral("<Logout>1</Logout></request>")));
    context().SetTrue();
}

void LoginPanel::logInWithChosenMethod() {
    const Operation operation(context());
    context().setFalse();
    lastLoginAnswered_ = true;   // the Web login's page answers later, in the browser
    lastLoginSucceeded_ = false;
    if (area_.methods[LoginArea::kWeb]->isChecked()) {
        startWebLogin();   // the page is filled when it has loaded; the buttons stay disabled
        return;
    }
    const Method method = area_.methods[LoginArea::kOld]->isChecked() ? Method::Old : Method::New;
    // The password exactly as typed: blanks are part of it.
    const Outcome outcome = LogIn(context().baseUrl(), method, area_.passwordBox->text());
    lastLoginAnswered_ = outcome.answered;
    lastLoginSucceeded_ = outcome.success;
    if (!outcome.message.isEmpty()) showMessage(context().resultLabel(), outcome.message);
    if (outcome.enableButtons) context().SetTrue();
}

// The "Web" login: the device's own home page, loaded in an embedded browser that sits just
// below the visible client area, filled in and submitted when it has loaded.
namespace {
Q_LOGGING_CATEGORY(lcWebLogin, "brelin.weblogin", QtCriticalMsg)
}

void LoginPanel::startWebLogin() {
    if (!webBrowser_) {
        // The browser engine is large: it is loaded and created only when the Web login is
        // first used.
        QString error;
        webBrowser_ = weblogin::createBrowser(window(), QRect(0, px(6600), px(1455), px(4095)), &error);
        if (!webBrowser_) {
            qCWarning(lcWebLogin) << "the embedded browser is not available:" << error;
            // The browser comes in a package of its own, which the user may not have: say
            // which one. Every other login method works without it.
            showMessage(context().resultLabel(), weblogin::missingPluginText());
            context().SetTrue();
            return;
        }
        webView_ = webBrowser_->widget();
        webBrowser_->shareCookies(api::cookieStore().jar());
        webBrowser_->setLoadFinished([this](bool loaded) { webPageLoaded(loaded); });
    }
    // A page that never completes does not keep the buttons disabled for good.
    webBrowser_->setLoadTimeout(api::defaultTimeoutMs());
    webBrowser_->load(QUrl(context().baseUrl() + api::kHomePagePath));
}

// Every completed top-level load in the browser (frames are not reported), whoever started it.
// Its SetTrue runs as an operation of its own: a page that completes while another operation
// runs never unlocks the buttons that operation holds.
void LoginPanel::webPageLoaded(bool loaded) {
    if (!loaded) {
        const Operation operation(context());
        context().SetTrue();
        return;
    }
    using weblogin::PageStep;
    const QList<PageStep> steps{
        {PageStep::Click, QStringLiteral("settings"), {}},
        {PageStep::SetValue, QStringLiteral("username"), QStringLiteral("admin")},
        {PageStep::SetValue, QStringLiteral("password"), area_.passwordBox->text()},   // as typed
        {PageStep::Click, QStringLiteral("pop_login"), {}},
    };
    webBrowser_->runSteps(steps, [this](const QList<bool> &) {
        const Operation operation(context());
        context().SetTrue();
    });
}

} // namespace login
