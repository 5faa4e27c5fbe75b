// brelin-cli's languages, through the real program: its own messages in Chinese for a Chinese
// locale or --language zh, in English (the source texts) for C, POSIX, English and the rest;
// what a script reads (JSON, readouts, exit statuses) the same in every language.
#include "language/language.h"
#include "support/fixtures.h"
#include "support/testing.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTcpServer>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Ran {
    int exit = -1;
    QByteArray out, err;
};

// The program with only the locale variables given (the rest of the environment as the
// test's, without a session bus or display: the keyring stays out of reach).
Ran run(const QStringList &locale, const QStringList &args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG", "DBUS_SESSION_BUS_ADDRESS", "DISPLAY",
                             "WAYLAND_DISPLAY", "BRELIN_DEVICE"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("BRELIN_PASSWORD"), QStringLiteral("admin"));
    for (const QString &assignment : locale)
        env.insert(assignment.section(u'=', 0, 0), assignment.section(u'=', 1));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(BRELIN_CLI_EXE), args);
    p.closeWriteChannel();   // no terminal: reboot asks for --yes
    Ran r;
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << "brelin-cli did not end: " << args.join(u' ').toStdString();
        return r;
    }
    r.exit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// The tool's rule beside the window's: Chinese for a Chinese locale, English for C and POSIX
// (the window's too), English for a language without a translation.
TEST(CliLanguage, ChosenFromTheDesktopsUiLanguages) {
    struct Case { QStringList ui; const char *tool, *window; };
    const QStringList translated{"zh"};
    const Case cases[] = {
        {{"zh-CN", "zh-Hans-CN", "zh"}, "zh", "zh"},
        {{"zh-TW", "zh-Hant-TW"}, "zh", "zh"},
        {{"C"}, "en", "en"},
        {{"POSIX"}, "en", "en"},
        {{"en-US", "en"}, "en", "en"},
        {{"de-DE", "de"}, "en", "en"},
        {{"fr", "fr-FR", "zh-CN", "zh"}, "zh", "zh"},   // LANGUAGE=fr:zh_CN
        {{}, "en", "en"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ui.join(u',').toStdString());
        EXPECT_EQ(language::choose(c.ui, translated, language::tool()), QString::fromLatin1(c.tool));
        EXPECT_EQ(language::choose(c.ui, {"en"}, language::window()), QString::fromLatin1(c.window));
    }
}

quint16 closedPort() {
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    return probe.serverPort();
}

// The window itself in a C locale asks for its English translation: a copy of the program
// without its translations beside it says that it has none and stays in Chinese, which it
// never says when it shows its Chinese source texts.
TEST(CliLanguage, TheWindowInACLocaleAsksForEnglish) {
    QTemporaryDir dir;
    const QString exe = dir.path() + QStringLiteral("/brelin-monitor");
    ASSERT_TRUE(QFile::copy(QStringLiteral(BRELIN_MONITOR_EXE), exe));
    QFile::setPermissions(exe, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString runtime = dir.path() + QStringLiteral("/run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QStringList locales[] = {{"LANG=C.UTF-8"}, {"LANG=POSIX"}, {"LANGUAGE=zh_CN", "LC_ALL=C"}};
    for (const QStringList &locale : locales) {
        SCOPED_TRACE(locale.join(u' ').toStdString());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG", "DBUS_SESSION_BUS_ADDRESS", "DISPLAY",
                                 "WAYLAND_DISPLAY"})
            env.remove(QLatin1String(name));
        for (const QString &a : locale) env.insert(a.section(u'=', 0, 0), a.section(u'=', 1));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("HOME"), dir.path());
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(exe, {QStringLiteral("--device"), QStringLiteral("http://127.0.0.1:%1").arg(closedPort())});
        ASSERT_TRUE(p.waitForStarted());
        QByteArray err;
        QElapsedTimer t;
        t.start();
        while (!err.contains("no translation brelin_en.qm") && t.elapsed() < 20000 && p.state() == QProcess::Running) {
            p.waitForReadyRead(100);
            err += p.readAllStandardError();
        }
        p.kill();
        p.waitForFinished();
        EXPECT_TRUE(err.contains("no translation brelin_en.qm")) << err.constData();
    }
}

// The locale of messages as the programs read it at their start: C or POSIX gives English in
// both, whatever LANGUAGE says; --language wins. (Other locales go by the desktop's UI
// languages, which the process took at its start: the programs' runs below cover them.)
TEST(CliLanguage, CAndPosixGiveEnglishInBothPrograms) {
    struct Case {
        QStringList locale;
        const char *requested;
        const char *lang;
    };
    const Case cases[] = {
        {{"LANG=C"}, "", "en"},
        {{"LANG=POSIX"}, "", "en"},
        {{"LANG=C.UTF-8"}, "", "en"},
        {{}, "", "en"},                                   // nothing set counts as C
        {{"LANGUAGE=zh_CN", "LANG=C.UTF-8"}, "", "en"},
        {{"LC_ALL=C", "LANG=zh_CN.UTF-8"}, "", "en"},
        {{"LC_MESSAGES=POSIX", "LANG=zh_CN.UTF-8"}, "", "en"},
        {{"LANG=C.UTF-8"}, "zh", "zh"},
    };
    const QByteArray names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    QList<QPair<QByteArray, QByteArray>> saved;
    for (const QByteArray &n : names) saved.append({n, qgetenv(n.constData())});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale.join(u' ').toStdString());
        for (const QByteArray &n : names) qunsetenv(n.constData());
        for (const QString &a : c.locale) qputenv(a.section(u'=', 0, 0).toUtf8().constData(), a.section(u'=', 1).toUtf8());
        EXPECT_TRUE(language::messagesLocaleIsC() || QLatin1String(c.requested) == QLatin1String("zh"));
        for (const language::Catalogue *catalogue : {&language::window(), &language::tool()})
            EXPECT_EQ(language::pick(QLatin1String(c.requested), {"en", "zh"}, *catalogue), QLatin1String(c.lang))
                << catalogue->name.toStdString();
    }
    for (const auto &[n, v] : saved)
        if (v.isNull()) qunsetenv(n.constData());
        else qputenv(n.constData(), v);
}


struct Environment {
    const char *name;
    QStringList locale;
    QStringList options;   // before the command: --language
    bool chinese;
};

const std::vector<Environment> &environments() {
    static const std::vector<Environment> all = {
        {"LANG=zh_CN.UTF-8", {"LANG=zh_CN.UTF-8"}, {}, true},
        {"LANG=zh_TW.UTF-8", {"LANG=zh_TW.UTF-8"}, {}, true},
        {"LANGUAGE=zh_CN:en, LANG=en_US.UTF-8", {"LANGUAGE=zh_CN:en", "LANG=en_US.UTF-8"}, {}, true},
        {"LANG=C", {"LANG=C"}, {}, false},
        {"LANG=POSIX", {"LANG=POSIX"}, {}, false},
        {"LANG=C.UTF-8", {"LANG=C.UTF-8"}, {}, false},
        {"no locale at all", {}, {}, false},
        // C wins over LANGUAGE, and LC_ALL over LANG, as in the C library's own messages.
        {"LANGUAGE=zh_CN, LANG=C", {"LANGUAGE=zh_CN", "LANG=C"}, {}, false},
        {"LC_ALL=C, LANG=zh_CN.UTF-8", {"LC_ALL=C", "LANG=zh_CN.UTF-8"}, {}, false},
        {"LANG=en_US.UTF-8", {"LANG=en_US.UTF-8"}, {}, false},
        {"LANG=de_DE.UTF-8 (no German)", {"LANG=de_DE.UTF-8"}, {}, false},
        {"LANG=C, --language zh", {"LANG=C"}, {"--language", "zh"}, true},
        {"LANG=en_US.UTF-8, --language=zh", {"LANG=en_US.UTF-8"}, {"--language=zh"}, true},
        {"LANG=zh_CN.UTF-8, --language en", {"LANG=zh_CN.UTF-8"}, {"--language", "en"}, false},
    };
    return all;
}

// Usage errors, the help, a refusal and a device that does not answer: each in the language
// of its environment, with the same exit status.
TEST(CliLanguage, MessagesFollowTheLocaleAndTheOption) {
    const auto sim = startSim();
    const QString silent = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
    for (const Environment &e : environments()) {
        SCOPED_TRACE(e.name);
        const bool zh = e.chinese;

        Ran r = run(e.locale, e.options + QStringList{"frob"});
        EXPECT_EQ(r.exit, 2);
        EXPECT_EQ(r.err, zh ? QByteArray("brelin-cli: 未知命令 'frob'\n请尝试 'brelin-cli --help'。\n")
                            : QByteArray("brelin-cli: unknown command 'frob'\nTry 'brelin-cli --help'.\n"));

        r = run(e.locale, e.options + QStringList{"--help"});
        EXPECT_EQ(r.exit, 0);
        const QList<QByteArray> lines = r.out.split('\n');
        ASSERT_GE(lines.size(), 6);
        EXPECT_EQ(lines[0], zh ? QByteArray("用法：brelin-cli [--device URL] [--json] [--password-stdin] COMMAND "
                                            "[OPTIONS] [ARGUMENTS]")
                               : QByteArray("Usage: brelin-cli [--device URL] [--json] [--password-stdin] COMMAND "
                                            "[OPTIONS] [ARGUMENTS]"));
        EXPECT_EQ(lines[2], zh ? QByteArray("在 shell 中使用 Brelin 设备：读数、锁频、网络注册、设备控制和原始控制台，")
                               : QByteArray("The Brelin device from a shell: readouts, band lock, network registration, "
                                            "device"));
        EXPECT_TRUE(lines.contains(zh ? QByteArray("命令：") : QByteArray("Commands:")));
        EXPECT_TRUE(r.out.contains(zh ? QByteArray("  --language LANG       消息的语言：zh 或 en")
                                      : QByteArray("  --language LANG       the language of the messages: zh or en")))
            << r.out.constData();

        r = run(e.locale, e.options + QStringList{"--device", sim->baseUrl(), "reboot"});
        EXPECT_EQ(r.exit, 2);
        EXPECT_EQ(r.err, zh ? QByteArray("brelin-cli: reboot 需要确认：没有可以询问的终端，请加 --yes\n")
                            : QByteArray("brelin-cli: reboot needs confirmation: no terminal to ask on, pass --yes\n"));
        EXPECT_TRUE(r.out.isEmpty());

        r = run(e.locale, e.options + QStringList{"--device", silent, "--timeout", "2000", "status"});
        EXPECT_EQ(r.exit, 1);
        EXPECT_TRUE(r.err.startsWith(zh ? ("brelin-cli: " + silent.toUtf8() + " 没有应答（")
                                        : ("brelin-cli: no answer from " + silent.toUtf8() + " (")))
            << r.err.constData();

        r = run(e.locale, e.options + QStringList{"--language", "fr", "status"});
        EXPECT_EQ(r.exit, 2);
        EXPECT_TRUE(r.err.startsWith(zh && e.options.isEmpty()
                                         ? QByteArray("brelin-cli: --language 必须是 zh 或 en，而不是 'fr'\n")
                                         : QByteArray("brelin-cli: --language ")))
            << r.err.constData();
    }
}

// The tool's own verdicts (the message table it shares with the window: a request's verdict,
// the login's outcomes, the device's error codes, a network's state) in its language, English
// with English punctuation and no Chinese; --json's message in English in every language.
TEST(CliLanguage, TheToolsOwnVerdictsInItsLanguage) {
    sim::Options o;
    o.scanMs = 100;
    const auto sim = startSim(o);
    const QString device = sim->baseUrl();
    const struct {
        const char *name;
        QStringList environment, args;
        QByteArray english, chinese;   // in stdout and stderr together
    } cases[] = {
        {"a confirmed lock", {}, {"lock", "--mode", "lte"}, "Done!\n", "操作已成功！\n"},
        {"a wrong password", {"BRELIN_PASSWORD=wrong"}, {"signal"}, "Login failed! Wrong password",
         "登录失败！密码错误"},
        {"a device's error code", {}, {"post", "/api/test/none", "<a/>"},
         "Failed! The firmware does not support this, or the API is not valid! (error 100002)",
         "操作失败！固件不支持该功能或API无效！（错误 100002）"},
        {"the networks in reach", {}, {"networks"}, "10: CHINA MOBILE 4G (available)", "10：CHINA MOBILE 4G（可用）"},
        {"the lock's help", {}, {"lock", "--help"}, "the window's \"Lock band\" button", "窗口的“锁频”"},
        {"a survey of a band the device does not offer", {}, {"survey", "--bands", "3,28"},
         "the device does not offer LTE band 28 (it offers: 1, 3, 7, 8, 20); nothing was changed",
         "设备不提供 LTE 频段 28（它提供：1, 3, 7, 8, 20）；未做任何更改"},
    };
    const struct {
        QStringList locale, options;
        bool chinese;
    } environments[] = {
        {{"LANG=C.UTF-8"}, {}, false},
        {{"LANG=en_US.UTF-8"}, {}, false},
        {{"LANG=zh_CN.UTF-8"}, {}, true},
        {{"LANG=C.UTF-8"}, {"--language", "zh"}, true},
    };
    // Chinese characters and the full-width punctuation of Chinese texts.
    const QRegularExpression chinese(QStringLiteral("[\\x{3000}-\\x{303f}\\x{4e00}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
    for (const auto &e : environments) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in " + e.locale.join(u' ').toStdString() + e.options.join(u' ').toStdString());
            const Ran r = run(e.locale + c.environment, e.options + QStringList{"--device", device} + c.args);
            const QByteArray all = r.out + r.err;
            EXPECT_TRUE(all.contains(e.chinese ? c.chinese : c.english)) << all.constData();
            if (!e.chinese) {
                EXPECT_FALSE(QString::fromUtf8(all).contains(chinese)) << all.constData();
            }
        }
        const Ran json = run(e.locale, e.options + QStringList{"--device", device, "--json", "lock", "--mode", "auto"});
        EXPECT_EQ(json.out, QByteArray("{\"message\":\"Done!\",\"ok\":true}\n")) << json.err.constData();
    }
}

// brelin-cli on a terminal (a pseudo-terminal): `locale` its environment. Each step waits for
// `prompt` in what the program wrote, then types `answer`; returns all it wrote and its exit
// status.
struct Dialogue {
    QByteArray written;
    int exit = -1;
};
Dialogue onTerminal(const QByteArray &locale, const QStringList &args,
                    const std::vector<std::pair<QByteArray, QByteArray>> &steps) {
    std::vector<QByteArray> argv8{QByteArray(BRELIN_CLI_EXE)};
    for (const QString &a : args) argv8.push_back(a.toUtf8());
    std::vector<char *> argv;
    for (QByteArray &a : argv8) argv.push_back(a.data());
    argv.push_back(nullptr);
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG", "DBUS_SESSION_BUS_ADDRESS", "DISPLAY",
                                 "WAYLAND_DISPLAY", "BRELIN_PASSWORD"})
            ::unsetenv(name);
        ::setenv("LANG", locale.constData(), 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    Dialogue d;
    if (pid < 0) {
        ADD_FAILURE() << "forkpty failed";
        return d;
    }
    // Reads until `until` has been written (or the program ends), serving the test's events.
    auto readUntil = [&](const QByteArray &until) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 20000 && (until.isEmpty() || !d.written.contains(until))) {
            QCoreApplication::processEvents();
            pollfd fd{master, POLLIN, 0};
            if (::poll(&fd, 1, 50) <= 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0) return;   // the program has ended (EIO)
            d.written.append(buffer, n);
        }
    };
    for (const auto &[prompt, answer] : steps) {
        readUntil(prompt);
        EXPECT_TRUE(d.written.contains(prompt)) << d.written.constData();
        [[maybe_unused]] const ssize_t n = ::write(master, answer.constData(), size_t(answer.size()));
    }
    // The program's end, within a minute: one that waits for ever (for an answer the terminal
    // dropped, say) fails the test rather than holding the whole run until its time-out.
    int status = 0;
    QElapsedTimer t;
    t.start();
    pid_t ended = 0;
    while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0 && t.elapsed() < 60000) readUntil(QByteArray());
    if (ended == 0) {
        ADD_FAILURE() << "brelin-cli did not end within 60 s: " << d.written.constData();
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    ::close(master);
    d.exit = ended == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return d;
}

// The questions a terminal gets, the password prompt and a device control's confirmation, in
// the language of the locale; the answers "y" and "yes" stay what they are.
TEST(CliLanguage, TerminalPromptsFollowTheLocale) {
    const auto sim = startSim();
    const QByteArray base = sim->baseUrl().toUtf8();
    struct Case { const char *locale, *password, *question, *refused; };
    for (const Case &c : {Case{"zh_CN.UTF-8", "密码：", "重启位于 %1 的设备？ [y/N] ", "brelin-cli: 未确认；什么也没有发送"},
                          Case{"C", "Password: ", "Restart the device at %1? [y/N] ",
                               "brelin-cli: not confirmed; nothing sent"}}) {
        SCOPED_TRACE(c.locale);
        const QByteArray question = QByteArray(c.question).replace("%1", base);
        Dialogue d = onTerminal(c.locale, {"--device", sim->baseUrl(), "reboot"}, {{question, "n\n"}});
        EXPECT_EQ(d.exit, 1);
        EXPECT_TRUE(d.written.contains(c.refused)) << d.written.constData();

        d = onTerminal(c.locale, {"--device", sim->baseUrl(), "--json", "--password-stdin", "status"},
                       {{c.password, "admin\n"}});
        EXPECT_EQ(d.exit, 0) << d.written.constData();
        EXPECT_TRUE(d.written.contains("\"network_type\"")) << d.written.constData();
        EXPECT_FALSE(d.written.contains("admin")) << "the password is not echoed";
    }
}

// What scripts read is never translated: --json output, the readouts' text and the raw
// console's answer are the same bytes in every language, and so are the exit statuses.
TEST(CliLanguage, ScriptOutputIsTheSameInEveryLanguage) {
    sim::Options o;
    o.drift = false;
    const auto sim = startSim(o);
    const QList<QStringList> commands = {
        {"--json", "signal"}, {"--json", "status"}, {"--json", "info"}, {"--json", "bands"},
        {"--json", "get", "/api/device/signal"}, {"--json", "data", "on"},
        {"signal"}, {"status"}, {"info"}, {"bands"}, {"get", "/api/monitoring/status"},
    };
    for (const QStringList &command : commands) {
        SCOPED_TRACE(command.join(u' ').toStdString());
        const QStringList args = QStringList{"--device", sim->baseUrl()} + command;
        const Ran english = run({"LANG=C"}, args);
        ASSERT_EQ(english.exit, 0) << english.err.constData();
        ASSERT_FALSE(english.out.isEmpty());
        for (const Environment &e : environments()) {
            SCOPED_TRACE(e.name);
            const Ran r = run(e.locale, e.options + args);
            EXPECT_EQ(r.exit, english.exit);
            EXPECT_EQ(r.out, english.out);
        }
    }
}

} // namespace
