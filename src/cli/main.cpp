// brelin-cli: the Brelin device from a shell. The commands live in the brelin_cli library
// (cli.h); this is the program around them: arguments, standard streams, the keyring, and
// SIGINT/SIGTERM, which end a running watch cleanly, and the language of its messages.
#include "api/cookiejar.h"
#include "auth/passwordstore.h"
#include "cli/cli.h"
#include "cli/survey.h"
#include "cli/text.h"
#include "language/language.h"
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void onSignal(int signal) {
    // Outside a watch's loop and a survey the signal ends the program at once, also while it
    // is held in a system call where the event loop cannot run.
    if (!cli::watching() && !cli::survey::running()) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

void write(FILE *stream, const QByteArray &bytes) {
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// One line of standard input without its line end (LF, or CR LF); nothing at the end.
std::optional<QByteArray> readLine() {
    char *line = nullptr;
    size_t capacity = 0;
    const ssize_t n = ::getline(&line, &capacity, stdin);
    if (n < 0) {
        std::free(line);
        return std::nullopt;
    }
    QByteArray out(line, n);
    std::free(line);
    if (out.endsWith('\n')) out.chop(1);
    if (out.endsWith('\r')) out.chop(1);
    return out;
}

// The password line; on a terminal asked for, without echo. The echo goes off (dropping what
// was typed before the question) before the question is shown, so that nothing typed in
// answer to it can be dropped.
std::optional<QByteArray> readPassword() {
    if (!::isatty(STDIN_FILENO)) return readLine();
    termios saved{};
    const bool quiet = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (quiet) {
        termios silent = saved;
        silent.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    write(stderr, BrelinCli::tr("Password: ").toUtf8());
    const std::optional<QByteArray> line = readLine();
    if (quiet) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    write(stderr, "\n");
    return line;
}

std::optional<QString> storedPassword(QString *problem) {
    KeyringPasswordStore store(nullptr, QStringLiteral("brelin-monitor"));
    QObject::connect(&store, &PasswordStore::unavailable, [problem](const QString &reason) { *problem = reason; });
    return store.load();
}

// The keyring entry of one device of serve or mqtt: the entry "admin-password@" and the base
// URL, beside the window's own entry. Bounded like the window's read.
std::optional<QString> storedDevicePassword(const QString &base, QString *problem) {
    auto *job = new QKeychain::ReadPasswordJob(QStringLiteral("brelin-monitor"));   // deletes itself
    job->setKey(QStringLiteral("admin-password@") + base);
    QEventLoop loop;
    bool done = false;
    std::optional<QString> out;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job *j) {
        done = true;
        if (j->error() == QKeychain::NoError) out = static_cast<QKeychain::ReadPasswordJob *>(j)->textData();
        else if (j->error() != QKeychain::EntryNotFound) *problem = j->errorString();
        loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    job->start();
    if (!done) loop.exec();
    if (!done) *problem = BrelinCli::tr("the keyring did not answer");
    return out;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    api::setCookieStoreSource([]() -> api::CookieStore * { return &api::jarStore(); });
    QCoreApplication::setApplicationName(QStringLiteral("brelin-cli"));
    // The messages' language, before anything is said: --language, else the desktop's (C and
    // POSIX: English, the source texts). A --language value that is neither zh nor en is left
    // to the parser, which refuses it in the desktop's language.
    QString lang;
    if (const std::optional<QString> asked = language::optionValue(argc, argv)) lang = language::fromOption(*asked);
    language::setUp(lang, language::tool());

    // SIGINT and SIGTERM end the program as usual, except in a watch's loop of readings and in
    // a band survey: there they reach the event loop through a socket pair. A band survey stops
    // and puts the device back before it ends; a watch waiting between readings ends after it;
    // a watch waiting for the device ends at once: its requests are cancelled and it returns
    // with status 0 (every line and CSV row already written out in full).
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) {
        std::perror("brelin-cli: socketpair");
        return 1;
    }
    QSocketNotifier notifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [] {
        char byte = 0;
        if (::read(g_signalPipe[0], &byte, 1) != 1) return;
        const int signal = byte;
        if (cli::survey::running()) {   // it restores the device first, then ends
            cli::survey::stop(signal);
            return;
        }
        if (!cli::watching()) {
            std::signal(signal, SIG_DFL);
            std::raise(signal);
            return;
        }
        if (cli::waitingForDevice()) {
            cli::endWaits();
            return;
        }
        cli::requestStop();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);

    cli::Io io;
    io.out = [](const QByteArray &b) { write(stdout, b); };
    io.err = [](const QByteArray &b) { write(stderr, b); };
    io.readLine = readLine;
    io.readPassword = readPassword;
    io.stdinIsTerminal = ::isatty(STDIN_FILENO) == 1;
    io.env = [](const char *name) -> std::optional<QString> {
        if (!qEnvironmentVariableIsSet(name)) return std::nullopt;
        return qEnvironmentVariable(name);
    };
    io.storedPassword = storedPassword;
    io.storedDevicePassword = storedDevicePassword;
    io.unsetEnv = [](const char *name) { qunsetenv(name); };
    return cli::run(app.arguments().mid(1), io);
}
