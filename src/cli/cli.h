#pragma once
// brelin-cli as a library function: the program's main and the tests run the same code.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace cli {

// Exit statuses.
enum Status : int {
    kOk = 0,        // done
    kFailed = 1,    // the device refused or did not answer (its message on stderr)
    kUsage = 2,     // wrong usage
};

// Where the tool reads and writes. Every write is complete (and flushed) when it returns.
struct Io {
    std::function<void(const QByteArray &)> out;      // standard output
    std::function<void(const QByteArray &)> err;      // standard error
    // A line of standard input without its line end; nothing at the end of the input.
    std::function<std::optional<QByteArray>()> readLine;
    // The password line of --password-stdin (on a terminal: asked for without echo).
    std::function<std::optional<QByteArray>()> readPassword;
    bool stdinIsTerminal = false;
    // An environment variable, nothing when unset.
    std::function<std::optional<QString>(const char *name)> env;
    // The password the window keeps in the desktop keyring; nothing when there is none (or the
    // keyring cannot be used: then `problem` says why).
    std::function<std::optional<QString>(QString *problem)> storedPassword;
    // The password kept in the keyring for the device at this base URL (serve, mqtt).
    std::function<std::optional<QString>(const QString &base, QString *problem)> storedDevicePassword;
    // Removes an environment variable once read (a password stays out of what the tool starts).
    std::function<void(const char *name)> unsetEnv;
};

// Runs one command line (the arguments after the program name) and returns its exit status.
// Needs a QCoreApplication; talks only to the --device given (the default device otherwise).
int run(const QStringList &arguments, const Io &io);

// Asks a running `watch` to end after its current reading (SIGINT, SIGTERM). Safe to call
// from the application's thread at any time; the next run starts afresh.
void requestStop();
// A watch is in its loop of readings. Safe to call from a signal handler.
bool watching();
// A request of the running command is waiting for the device.
bool waitingForDevice();
// Ends the running command now: the waiting requests and every later one end as no answer,
// which the command passes over silently, with status 0 (SIGINT, SIGTERM while waiting).
void endWaits();

} // namespace cli
