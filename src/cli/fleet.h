#pragma once
// Reading several devices at once, for `serve` and `mqtt`: the devices named on the command
// line, their passwords, and one reading of all of them (what the window's periodic refresh
// reads, every device's documents in one batch).
#include "cli/args.h"
#include "cli/cli.h"
#include "cli/output.h"
#include "monitor/readings.h"
#include "api/http.h"
#include "auth/login_request.h"
#include <QElapsedTimer>
#include <QString>
#include <optional>

namespace cli {

// The time-out of each request of serve and mqtt when --timeout is not given: a scrape with a
// silent device stays well within Prometheus's default scrape time-out (10 s).
constexpr int kFleetTimeoutMs = 5000;

// A device name: 1 to 64 of [A-Za-z0-9_-]. It goes into metric labels and topic names as it is.
bool validDeviceName(const QString &name);

// The environment variable holding a device's password: BRELIN_PASSWORD_ and the name with
// every "-" written "_" (a shell cannot set a name with "-").
QString passwordVariable(const QString &name);

// The first line of a password file (without its line end), refused unless the file is a
// regular file of this user that no one else may read or write (mode 0600 or stricter).
std::optional<QString> readPasswordFile(const QString &path, QString *error);

struct FleetDevice {
    QString name;
    QString base;                        // http://HOST[:PORT]
    std::optional<QString> password;     // nothing: none found
    QString passwordFrom;                // where it came from, for messages ("--password-file", ...)
    std::optional<double> allowanceBytes;   // the data allowance the owner set (configuration)
};

// The devices of --device NAME=URL (each name once, also as a password variable) with
// their passwords: --password-file NAME=FILE, else BRELIN_PASSWORD_NAME, else the keyring
// entry for the address. Values of --password-file that name no device are left in
// `otherPasswordFiles` (mqtt: the broker's). false on wrong usage, the cause in `error`.
bool fleetDevices(const Arguments &args, const Io &io, QList<FleetDevice> *out,
                  QStringList *otherPasswordFiles, QString *error);

// One reading of a device.
struct Reading {
    QString name;
    QString base;           // the device's address (http://HOST[:PORT])
    bool up = false;        // the device answered every document (and the login, when asked)
    QString problem;        // !up: why, one line
    Record signal;          // signalRecord
    Record traffic;         // trafficRecord
    Record status;          // statusRecord (battery, mobile data, network type, ...)
    QString operatorName;   // the operator's full name; empty when the device gives none
    QJsonObject info;       // infoJson of the device's information (read once)
    std::optional<bool> mobileData;   // the mobile-data switch; nothing: the device did not say
    monitor::Sample sample;           // the typed reading (answered: up)
    std::optional<double> allowanceBytes;   // the device's FleetDevice::allowanceBytes
};

// Reads all devices at once. Keeps what a device answers once (its information) and its login
// state between readings. Runs in the main thread's event loop.
class FleetReader {
public:
    FleetReader(QList<FleetDevice> devices, login::Method method, int timeoutMs);
    QList<Reading> readAll();
    const QList<FleetDevice> &devices() const { return devices_; }
    // The last reading's problems that changed since the one before (one line each), for a log.
    QStringList changes();
    // A control request to device `i` (path below its address, the whole body), after a login
    // when it is logged out: what the window's control sends. The outcome as postDocument's;
    // a login that fails is Refused with its message.
    api::Result post(qsizetype i, const QString &path, const QString &body);

private:
    // The answers of one reading of a device, by path.
    struct Answers;
    // After a round that answered all a device was asked: a login, the next documents, or
    // the reading made.
    void nextStep(qsizetype i, Answers &a, Reading &r);
    QList<FleetDevice> devices_;
    login::Method method_;
    int timeoutMs_;
    QList<std::optional<QString>> information_;
    // The last mobile-data answer, and the readings since it was asked.
    static constexpr int kDataSwitchEvery = 10;
    QList<std::optional<QString>> dataSwitch_;
    QList<int> sinceDataSwitch_;
    // A device whose login failed is not asked again before this time (of clock_).
    static constexpr qint64 kLoginPauseMs = 10 * 60 * 1000;
    QElapsedTimer clock_;
    QList<qint64> loginPausedUntil_;
    QStringList problems_, reported_;
};

// The readings as one JSON object: what `mqtt` publishes to brelin/NAME/state.
QJsonObject stateJson(const Reading &reading);

// serve and mqtt.
int runFleet(const Arguments &args, const Io &io);
int runServe(const Arguments &args, const Io &io, FleetReader &reader);
int runMqtt(const Arguments &args, const Io &io, FleetReader &reader, const QStringList &brokerPasswordFiles);

} // namespace cli
