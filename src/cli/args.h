#pragma once
// The command line of brelin-cli: global options, the commands with their own options and
// arguments, and the help texts. Pure: no device, no output.
#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

namespace cli {

struct OptionSpec {
    const char *name;    // without "--"
    const char *value;   // the value's name in the help; nullptr for a flag
    const char *help;    // source text of the context "BrelinCli" (cli/text.h)
    bool repeatable = false;   // may be given more than once (all values kept, in order)
};

struct CommandSpec {
    const char *name;
    const char *arguments;   // synopsis of the arguments after the options ("" for none)
    const char *summary;     // one line            } source texts of the context "BrelinCli"
    const char *details;     // further paragraphs  } (cli/text.h); details "" for none
    std::vector<OptionSpec> options;
    int minArguments, maxArguments;
};

const std::vector<CommandSpec> &commands();
const CommandSpec *findCommand(const QString &name);
// The commands that read several devices, each given as --device NAME=URL.
bool readsManyDevices(const CommandSpec &command);

struct Arguments {
    // Global options (accepted before and after the command).
    QString device;                 // as given; empty: not given
    QStringList devices;            // every --device given, in order (serve and mqtt: NAME=URL)
    int timeoutMs = 0;              // --timeout; 0: not given
    bool json = false;
    bool passwordStdin = false;
    QString loginMethod;            // "new" (default) or "old"
    QString language;               // --language: "zh" or "en"; empty: not given (the program
                                    // sets the language up before it parses, language.h)
    bool help = false;
    bool version = false;
    // The command, its options ("" for a flag) and its arguments.
    const CommandSpec *command = nullptr;
    QMap<QString, QString> options;              // a repeatable option: its last value
    QMap<QString, QStringList> repeated;         // a repeatable option: every value, in order
    QStringList positionals;
};

// Parses the arguments after the program name. false on wrong usage, with the cause in
// `error` (one line).
bool parseArguments(const QStringList &arguments, Arguments *out, QString *error);

QString generalHelp();
QString commandHelp(const CommandSpec &command);

} // namespace cli
