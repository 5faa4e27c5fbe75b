#pragma once
// brelin-cli survey: the band survey from a shell (bands/survey.h does the work), and the
// journal note every other command gives for its device.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <functional>

namespace cli::survey {

// What the command takes from the tool's common code.
struct Access {
    QString base;                                    // the device's base URL
    bool json = false;
    QMap<QString, QString> options;                  // the command's options ("" for a flag)
    std::function<void(const QByteArray &)> out, err;
    // The login guard; false with the exit status (a refused login 1, no password 2), the
    // reason already told on stderr.
    std::function<bool(int *status)> loggedIn;
};

int run(const Access &access);

// SIGINT or SIGTERM while a survey runs: it stops trying bands, restores, and the tool exits
// with 128 + the signal's number once the restore is confirmed.
bool running();
void stop(int signal);

// "a band survey of ... did not finish ..." when a journal for the device exists, else empty.
QString journalNote(const QString &base);

} // namespace cli::survey
