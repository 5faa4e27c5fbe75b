// brelin-cli's commands in-process against the simulated device: output in text and JSON,
// the lock against the window's lock, exit statuses, passwords, the raw console, watch.
#include "api/http.h"
#include "bands/lock_request.h"
#include "control/search.h"
#include "cli_support.h"
#include "support/fixtures.h"
#include "support/testing.h"
#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRadioButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>
#include <gtest/gtest.h>

using namespace cli_test;
using testing_support::bodyOf;
using testing_support::countOf;

namespace cli_test {

// The checks are EXPECTs, so an object always comes back, empty after a parse error. Exactly one
// line break is allowed, which rules out indented JSON and a second line. The output of watch has
// one object per reading, so its test splits the lines itself.
QJsonObject Result::json() const {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(out.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << out.toStdString();
    EXPECT_TRUE(doc.isObject()) << out.toStdString();
    EXPECT_EQ(out.count(u'\n'), 1) << "one object on one line";
    return doc.object();
}

// Stands in for the process around cli::run: each callback of Io serves one input from Given or
// collects one output into the Result. The lambdas hold references to locals, so they are valid
// only until this function returns.
Result runCliRaw(const QStringList &args, const Given &setup) {
    Result r;
    std::deque<QByteArray> lines;
    for (const QString &l : setup.stdinLines) lines.push_back(l.toUtf8());
    cli::Io io;
    io.out = [&](const QByteArray &b) { r.out += QString::fromUtf8(b); };
    io.err = [&](const QByteArray &b) { r.err += QString::fromUtf8(b); };
    // Hands out the lines in order and then nothing, which is how the end of the input looks to
    // the command.
    io.readLine = [&]() -> std::optional<QByteArray> {
        if (lines.empty()) return std::nullopt;
        QByteArray l = lines.front();
        lines.pop_front();
        return l;
    };
    io.readPassword = [&]() -> std::optional<QByteArray> {
        // Counted before the answer is known, so an attempt that finds no password still shows:
        // PasswordSources expects one read for standard input without a line.
        ++r.passwordReads;
        if (!setup.stdinPassword) return std::nullopt;
        return setup.stdinPassword->toUtf8();
    };
    io.stdinIsTerminal = setup.terminal;
    // The run sees two variables at most, so the tester's own environment has no influence. An
    // empty string in setup.env is passed on as set but empty, which differs from nullopt; an
    // empty device counts as unset.
    io.env = [&](const char *name) -> std::optional<QString> {
        if (qstrcmp(name, "BRELIN_PASSWORD") == 0) return setup.env;
        if (qstrcmp(name, "BRELIN_DEVICE") == 0 && !setup.device.isEmpty()) return setup.device;
        return std::nullopt;
    };
    // The count lets a test prove that the keyring was left alone when another source gave the
    // password. The problem text is filled in just when there is no stored password, and the
    // caller must pass a valid pointer for it.
    io.storedPassword = [&](QString *problem) -> std::optional<QString> {
        ++r.keyringReads;
        if (!setup.keyring) *problem = QStringLiteral("no keyring in this test");
        return setup.keyring;
    };
    r.status = cli::run(args, io);
    return r;
}

Result runCli(sim::Device &sim, const QStringList &args, const Given &setup) {
    sim.expireSessions();
    // The option stands in front because args starts with the command or with further global
    // options such as --json. Arguments with a --device of their own go through runCliRaw.
    return runCliRaw(QStringList{QStringLiteral("--device"), sim.baseUrl()} + args, setup);
}

} // namespace cli_test

namespace {

// Takes the options by value and turns drift off whatever they say, so exact readings such as -95
// dBm can be expected again and again.
std::unique_ptr<sim::Device> quietSim(sim::Options o = {}) {
    o.drift = false;
    return startSim(o);
}

// The bodies come in the order they were sent, so size() counts the lock and unlock requests and
// last() is the latest one.
QStringList netModePosts(const sim::Device &sim) {
    QStringList out;
    for (const sim::LoggedRequest &r : sim.requests())
        if (r.method == "POST" && r.path == QLatin1String("/api/net/net-mode")) out << QString::fromUtf8(r.body);
    return out;
}

} // namespace

// Every readout in text and in JSON, on each technology of the simulated device.
TEST(Cli, ReadoutsInTextAndJson) {
    struct Case {
        sim::Profile profile;
        const char *command;
        QList<QPair<const char *, QJsonValue>> json;   // key, value
        QStringList text;                              // lines the text holds
    };
    // QJsonObject::value gives Undefined for a missing key, so null in a row means the key is
    // there without a value, and Undefined means the key must be absent.
    const QJsonValue null = QJsonValue::Null;
    // Some values are derived. Band 3 starts at channel 1200 and 1805 MHz, so channel 1650 lies at
    // 1805 + 0.1 × 450 = 1850 MHz. A rate of 1572864 bytes is 1.5 × 1048576, shown as 1.5MB/s, and
    // 90125 seconds are 86400 + 3600 + 120 + 5, shown as 1d 1:2:5.
    const QList<Case> cases = {
        {sim::Profile::Lte, "signal",
         {{"technology", "4G"}, {"rsrp_dbm", -95}, {"rsrq_db", -10.5}, {"sinr_db", 12}, {"rssi_dbm", -64.5},
          {"channel", 1650}, {"channel_kind", "earfcn"}, {"dl_freq_mhz", 1850}, {"pci", 337}, {"band", "B3"}, {"plmn", "46001"},
          {"rscp_dbm", null}, {"neighbours", QJsonArray{120, 87, 301}}},
         {"RSRP           -95dBm", "DL Freq        1850.0MHz", "ECellID        107187/196"}},
        {sim::Profile::Umts, "signal", {{"technology", "3G"}, {"rsrp_dbm", null}, {"sinr_db", null}}, {"RSCP"}},
        {sim::Profile::Gsm, "signal", {{"technology", "2G"}, {"rsrq_db", null}, {"ecio_db", null}, {"channel_kind", "arfcn"}},
         {"LAC"}},
        {sim::Profile::Lte, "status",
         {{"operator", "中国联通"}, {"network_type", "4G"}, {"mobile_data", true}, {"battery_percent", 80},
          {"charging", false}, {"dns_primary", "10.53.0.1"}},
         {"Operator       中国联通", "Mobile data    on", "Battery        80%"}},
        {sim::Profile::Lte, "traffic",
         {{"dl_rate_bytes_per_s", 1572864}, {"ul_rate_bytes_per_s", 131072}, {"total_connect_time_s", 90125}},
         {"DL Rate     1.5MB/s", "Total Time  1d 1:2:5"}},
        // The known elements by stable keys (present, null when empty or left out), the others
        // under "raw" by their own names.
        {sim::Profile::Lte, "info",
         {{"device_name", "BRL-X600"}, {"imei", "861234051234567"}, {"msisdn", null}, {"wan_ipv6_address", null},
          {"DeviceName", QJsonValue::Undefined}, {"raw", QJsonObject{}}},
         {"DeviceName       BRL-X600"}},
        {sim::Profile::Lte, "bands",
         {{"lte_band_mask", "800C5"}, {"lte_list_unavailable", false}}, {"  * 20 B20 800 DD", "  *  8 egsm900    E-GSM 900"}},
    };
    // A device of its own for each case, since the profile is one of the options it is started
    // with.
    for (const Case &c : cases) {
        sim::Options o;
        o.profile = c.profile;
        const auto sim = quietSim(o);
        const QString what = QStringLiteral("%1 on profile %2").arg(QLatin1String(c.command)).arg(int(c.profile));

        const Result text = runCli(*sim, {QLatin1String(c.command)});
        EXPECT_EQ(text.status, 0) << what.toStdString() << text.err.toStdString();
        // A successful readout keeps standard error empty, so scripts may treat text there as
        // trouble.
        EXPECT_TRUE(text.err.isEmpty()) << text.err.toStdString();
        for (const QString &line : c.text)
            EXPECT_TRUE(text.out.contains(line))
                << what.toStdString() << ": " << line.toStdString() << "\n" << text.out.toStdString();

        // Same device and same standing values as the text run above, so both forms describe one
        // state.
        const Result json = runCli(*sim, {QStringLiteral("--json"), QLatin1String(c.command)});
        EXPECT_EQ(json.status, 0) << what.toStdString();
        const QJsonObject o2 = json.json();
        for (const auto &[key, value] : c.json)
            EXPECT_EQ(o2.value(QLatin1String(key)), value) << what.toStdString() << ": " << key;
    }
}

// The lock sends what the window's lock sends for the same choice; the device ends in it.
TEST(Cli, LockSendsTheWindowsBody) {
    // In lte and band, nullopt leaves the boxes as the device's answer set them, while an empty
    // list unticks each one that is enabled. The command line makes the same difference between a
    // missing option and "none".
    struct Case {
        QStringList args;
        int option;                 // the window's choice
        std::optional<QList<int>> lte, band;   // boxes ticked (nothing: as the read left them)
        sim::BandSet bands = sim::BandSet::Standard;
    };
    // The LTE boxes count from zero, so bands 3, 7 and 20 are boxes 2, 6 and 19. In the other
    // group the numbers are places in the band table, and two names can cover three boxes, as
    // gsm900 with dcs1800 does. The rows also mix upper case, a leading B and plain indexes to
    // show that these spellings are accepted.
    const QList<Case> cases = {
        {{"--mode", "lte", "--lte", "3,7,20"}, 3, QList<int>{2, 6, 19}, std::nullopt},
        {{"--mode", "LTE->3G", "--lte", "B1,B3", "--band", "umts-b1"}, 6, QList<int>{0, 2}, QList<int>{22}},
        {{"--mode", "3g-2g", "--lte", "none", "--band", "gsm900,dcs1800"}, 4, QList<int>{}, QList<int>{7, 8, 9}},
        {{"--mode", "auto", "--band", "8"}, 0, std::nullopt, QList<int>{8}},
        {{"--mode", "lte", "--lte", "3,20"}, 3, QList<int>{2, 19}, std::nullopt, sim::BandSet::AllLte},
    };
    for (const Case &c : cases) {
        sim::Options o;
        o.bands = c.bands;
        const std::string what = c.args.join(u' ').toStdString();

        // The window and the tool each get their own device with equal options, so the lock made
        // by one cannot change what the other reads before it builds its request.
        const auto windowSim = quietSim(o);
        {
            TestWindow w = makeWindow(*windowSim);
            // The device's bands are read first, because the boxes are enabled and ticked from
            // that answer and the tick step below skips a disabled box.
            click(*w, "cmdShowHardwareBand");
            click(*w, indexed("Option1", c.option));
            // Every enabled box of the kind to the state the case gives, clicked as needed.
            auto tick = [&w](const char *kind, int count, const QList<int> &on) {
                // A click toggles, so a box is clicked only when its state differs from the wanted
                // one. Missing and disabled boxes are passed over, as a user could not click them
                // either.
                for (int i = 0; i < count; ++i) {
                    auto *box = w->findChild<QCheckBox *>(indexed(kind, i));
                    if (box && box->isEnabled() && box->isChecked() != on.contains(i)) click(box);
                }
            };
            if (c.lte) tick("chkLTE", bands::kLteCount, *c.lte);
            if (c.band) tick("chkBand", bands::kBandCount, *c.band);
            click(*w, "cmdLockBand");
        }
        const auto cliSim = quietSim(o);
        const Result r = runCli(*cliSim, QStringList{QStringLiteral("lock")} + c.args);
        EXPECT_EQ(r.status, 0) << what << r.err.toStdString();
        EXPECT_EQ(r.out, QStringLiteral("操作已成功！\n"));
        const QStringList window = netModePosts(*windowSim), cli = netModePosts(*cliSim);
        // Exactly one request from the window; the comparison of the whole lists then also proves
        // that the tool sent one and no more.
        ASSERT_EQ(window.size(), 1) << what;
        EXPECT_EQ(cli, window) << what;
        EXPECT_EQ(cliSim->netMode(), windowSim->netMode()) << what;
    }

    // What the README shows.
    const auto sim = quietSim();
    ASSERT_EQ(runCli(*sim, {"--json", "lock", "--mode", "lte", "--lte", "3,7,20"}).status, 0);
    EXPECT_EQ(sim->netMode(), QStringLiteral("03"));
    // Band n is bit n − 1 of the hexadecimal mask: bands 3, 7 and 20 are bits 2, 6 and 19, so 4 +
    // 40 + 80000 gives 80044.
    EXPECT_EQ(sim->lteBand(), QStringLiteral("80044"));
    // Reads the lock back from the device, so the name comes from the stored mode and not from the
    // command just given.
    const Result bands = runCli(*sim, {"--json", "bands"});
    EXPECT_EQ(bands.json().value(QStringLiteral("network_mode")).toObject().value(QStringLiteral("name")),
              QJsonValue("lte"));
    ASSERT_EQ(runCli(*sim, {"unlock"}).status, 0);
    // The list also holds the body of the lock above, hence last().
    EXPECT_EQ(netModePosts(*sim).last(), bands::ReleaseBody());
    EXPECT_EQ(sim->netMode(), QStringLiteral("00"));
}

// 0 done, 1 refused or no answer (the cause on stderr), 2 wrong usage: one line each.
TEST(Cli, ExitStatuses) {
    const auto sim = quietSim();
    quint16 closedPort = 0;
    {
        // The system picks a free port and the probe gives it up at the end of the block, so the
        // address below has no listener.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    const QString closed = QStringLiteral("http://127.0.0.1:%1").arg(closedPort);
    // A row with withDevice false brings its own --device and is run without the simulator's
    // address. A null err marks a run that must succeed.
    struct Case {
        QStringList args;
        int status;
        const char *err;        // the start of stderr's first line (after "brelin-cli: ")
        bool withDevice = true;
        Given setup = {};
    };
    Given wrong;
    wrong.env = QStringLiteral("wrong");
    Given none;
    none.env = std::nullopt;
    // LTE band 99 is no band at all, while band 2 exists but is not offered by this device; both
    // count as wrong usage. A refusal by the device, a failed login and a missing answer are
    // status 1. The reboot row fails because standard input is no terminal by default, so there is
    // nobody to ask.
    const QList<Case> cases = {
        {{"frobnicate"}, 2, "unknown command"},
        {{"lock", "--mode", "lte", "--lte", "99"}, 2, "--lte: '99' is no LTE band"},
        {{"lock", "--lte", "3"}, 2, "lock needs --mode"},
        {{"lock", "--mode", "1x"}, 2, "the device does not support the mode 1x"},
        {{"lock", "--mode", "lte", "--lte", "2"}, 2, "the device does not offer LTE band 2"},
        {{"lock", "--mode", "lte", "--band", "pcs1900"}, 2, "the device does not offer the band 'pcs1900'"},
        {{"data", "maybe"}, 2, "data needs on or off"},
        {{"watch", "--interval", "0"}, 2, "--interval must be"},
        {{"get", "api/device/signal"}, 2, "the path must begin"},
        {{"register"}, 2, "register needs an INDEX or --auto"},
        {{"--device", "ftp://127.0.0.1", "signal"}, 2, "--device: ", false},
        {{"--device", "http://127.0.0.1:1/x", "signal"}, 2, "--device: ", false},
        {{"--device", "http://admin:pw@127.0.0.1", "signal"}, 2, "--device: ", false},
        {{"signal"}, 2, "no administrator password", true, none},
        {{"reboot"}, 2, "reboot needs confirmation: no terminal", true},
        {{"signal"}, 1, "login failed: 登录失败！密码错误", true, wrong},
        {{"--device", closed, "signal"}, 1, "no answer from http://127.0.0.1:", false},
        {{"--device", closed, "--json", "lock", "--mode", "lte"}, 1, "no answer from", false},
        {{"get", "/api/nothing/here"}, 1, "the device refused GET /api/nothing/here: error 100002: "
                                          "操作失败！固件不支持该功能或API无效！"},
        {{"post", "/api/dialup/mobile-dataswitch", "<dataswitch>7</dataswitch>"}, 1,
         "the device refused POST /api/dialup/mobile-dataswitch: 操作失败！提交的参数错误！ (error 100006)"},
        {{"get", "--no-login", "/api/device/signal"}, 1, "the device refused GET /api/device/signal: error 125002"},
        {{"signal", "--help"}, 0, nullptr},
        {{"help", "lock"}, 0, nullptr},
        {{"--version"}, 0, nullptr},
    };
    for (const Case &c : cases) {
        const std::string what = c.args.join(u' ').toStdString();
        // The request checks at the end of the loop are about this case alone.
        sim->clearLog();
        const Result r = c.withDevice ? runCli(*sim, c.args, c.setup) : runCliRaw(c.args, c.setup);
        EXPECT_EQ(r.status, c.status) << what << "\n" << r.err.toStdString();
        if (c.err) {
            // The prefix is compared from the very start of the text, so a message printed before
            // it would fail the case.
            EXPECT_TRUE(r.err.startsWith(QStringLiteral("brelin-cli: ") + QString::fromUtf8(c.err)))
                << what << "\n" << r.err.toStdString();
            // Each run speaks on one stream: the error text with nothing on standard output, or
            // the result with nothing on standard error.
            EXPECT_TRUE(r.out.isEmpty()) << what << r.out.toStdString();
        } else {
            EXPECT_TRUE(r.err.isEmpty()) << what << r.err.toStdString();
            EXPECT_FALSE(r.out.isEmpty()) << what;
        }
        // A lock is left out because its mode and bands are compared with what the device offers,
        // which takes requests. The signal row is left out too: its arguments are right and just
        // the password is missing.
        if (c.status == 2 && c.withDevice && c.args.first() != QLatin1String("lock") &&
            c.args.first() != QLatin1String("signal")) {
            EXPECT_TRUE(sim->requests().isEmpty()) << what << ": usage errors need no device";
        }
        // None of these rows may restart the device or change its bands, however far the command
        // got before it failed.
        EXPECT_EQ(countOf(sim->requests(), "POST", QStringLiteral("/api/device/control")), 0) << what;
        EXPECT_EQ(countOf(sim->requests(), "POST", QStringLiteral("/api/net/net-mode")), 0) << what;
    }
    const Result help = runCli(*sim, {"lock", "--help"});
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: brelin-cli [global options] lock [OPTIONS]")));
    EXPECT_TRUE(help.out.contains(QStringLiteral("--lte LIST")));
}

// An answer whose HTTP status is not 2xx is a refusal for the command line: exit 1 with the
// status on stderr, whatever the body holds (`get` still prints it). An optional document
// answered so reads "N/A", as a refused one does.
TEST(Cli, HttpErrorStatusIsARefusal) {
    const auto sim = quietSim();
    // A fault is written as the path, a colon and what happens there: a status such as 500, a
    // redirect, which answers with 302, or an error code inside an answer.
    struct Case {
        const char *fault;
        QStringList args;
        int status;
        const char *err;      // the start of stderr (after "brelin-cli: "); nullptr: empty
        const char *out;      // part of stdout; nullptr: empty
    };
    // Of the failing commands only get shows what came back, and only for an HTTP error: there the
    // page is printed and the status is still 1. For an error code in the answer it prints
    // nothing. A failure while logging in is reported as a failed login, with the request that
    // caused it.
    const QList<Case> cases = {
        {"/api/device/signal:500", {"signal"}, 1, "the device refused GET /api/device/signal: HTTP 500", nullptr},
        {"/api/device/signal:redirect", {"signal"}, 1, "the device refused GET /api/device/signal: HTTP 302", nullptr},
        {"/api/device/signal:500", {"--json", "signal"}, 1, "the device refused GET /api/device/signal: HTTP 500", nullptr},
        {"/api/monitoring/traffic-statistics:500", {"traffic"}, 1,
         "the device refused GET /api/monitoring/traffic-statistics: HTTP 500", nullptr},
        {"/api/net/net-mode-list:500", {"bands"}, 1, "the device refused GET /api/net/net-mode-list: HTTP 500", nullptr},
        {"/api/device/signal:500", {"get", "/api/device/signal"}, 1,
         "the device refused GET /api/device/signal: HTTP 500", "500 Internal Server Error"},
        {"/api/device/signal:redirect", {"--json", "get", "/api/device/signal"}, 1,
         "the device refused GET /api/device/signal: HTTP 302", "The document has moved"},
        {"/api/dialup/mobile-dataswitch:500", {"data", "on"}, 1,
         "the device refused POST /api/dialup/mobile-dataswitch: HTTP 500", nullptr},
        {"/api/dialup/mobile-dataswitch:500", {"post", "/api/dialup/mobile-dataswitch", "<dataswitch>1</dataswitch>"}, 1,
         "the device refused POST /api/dialup/mobile-dataswitch: HTTP 500", nullptr},
        {"/api/user/state-login:500", {"signal"}, 1,
         "login failed: the device refused GET /api/user/state-login: HTTP 500", nullptr},
        // An optional document (the device's name) answered with an error status reads "N/A".
        {"/api/device/information:500", {"signal"}, 0, nullptr, "RSRP"},
        {"/api/device/signal:error=100002", {"get", "/api/device/signal"}, 1,
         "the device refused GET /api/device/signal: error 100002", nullptr},
    };
    for (const Case &c : cases) {
        const std::string what = std::string(c.fault) + " " + c.args.join(u' ').toStdString();
        // Faults stay set until cleared, so one left over from the previous row could fail this
        // command at another path and hide the effect under test.
        sim->clearFaults();
        // Without this a mistyped fault would leave the device healthy, and the row would fail
        // with a misleading message.
        ASSERT_TRUE(sim->applyFaultSpec(QString::fromLatin1(c.fault))) << what;
        const Result r = runCli(*sim, c.args);
        EXPECT_EQ(r.status, c.status) << what << "\n" << r.err.toStdString();
        if (c.err)
            EXPECT_TRUE(r.err.startsWith(QStringLiteral("brelin-cli: ") + QString::fromUtf8(c.err))) << what << "\n" << r.err.toStdString();
        else
            EXPECT_TRUE(r.err.isEmpty()) << what << "\n" << r.err.toStdString();
        if (c.out)
            EXPECT_TRUE(r.out.contains(QString::fromUtf8(c.out))) << what << "\n" << r.out.toStdString();
        else
            EXPECT_TRUE(r.out.isEmpty()) << what << "\n" << r.out.toStdString();
    }
    sim->clearFaults();
}

// --password-stdin, then BRELIN_PASSWORD, then the keyring: the first given wins, and the
// keyring is asked only when nothing else gives one.
TEST(Cli, PasswordSources) {
    sim::Options o;
    // A source that trimmed its text would therefore fail to log in, so each successful row also
    // shows that the password arrived unchanged.
    o.adminPassword = QStringLiteral("  s3cret  ");   // blanks are part of it
    const auto sim = quietSim(o);
    struct Case {
        const char *name;
        std::optional<QString> stdinPassword, env, keyring;
        bool passwordStdin;
        int status, keyringReads;
    };
    // The wrong password stands in the sources of lower rank, so a row succeeds only if the higher
    // one was really used.
    const QString right = QStringLiteral("  s3cret  "), bad = QStringLiteral("admin");
    // A source that was chosen is final. A wrong password on standard input ends in status 1
    // though the other two hold the right one, and standard input without a line ends in status 2
    // without falling back. QString() here is an environment variable that is set but empty.
    for (const Case &c : std::initializer_list<Case>{
             {"stdin", right, std::nullopt, std::nullopt, true, 0, 0},
             {"stdin wins over the environment", right, bad, bad, true, 0, 0},
             {"the environment", std::nullopt, right, std::nullopt, false, 0, 0},
             {"the environment wins over the keyring", std::nullopt, right, bad, false, 0, 0},
             {"an empty environment variable counts as unset", std::nullopt, QString(), right, false, 0, 1},
             {"the keyring", std::nullopt, std::nullopt, right, false, 0, 1},
             {"stdin given, wrong", bad, right, right, true, 1, 0},
             {"stdin without a line", std::nullopt, right, right, true, 2, 0}}) {
        Given s;
        s.stdinPassword = c.stdinPassword;
        s.env = c.env;
        s.keyring = c.keyring;
        QStringList args{QStringLiteral("--json"), QStringLiteral("traffic")};
        // It is a global option, so it goes in front of the command.
        if (c.passwordStdin) args.prepend(QStringLiteral("--password-stdin"));
        const Result r = runCli(*sim, args, s);
        EXPECT_EQ(r.status, c.status) << c.name << " " << r.err.toStdString();
        EXPECT_EQ(r.keyringReads, c.keyringReads) << c.name;
        EXPECT_EQ(r.passwordReads, c.passwordStdin ? 1 : 0) << c.name;
        // Neither a login failure nor a usage error may repeat the password in its text.
        EXPECT_FALSE(r.err.contains(QStringLiteral("s3cret"))) << c.name;
    }
}

// Device text is data: control characters of an answer never reach the terminal as they are,
// and JSON keeps the text exactly.
TEST(Cli, HostileDeviceText) {
    const auto sim = quietSim();
    // The literal is split before 31m because a hexadecimal escape in C++ takes all the
    // hexadecimal digits that follow, so \x9b31 would be one number. The bytes c2 9b are U+009B in
    // UTF-8, a single character that terminals may take as the start of a control sequence.
    const QByteArray hostile = "\x1b]0;owned\x07\x1b[2J\xc2\x9b" "31m";
    sim->setElement(QStringLiteral("/api/device/signal"), "plmn", hostile);
    // Printed as it is, the line break would put a made-up signal row into the readout.
    sim->setElement(QStringLiteral("/api/device/information"), "DeviceName", "X\r\nRSRP  -44dBm");
    const Result text = runCli(*sim, {"signal"});
    ASSERT_EQ(text.status, 0) << text.err.toStdString();
    // The category takes in both control ranges, below U+0020 and from U+007F to U+009F. The line
    // break is the one exception, as the readout itself needs it.
    for (const QChar ch : text.out)
        EXPECT_TRUE(ch == u'\n' || (ch.category() != QChar::Other_Control)) << int(ch.unicode());
    // Each control character becomes \x and two hexadecimal digits, while the printable rest
    // stays: U+009B followed by 31m is shown as \x9b31m.
    EXPECT_TRUE(text.out.contains(QStringLiteral("PLMN           \\x1b]0;owned\\x07\\x1b[2J\\x9b31m\n"))) << text.out.toStdString();
    const Result info = runCli(*sim, {"info"});
    EXPECT_TRUE(info.out.contains(QStringLiteral("DeviceName       X\\x0d\\x0aRSRP  -44dBm\n"))) << info.out.toStdString();

    // JSON has escapes of its own for control characters, so after parsing the text must equal
    // what the device sent.
    const Result json = runCli(*sim, {"--json", "signal"});
    EXPECT_EQ(json.json().value(QStringLiteral("plmn")).toString(), QString::fromUtf8(hostile));
    // The raw answer is escaped as well, with its line breaks kept, so the XML remains readable.
    const Result raw = runCli(*sim, {"get", "/api/device/signal"});
    EXPECT_TRUE(raw.out.contains(QStringLiteral("<plmn>\\x1b]0;owned"))) << raw.out.toStdString();
    EXPECT_TRUE(raw.out.contains(QStringLiteral("</plmn>\n<"))) << "the answer's lines stay lines";
}

TEST(Cli, RawConsoleAndDeviceControl) {
    sim::Options o;
    const auto sim = quietSim(o);
    sim->setRestartMs(200);
    // The tool puts this in front of the body it is given and closes it with </request>, so the
    // user types just the inner elements.
    const QString prolog = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><request>");

    const Result get = runCli(*sim, {"--json", "get", "/api/device /signal"});   // blanks go, as in the window
    ASSERT_EQ(get.status, 0) << get.err.toStdString();
    EXPECT_EQ(get.json().value(QStringLiteral("path")).toString(), QStringLiteral("/api/device/signal"));
    EXPECT_TRUE(get.json().value(QStringLiteral("answer")).toString().contains(QStringLiteral("<rsrp>-95dBm</rsrp>")));

    sim->clearLog();
    Given body;
    // The lines of standard input are joined by a line break, so the empty second line shows up as
    // the single line break before </request> in the expected body.
    body.stdinLines = {QStringLiteral("<dataswitch>0</dataswitch>"), QStringLiteral("")};
    const Result post = runCli(*sim, {"post", "/api/dialup/mobile-dataswitch", "-"}, body);
    EXPECT_EQ(post.status, 0) << post.err.toStdString();
    EXPECT_EQ(post.out, QStringLiteral("操作已成功！\n"));
    EXPECT_EQ(bodyOf(sim->requests(), QStringLiteral("/api/dialup/mobile-dataswitch")),
              prolog + QStringLiteral("<dataswitch>0</dataswitch>\n</request>"));
    EXPECT_FALSE(sim->dataSwitch());

    // Cleared so that the body looked up below belongs to this command and not to the post before
    // it.
    sim->clearLog();
    EXPECT_EQ(runCli(*sim, {"data", "on"}).status, 0);
    EXPECT_TRUE(sim->dataSwitch());
    EXPECT_EQ(bodyOf(sim->requests(), QStringLiteral("/api/dialup/mobile-dataswitch")),
              prolog + QStringLiteral("<dataswitch>1</dataswitch></request>"));

    // Restart and switch-off: asked on a terminal; "no" sends nothing.
    struct Case { QStringList args; Given setup; int status; int control; };
    // Both are marked as terminals, so the command asks; the first line of standard input is the
    // answer.
    Given yes, no;
    yes.terminal = no.terminal = true;
    yes.stdinLines = {QStringLiteral("y")};
    no.stdinLines = {QStringLiteral("n")};
    // A "no" sends nothing and gives status 1, so a script can tell it from a restart that took
    // place. With --yes no question is asked, which is the way to run it without a terminal.
    for (const Case &c : std::initializer_list<Case>{{{"reboot"}, no, 1, 0},
                                                     {{"reboot"}, yes, 0, 1},
                                                     {{"shutdown"}, no, 1, 0},
                                                     {{"reboot", "--yes"}, {}, 0, 1}}) {
        QTest::qWait(300);   // a restart keeps the device silent 200 ms
        sim->clearLog();
        const Result r = runCli(*sim, c.args, c.setup);
        EXPECT_EQ(r.status, c.status) << c.args.join(u' ').toStdString() << r.err.toStdString();
        EXPECT_EQ(countOf(sim->requests(), "POST", QStringLiteral("/api/device/control")), c.control);
        if (c.setup.terminal) {
            // The question goes to standard error, which leaves standard output to the result.
            EXPECT_TRUE(r.err.contains(QStringLiteral("? [y/N] ")));
        }
    }
    // The log was cleared before each case, so this is the body of the last one, the reboot with
    // --yes.
    EXPECT_EQ(bodyOf(sim->requests(), QStringLiteral("/api/device/control")),
              prolog + QStringLiteral("<Control>1</Control></request>"));
}

// The search lists what the window's input box lists; a registration takes the entry whose
// index is exactly the one given and sends the window's body.
TEST(Cli, NetworksAndRegistration) {
    const auto sim = quietSim();
    // A short search time, since most commands in this test start a search of their own.
    sim->setScanMs(50);
    const QString plmnList = QStringLiteral("/api/net/plmn-list"), reg = QStringLiteral("/api/net/register");

    const Result text = runCli(*sim, {"networks"});
    ASSERT_EQ(text.status, 0) << text.err.toStdString();
    // The list keeps the order of the device's answer, not the order of the indexes: 10 comes
    // before 0 and 1. The index is therefore a name for the entry and not its place in the output.
    EXPECT_TRUE(text.out.startsWith(QStringLiteral("10：CHINA MOBILE 4G（可用）\n0：CHINA UNICOM 4G\n1：CHINA UNICOM 3G（可用）\n")))
        << text.out.toStdString();
    EXPECT_TRUE(text.err.startsWith(QStringLiteral("brelin-cli: searching the networks in reach")));
    EXPECT_EQ(countOf(sim->requests(), "GET", plmnList), 1);
    const QJsonArray networks = runCli(*sim, {"--json", "networks"}).json().value(QStringLiteral("networks")).toArray();
    ASSERT_EQ(networks.size(), 6);
    // Whole objects are compared, so an extra or a missing key fails as well. The device's own
    // codes stay as text next to the values derived from them.
    EXPECT_EQ(networks[0].toObject(), (QJsonObject{{"index", 10}, {"name", "CHINA MOBILE"}, {"numeric", "46000"},
                                                   {"rat", "7"}, {"technology", "4G"}, {"state", "1"}, {"available", true}}));
    // A network whose technology is not known gets null, so the key is present in its object too.
    EXPECT_EQ(networks[5].toObject().value(QStringLiteral("technology")), QJsonValue(QJsonValue::Null));

    // With posted false the command must stop before it sends a registration, and sent is not
    // looked at.
    struct Case {
        QStringList args;
        int status;
        std::optional<control::ChosenNetwork> sent;   // nothing: the automatic body
        bool posted = true;
    };
    // Index 1 and index 10 both exist in the list, so a match on the beginning of the number would
    // pick the wrong network. Index 99 is missing from it, which is wrong usage, while index 2 is
    // in the list and is refused by the device itself.
    for (const Case &c : std::initializer_list<Case>{
             {{"register", "1"}, 0, control::ChosenNetwork{"46001", "2"}},
             {{"register", "10"}, 0, control::ChosenNetwork{"46000", "7"}},
             {{"register", "99"}, 2, std::nullopt, false},
             {{"register", "2"}, 1, control::ChosenNetwork{"46011", "7"}},   // forbidden: the device refuses
             {{"register", "--auto"}, 0, std::nullopt}}) {
        sim->clearLog();
        const Result r = runCli(*sim, c.args);
        EXPECT_EQ(r.status, c.status) << c.args.join(u' ').toStdString() << r.err.toStdString();
        // An index means something only within a fresh search, so a manual registration searches
        // once before it sends. The automatic one needs no list and goes out directly.
        EXPECT_EQ(countOf(sim->requests(), "GET", plmnList), c.args.contains(QStringLiteral("--auto")) ? 0 : 1);
        if (!c.posted) {
            EXPECT_EQ(countOf(sim->requests(), "POST", reg), 0);
            continue;
        }
        EXPECT_EQ(bodyOf(sim->requests(), reg), c.sent ? control::ManualRegisterBody(*c.sent) : control::AutoRegisterBody());
        // After a refusal the device keeps its earlier registration, so the state is compared for
        // successful rows alone. An empty value means automatic selection.
        if (c.status == 0) {
            EXPECT_EQ(sim->registeredPlmn(), c.sent ? c.sent->numeric : QString());
        }
    }
    EXPECT_EQ(sim->registeredPlmn(), QString());
}

// watch: one line or JSON object per reading, the window's CSV rows, and a stop between
// readings ends it with 0.
TEST(Cli, Watch) {
    const auto sim = quietSim();
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("log.csv"));

    // The run ends by itself after three readings; the interval is in seconds, here a tenth.
    const Result json = runCli(*sim, {"--json", "watch", "--interval", "0.1", "--count", "3", "--csv", csv});
    ASSERT_EQ(json.status, 0) << json.err.toStdString();
    const QStringList lines = json.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    // Each line must be a complete JSON object, so a reader can handle one reading as soon as its
    // line arrives.
    for (const QString &l : lines) {
        const QJsonObject o = QJsonDocument::fromJson(l.toUtf8()).object();
        EXPECT_EQ(o.value(QStringLiteral("rsrp_dbm")), QJsonValue(-95));
        EXPECT_EQ(o.value(QStringLiteral("dl_rate_bytes_per_s")), QJsonValue(1572864));
        EXPECT_TRUE(QDateTime::fromString(o.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs).isValid());
    }
    // The second run gets the same file, to show that it appends and does not write a second
    // header: 1 header + 3 rows + 1 row makes 5.
    const Result more = runCli(*sim, {"watch", "--interval", "0.1", "--count", "1", "--csv", csv});
    ASSERT_EQ(more.status, 0);
    EXPECT_TRUE(more.out.contains(QStringLiteral("  4G  PLMN 46001  Band B3  EARFCN 1650  PCI 337")));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The CSV rows end with a carriage return and a line feed, and the last one does too, so the
    // empty piece behind it is skipped.
    const QStringList rows = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 5) << "one header, then a row per reading, appended";
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("Time,Technology,PLMN,Band,EARFCN,PCI,Cell ID,RSRP (dBm)")));
    EXPECT_TRUE(rows[4].contains(QStringLiteral(",4G,46001,B3,1650,337,107187/196,-95,-10.5,12,-64.5,,,1572864,131072,4G")))
        << rows[4].toStdString();

    // A stop while it waits between readings; an expired session is logged in again.
    QTimer::singleShot(350, [] { cli::requestStop(); });
    QTimer::singleShot(150, [&] { sim->expireSessions(); });
    sim->clearLog();
    const Result stopped = runCli(*sim, {"--json", "watch", "--interval", "0.1"});
    EXPECT_EQ(stopped.status, 0) << stopped.err.toStdString();
    EXPECT_TRUE(stopped.err.isEmpty()) << stopped.err.toStdString();
    // One login at the start and one after the session expired; more would mean that it logs in
    // again for each reading.
    EXPECT_EQ(countOf(sim->requests(), "POST", QStringLiteral("/api/user/login")), 2);
    // A lower bound, because the number of readings that fit before the stop depends on the speed
    // of the machine.
    EXPECT_GE(stopped.out.count(u'\n'), 2);
    // The stop takes effect between readings, so the last line is complete.
    EXPECT_TRUE(stopped.out.endsWith(u'\n'));
    for (const QString &l : stopped.out.split(u'\n', Qt::SkipEmptyParts))
        EXPECT_EQ(QJsonDocument::fromJson(l.toUtf8()).object().value(QStringLiteral("rsrp_dbm")), QJsonValue(-95))
            << "no reading of an expired session is written: " << l.toStdString();
}

// What scripts lean on: BRELIN_DEVICE as the default device (--device wins), --timeout for
// every request of the run, -V.
TEST(Cli, DefaultDeviceTimeoutAndVersion) {
    const auto sim = quietSim();
    // runCliRaw does not end the sessions as runCli does, so it is done here to make this run log
    // in by itself.
    sim->expireSessions();
    Given viaEnv;
    viaEnv.device = sim->baseUrl();
    const Result fromEnv = runCliRaw({"--json", "traffic"}, viaEnv);
    EXPECT_EQ(fromEnv.status, 0) << fromEnv.err.toStdString();
    EXPECT_EQ(fromEnv.json().value(QStringLiteral("dl_rate_bytes_per_s")), 1572864);

    Given elsewhere;
    // The run would fail if this address were used, so success shows that the option was
    // preferred.
    elsewhere.device = QStringLiteral("http://127.0.0.1:1");
    EXPECT_EQ(runCli(*sim, {"traffic"}, elsewhere).status, 0) << "--device wins";
    Given bad;
    bad.device = QStringLiteral("ftp://x");
    const Result refused = runCliRaw({"traffic"}, bad);
    EXPECT_EQ(refused.status, 2);
    // The message names the variable and not the option, so the user knows where the bad address
    // came from.
    EXPECT_TRUE(refused.err.startsWith(QStringLiteral("brelin-cli: BRELIN_DEVICE: "))) << refused.err.toStdString();

    sim::Fault slow;
    // Ten times the limit given below, so an answer cannot arrive in time and the command must
    // give up after 300 ms.
    slow.delayMs = 3000;
    sim->setFault(QStringLiteral("/api/monitoring/traffic-statistics"), slow);
    const Result late = runCli(*sim, {"--timeout", "300", "traffic"});
    EXPECT_EQ(late.status, 1);
    EXPECT_TRUE(late.err.contains(QStringLiteral("no answer within 300 ms"))) << late.err.toStdString();
    sim->clearFaults();
    // The time-out is held for the whole process, which these tests share. If the run did not put
    // it back, later requests in the same process would be limited to 300 ms.
    EXPECT_EQ(api::defaultTimeoutMs(), api::kDefaultTimeoutMs) << "the run's time-out ends with it";

    // Neither a device nor its address is given, so the version must be printed without needing
    // one.
    const Result version = runCliRaw({"-V"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.startsWith(QStringLiteral("brelin-cli "))) << version.out.toStdString();
}
