#pragma once
// The configuration file of serve and mqtt: one file for both, so that a service needs no
// arguments. Qt's INI format (QSettings), documented in docs/HOME-AUTOMATION.md:
//
//   # Every key is optional; an argument given on the command line wins. Comments are
//   # lines of their own beginning with "#" or ";".
//   timeout = 5000
//   listen = 127.0.0.1:9898
//   broker = mqtt://127.0.0.1:1883
//   username = brelin
//   broker-password-file = ~/.config/brelin-monitor/broker.password
//   interval = 30
//   allow-control = false
//   (also cafile, discovery-prefix, serial-number)
//
//   [device.home]
//   url = http://192.168.8.1
//   password-file = ~/.config/brelin-monitor/home.password
//   allowance = 50GB
//
// Paths may begin with "~/" (the home folder); relative ones are taken from the file's folder.
// The file holds no password: the passwords stay in their own files (mode 0600).
#include "cli/args.h"
#include <QString>
#include <optional>

namespace cli {

// The file read when --config is not given: $XDG_CONFIG_HOME/brelin-monitor/fleet.conf, else
// ~/.config/brelin-monitor/fleet.conf. `env` gives an environment variable (nothing: unset).
QString defaultFleetConfigPath(const std::function<std::optional<QString>(const char *)> &env);

// A data allowance: a number of bytes, with an optional unit (k, M, G, T: powers of 1000;
// KiB, MiB, GiB, TiB: of 1024; "B" or "bytes" may follow). Nothing when it is none.
std::optional<double> parseAllowance(const QString &text);

struct FleetConfig {
    bool found = false;   // a file was read
    QString path;
};

// Reads the configuration file into `args`: what the command line gave stays, the file adds
// what it left out (the devices only when no --device was given). `path` empty: the default
// file, if there is one. false on a file that cannot be used, the cause in `error`.
// `allowances` gets each device's allowance by name.
bool applyFleetConfig(const QString &path, const QString &home, Arguments *args,
                      QMap<QString, double> *allowances, FleetConfig *out, QString *error);

} // namespace cli
