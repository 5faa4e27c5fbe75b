#pragma once
// Running brelin-cli's commands in-process against the simulated device.
#include "cli/cli.h"
#include "sim/simdevice.h"
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace cli_test {

struct Given {
    std::optional<QString> env = QStringLiteral("admin");   // BRELIN_PASSWORD
    std::optional<QString> stdinPassword;                   // what --password-stdin reads
    std::optional<QString> keyring;                         // the window's stored password
    QString device;                                         // BRELIN_DEVICE (empty: unset)
    QStringList stdinLines;                                  // standard input
    bool terminal = false;                                   // standard input is a terminal
};

struct Result {
    int status = -1;
    QString out, err;
    int passwordReads = 0, keyringReads = 0;
    QJsonObject json() const;   // stdout parsed as one JSON object (fails the test otherwise)
};

// Runs `brelin-cli --device <sim> args...` as a fresh process would: the device forgets this
// client's session first.
Result runCli(sim::Device &sim, const QStringList &args, const Given &setup = {});
// Without --device added.
Result runCliRaw(const QStringList &args, const Given &setup = {});

} // namespace cli_test
