// The notifications and the tray on a real desktop (with-desktop.sh): a real notification daemon
// on the test's private session bus, a real XEmbed tray in the test's X server.
#include "notify/notifier.h"
#include "notify/tray.h"
#include <QAction>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <gtest/gtest.h>

using notify::Kind;

namespace {

bool noDaemon() { return qEnvironmentVariableIsSet("BRELIN_TEST_NO_DAEMON"); }

QString dunstctl(const QStringList &args) {
    QProcess p;
    p.start(QStringLiteral("dunstctl"), args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

int displayed() { return dunstctl({QStringLiteral("count"), QStringLiteral("displayed")}).trimmed().toInt(); }

// The summaries in the daemon's history, newest first.
QStringList historySummaries() {
    const QJsonObject doc = QJsonDocument::fromJson(dunstctl({QStringLiteral("history")}).toUtf8()).object();
    QStringList out;
    for (const QJsonValue &n : doc.value(QStringLiteral("data")).toArray().at(0).toArray())
        out << n.toObject().value(QStringLiteral("summary")).toObject().value(QStringLiteral("data")).toString();
    return out;
}

// What the daemon's history gained since `before` entries, newest first.
QStringList historySince(qsizetype before) {
    const QStringList all = historySummaries();
    return all.mid(0, std::max<qsizetype>(0, all.size() - before));
}

// Runs the event loop until `done` or 5 s.
template <class F> bool waitFor(F done) {
    for (int i = 0; i < 250 && !done(); ++i) QTest::qWait(20);
    return done();
}

class Daemon : public ::testing::Test {
protected:
    void SetUp() override {
        if (noDaemon()) GTEST_SKIP() << "no daemon on this bus";
        dunstctl({QStringLiteral("close-all")});
        QTest::qWait(100);
        before = historySummaries().size();
    }
    qsizetype before = 0;
};

} // namespace

TEST_F(Daemon, ArrivesAndReplacesThePreviousOneOfItsKind) {
    notify::DesktopNotifier n;
    n.setIntervalMs(300);
    n.post(Kind::Answering, {QStringLiteral("设备没有应答"), QStringLiteral("since 12:00:00"), true});
    ASSERT_TRUE(waitFor([] { return displayed() == 1; }));
    QTest::qWait(400);
    n.post(Kind::Answering, {QStringLiteral("设备重新应答"), QStringLiteral("at 12:00:01"), false});
    n.post(Kind::Service, {QStringLiteral("服务中断"), QString(), true});
    ASSERT_TRUE(waitFor([] { return displayed() == 2; }));
    QTest::qWait(200);
    EXPECT_EQ(displayed(), 2);   // the answering kind's second replaced its first
    dunstctl({QStringLiteral("close-all")});
    ASSERT_TRUE(waitFor([&] { return historySince(before).size() == 2; }));
    const QStringList h = historySince(before);
    EXPECT_TRUE(h.contains(QStringLiteral("设备重新应答"))) << h.join(u',').toStdString();
    EXPECT_TRUE(h.contains(QStringLiteral("服务中断")));
    EXPECT_FALSE(h.contains(QStringLiteral("设备没有应答")));
}

TEST_F(Daemon, AStormGivesOneAndTheLastAfterTheInterval) {
    notify::DesktopNotifier n;
    n.setIntervalMs(1500);
    QSignalSpy sent(&n, &notify::DesktopNotifier::sent);
    for (int i = 0; i < 300; ++i)
        n.post(Kind::Answering, {i % 2 ? QStringLiteral("设备重新应答") : QStringLiteral("设备没有应答"),
                                 QString::number(i), false});
    QTest::qWait(500);
    EXPECT_EQ(sent.count(), 1);
    EXPECT_EQ(displayed(), 1);
    ASSERT_TRUE(waitFor([&] { return sent.count() == 2; }));   // the last, coalesced, at 1.5 s
    EXPECT_EQ(sent.at(1).at(1).value<notify::Message>().body, QStringLiteral("299"));
    QTest::qWait(300);
    EXPECT_EQ(displayed(), 1);   // in the place of the first
    dunstctl({QStringLiteral("close-all")});
    ASSERT_TRUE(waitFor([&] { return historySince(before).size() == 1; }))
        << historySince(before).join(u',').toStdString();
    EXPECT_EQ(historySince(before).value(0), QStringLiteral("设备重新应答"));
}

TEST_F(Daemon, OffKindsAndAnInactiveNotifierSendNothing) {
    notify::DesktopNotifier n;
    n.post(Kind::Technology, {QStringLiteral("网络制式改变"), QString(), false});   // off by default
    n.setActive(false);   // the demo
    n.post(Kind::Answering, {QStringLiteral("设备没有应答"), QString(), true});
    QTest::qWait(500);
    EXPECT_EQ(displayed(), 0);
}

TEST(NoDaemon, PostingNeitherFailsNorWaits) {
    // A bus without a notification daemon (this program's bus when with-desktop.sh was told so),
    // and no bus at all.
    QDBusConnection none = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                         QStringLiteral("none"));
    ASSERT_FALSE(none.isConnected());
    for (const QDBusConnection &bus : {QDBusConnection::sessionBus(), none}) {
        notify::DesktopNotifier n(bus);
        QSignalSpy sent(&n, &notify::DesktopNotifier::sent);
        QElapsedTimer t;
        t.start();
        n.post(Kind::Answering, {QStringLiteral("设备没有应答"), QString(), true});
        EXPECT_LT(t.elapsed(), 1000);
        EXPECT_EQ(sent.count(), 1);
        QTest::qWait(300);   // the failed call's answer arrives and is dropped
    }
}

TEST(Tray, ShowsTheIconItsToolTipAndItsMenuAsks) {
    if (qEnvironmentVariableIsSet("BRELIN_TEST_NO_TRAY")) {
        EXPECT_FALSE(notify::Tray::available());
        return;
    }
    ASSERT_TRUE(waitFor([] { return notify::Tray::available(); }));
    notify::Tray tray;
    tray.setDevice(QStringLiteral("http://127.0.0.1:8080"));
    tray.show();
    EXPECT_TRUE(tray.visible());
    history::Reading o;
    o.utcMs = QDateTime::currentMSecsSinceEpoch() - 3000;
    o.answered = true;
    o.technology = 4;
    o.band = 3;
    o.levels[history::Rsrp] = -95;
    o.levels[history::Sinr] = 12.5;
    tray.observe(o, QStringLiteral("<b>Operator</b>"), 3);
    const QString tip = tray.toolTip();
    EXPECT_TRUE(tip.contains(QStringLiteral("4G · Band 3 · RSRP -95 dBm · SINR 12.5 dB"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("<b>Operator</b>")));
    EXPECT_TRUE(tip.contains(QStringLiteral("最后应答：3 秒前"))) << tip.toStdString();
    EXPECT_FALSE(tip.contains(QStringLiteral("没有应答")));
    tray.setStale(true, o.utcMs);
    EXPECT_TRUE(tray.toolTip().contains(QStringLiteral("起没有应答")));
    tray.setStale(false, 0);
    EXPECT_FALSE(tray.toolTip().contains(QStringLiteral("起没有应答")));

    QSignalSpy refresh(&tray, &notify::Tray::refreshRequested);
    QSignalSpy settings(&tray, &notify::Tray::settingsChanged);
    for (QAction *a : tray.menu()->actions())
        if (a->text() == QStringLiteral("刷新")) a->trigger();
    EXPECT_EQ(refresh.count(), 1);
    // The settings' entries: closing to the tray, off by default, turned on.
    QMenu *sub = nullptr;
    for (QAction *a : tray.menu()->actions())
        if (a->menu()) sub = a->menu();
    ASSERT_TRUE(sub);
    for (QAction *a : sub->actions())
        if (a->text() == QStringLiteral("关闭窗口时留在托盘")) {
            EXPECT_FALSE(a->isChecked());
            a->trigger();
        }
    ASSERT_EQ(settings.count(), 1);
    EXPECT_TRUE(settings.at(0).at(0).value<notify::Settings>().closeToTray);
}

// On a status-notifier host (with-desktop.sh --sni) the icon is an item on the bus: the
// watcher lists it, and its tooltip is the tray's text.
TEST(Tray, IsAStatusNotifierItemWhereTheDesktopHasAWatcher) {
    if (!qEnvironmentVariableIsSet("BRELIN_TEST_SNI")) GTEST_SKIP() << "no status-notifier host";
    ASSERT_TRUE(notify::Tray::available());
    notify::Tray tray;
    tray.setDevice(QStringLiteral("http://127.0.0.1:8080"));
    history::Reading o;
    o.utcMs = QDateTime::currentMSecsSinceEpoch();
    o.answered = true;
    o.technology = 4;
    o.band = 20;
    o.levels[history::Rsrp] = -101;
    tray.observe(o, QStringLiteral("Operator"), 2);
    tray.show();
    const auto property = [](const QString &service, const QString &path, const QString &iface, const QString &name) {
        QDBusMessage get = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
        get << iface << name;
        // The item is served by this thread: its answer needs the event loop meanwhile.
        const QDBusMessage reply = QDBusConnection::sessionBus().call(get, QDBus::BlockWithGui, 1000);
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    };
    // The tooltip of an item: (icon name, icon pixmaps, title, text).
    const auto toolTipOf = [&](const QString &item) {
        // "SERVICE/PATH" or "SERVICE" (the path then /StatusNotifierItem).
        const qsizetype slash = item.indexOf(u'/');
        const QString service = slash < 0 ? item : item.left(slash);
        const QString path = slash < 0 ? QStringLiteral("/StatusNotifierItem") : item.mid(slash);
        const QVariant tip = property(service, path, QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("ToolTip"));
        if (!tip.canConvert<QDBusArgument>()) return QString();
        const QDBusArgument arg = tip.value<QDBusArgument>();
        QString iconName, title, text;
        arg.beginStructure();
        arg >> iconName;
        arg.beginArray();
        while (!arg.atEnd()) {
            arg.beginStructure();
            int w = 0, h = 0;
            QByteArray bytes;
            arg >> w >> h >> bytes;
            arg.endStructure();
        }
        arg.endArray();
        arg >> title >> text;
        arg.endStructure();
        return title + u'\n' + text;
    };
    // The watcher may still list an item of an icon gone before (another test's).
    QStringList shown;
    EXPECT_TRUE(waitFor([&] {
        shown.clear();
        const QStringList items =
            property(QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
                     QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("RegisteredStatusNotifierItems"))
                .toStringList();
        for (const QString &item : items) shown << toolTipOf(item);
        return shown.join(u'\n').contains(QStringLiteral("Band 20 · RSRP -101 dBm"));
    })) << shown.join(QStringLiteral(" | ")).toStdString();
}
