// The capture fixtures (tests/fixtures/captures): each capture is replayed by the simulated
// device and read as the window's readout functions and brelin-cli's JSON read it; the result
// must be the expected file kept beside it. A new capture from an owner is added by dropping
// NAME.json and NAME.expected.json in; regenerate.sh writes the expected files on purpose.
#include "api/http.h"
#include "api/text.h"
#include "auth/session.h"
#include "cli/readings.h"
#include "cli_support.h"
#include "control/commands.h"
#include "monitor/history.h"
#include "monitor/readouts.h"
#include "sim/replay.h"
#include "support/fixtures.h"
#include "support/testing.h"
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Each capture goes through expectedFor, which starts a simulated device replaying it and reads
// that device twice: with the window's pure functions and with in-process commands. Both results
// form one JSON document. The first test compares it with the stored file, or overwrites that file
// when regenerating; the second searches the raw files of the folder for fixed values.
const QString kFolder = QStringLiteral(BRELIN_CAPTURES_DIR);

// A file that cannot be opened reads as empty, the same as an empty file, so a caller that must
// tell them apart checks for existence first.
QByteArray readFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What a command printed: its JSON, or its exit status and message (the device's address
// written as {device}, so that the file does not depend on the port).
QJsonValue commandResult(sim::Device &device, const char *command) {
    const auto r = cli_test::runCli(device, {QStringLiteral("--json"), QLatin1String(command)});
    // Output that is not a JSON object becomes {} here, since object() returns an empty object for
    // it.
    if (r.status == 0) return QJsonDocument::fromJson(r.out.toUtf8()).object();
    QString err = r.err;
    err.replace(device.baseUrl(), QStringLiteral("{device}"));
    return QJsonObject{{QStringLiteral("exit"), r.status}, {QStringLiteral("stderr"), err}};
}

// Pairs in an array keep the order of the readouts and any repeated field; a JSON object would
// sort its keys and hold each only once.
QJsonArray readoutList(const monitor::Readouts &readouts) {
    QJsonArray out;
    for (const monitor::Readout &r : readouts) out.append(QJsonArray{QLatin1String(monitor::fieldName(r.field)), r.text});
    return out;
}

// Null marks a value that was not reported, which the expected file keeps apart from an empty
// text.
QJsonValue optionalText(const std::optional<QString> &t) { return t ? QJsonValue(*t) : QJsonValue(QJsonValue::Null); }

// The window's readouts of the documents as ApiGet returns them, through its pure functions.
QJsonObject readouts(const QString &base) {
    // The documents below are fetched in this session, so the login has to come first.
    if (!login::IsLoggedIn(base)) login::LogIn(base, login::Method::New, QStringLiteral("admin"));
    auto doc = [&](const char *path) { return ApiGet(base + QLatin1String(path)); };
    cli::SignalAnswers a;
    a.information = doc("/api/device/information");
    a.plmn = doc("/api/net/current-plmn");
    a.status = doc("/api/monitoring/status");
    a.signal = doc("/api/device/signal");
    const QString traffic = doc("/api/monitoring/traffic-statistics");
    const QString dataSwitch = doc("/api/dialup/mobile-dataswitch");
    // ReadSignal needs this model, and technologyOf takes the filled answers, so all four are
    // fetched before the signal is interpreted.
    const api::DeviceModel model = api::DeviceModel::fromInformation(a.information);

    const monitor::OperatorReading op = monitor::ReadOperator(a.plmn);
    const monitor::StatusReading st = monitor::ReadStatus(a.status);
    const std::optional<bool> data = control::DataSwitchState(dataSwitch);
    // A missing battery, icon level or data switch is written as null, never as 0 or false.
    return {
        {QStringLiteral("operator"),
         QJsonObject{{QStringLiteral("lblOpeatorName"), op.name},
                     {QStringLiteral("lblType"), optionalText(op.technology ? std::optional<QString>(monitor::TechnologyName(*op.technology))
                                                                            : std::nullopt)}}},
        {QStringLiteral("status"),
         QJsonObject{{QStringLiteral("battery"), st.batteryReported ? QJsonValue(st.batteryText) : QJsonValue()},
                     {QStringLiteral("charging_shown"), st.charging},
                     {QStringLiteral("signal_icon_level"),
                      st.signalIconLevel ? QJsonValue(int(*st.signalIconLevel)) : QJsonValue()},
                     {QStringLiteral("dns"), QJsonArray{st.dns1, st.dns2}},
                     {QStringLiteral("network_type"), st.networkTypeName},
                     {QStringLiteral("no_service"), st.noService},
                     {QStringLiteral("4g_plus"), st.fourGPlus}}},
        {QStringLiteral("mobile_data"), data ? QJsonValue(*data) : QJsonValue()},
        {QStringLiteral("traffic"), readoutList(monitor::TrafficReadouts(monitor::ReadTraffic(traffic), QStringLiteral("0")))},
        {QStringLiteral("signal"), readoutList(monitor::SignalReadouts(monitor::ReadSignal(a.signal, cli::technologyOf(a), model)))},
    };
}

QByteArray expectedFor(const QString &capture) {
    QString error;
    const auto replay = sim::Replay::fromJson(readFile(capture), &error);
    EXPECT_NE(replay, nullptr) << error.toStdString();
    // EXPECT_NE is used above because ASSERT_ macros cannot return from a function with a result;
    // this line does the leaving.
    if (!replay) return {};
    sim::Options o;
    o.replay = replay;
    const auto device = startSim(o);
    // The address may be one that an earlier device had, and its cookies would belong to a session
    // this device never opened.
    testing_support::forgetCookies(device->baseUrl());
    const QJsonObject window = readouts(device->baseUrl());
    QJsonObject commands;
    for (const char *command : {"signal", "status", "traffic", "info", "bands", "networks"})
        commands.insert(QLatin1String(command), commandResult(*device, command));
    // Keys come out sorted, "cli" before "readouts", so the insertion order does not affect the
    // file.
    return QJsonDocument(QJsonObject{{QStringLiteral("readouts"), window}, {QStringLiteral("cli"), commands}})
        .toJson(QJsonDocument::Indented);
}

} // namespace

TEST(CaptureFixtures, EachCaptureReadsAsExpected) {
    // Being set is enough: an empty value or 0 also switches regeneration on.
    const bool regenerate = qEnvironmentVariableIsSet("BRELIN_REGENERATE_CAPTURES");
    const QDir folder(kFolder);
    QStringList captures = folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    // The pattern above matches the expected files too; left in, they would be replayed as
    // captures.
    captures.removeIf([](const QString &f) { return f.endsWith(QLatin1String(".expected.json")); });
    // Without this check a wrong or empty folder would pass, as the loop would have nothing to
    // compare.
    ASSERT_GE(captures.size(), 4) << "the simulator's profiles at least, in " << kFolder.toStdString();
    for (const QString &name : captures) {
        SCOPED_TRACE(name.toStdString());
        // Dropping the five characters of ".json" turns "a.json" into "a" and then
        // "a.expected.json".
        const QString expectedPath = folder.filePath(name.chopped(5) + QStringLiteral(".expected.json"));
        const QByteArray actual = expectedFor(folder.filePath(name));
        if (regenerate) {
            QFile out(expectedPath);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(actual);
            // A file just written is not compared with itself.
            continue;
        }
        ASSERT_TRUE(QFile::exists(expectedPath))
            << "no expected file beside the capture: run tests/fixtures/captures/regenerate.sh and review it";
        // The comparison is of the whole text, so indentation counts; a mismatch is recorded and
        // the remaining captures still run.
        EXPECT_EQ(readFile(expectedPath).toStdString(), actual.toStdString());
    }
}

// The captures of the simulator in the folder hold none of its private values.
TEST(CaptureFixtures, HoldNoPrivateData) {
    const QDir folder(kFolder);
    // The expected files are deliberately not filtered out here, so a value that reaches only the
    // readouts or a command's output is found as well.
    for (const QString &name : folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        const QByteArray bytes = readFile(folder.filePath(name));
        for (const char *value : {"861234051234567", "460011234567890", "89860112345678901234", "BRL7S21A28001234",
                                  "00:1E:10:5A:3C:21", "10.143.27.86"})
            EXPECT_FALSE(bytes.contains(value)) << name.toStdString() << ": " << value;
    }
}
