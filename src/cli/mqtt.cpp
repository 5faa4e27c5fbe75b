// `mqtt`: every device's readings published to an MQTT broker for home automation, with the
// Home Assistant discovery configuration. libmosquitto runs in the main thread's event loop
// (socket notifiers and a one-second timer for its keep-alive), beside the device client.
// Each device has a connection of its own, so each has its own will: the broker marks exactly
// that device "offline" when the tool goes away.
#include "cli/mqtt.h"
#include "cli/text.h"
#include "cli/fleet.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonArray>
#include <QPointer>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>
#include <cmath>
#include <mosquitto.h>

namespace cli {

// The device name is inserted as it is, so it has to be usable as one topic level. The discovery
// configuration and the publisher both build their topics here, which keeps the announced topic
// and the published one the same.
QString stateTopic(const QString &device) { return QStringLiteral("brelin/%1/state").arg(device); }
QString availabilityTopic(const QString &device) { return QStringLiteral("brelin/%1/availability").arg(device); }

// One to eight levels of 1 to 64 characters each: "homeassistant" and "a/b" pass, while "",
// "a//b", "/a" and "a/#" fail. \A and \z anchor the whole text; "$" would also accept a line feed
// at the end.
bool validDiscoveryPrefix(const QString &prefix) {
    static const QRegularExpression kPrefix(QStringLiteral("\\A[A-Za-z0-9_.-]{1,64}(/[A-Za-z0-9_.-]{1,64}){0,7}\\z"));
    return kPrefix.match(prefix).hasMatch();
}

namespace {

// One Home Assistant entity. The key does double duty: it names the member that the value template
// reads from the state object, and it ends the unique id and the discovery topic, so changing a
// key creates a new entity.
struct Sensor {
    const char *key;           // of the state object
    const char *name;
    const char *unit;          // "" for none
    const char *deviceClass;   // "" for none
    const char *stateClass;    // "" for none
    const char *icon;          // "" for the class's own
};

const Sensor kSensors[] = {
    {"rsrp_dbm", "RSRP", "dBm", "signal_strength", "measurement", ""},
    {"rsrq_db", "RSRQ", "dB", "signal_strength", "measurement", ""},
    {"sinr_db", "SINR", "dB", "signal_strength", "measurement", ""},
    {"rssi_dbm", "RSSI", "dBm", "signal_strength", "measurement", ""},
    {"band", "Band", "", "", "", "mdi:radio-tower"},
    {"pci", "PCI", "", "", "", "mdi:radio-tower"},
    {"operator", "Operator", "", "", "", "mdi:sim"},
    {"technology", "Technology", "", "", "", "mdi:signal-4g"},
    {"dl_rate_bytes_per_s", "Download rate", "B/s", "data_rate", "measurement", ""},
    {"ul_rate_bytes_per_s", "Upload rate", "B/s", "data_rate", "measurement", ""},
    {"current_connect_time_s", "Connection time", "s", "duration", "measurement", ""},
};

// renderJson() ends its text with exactly one line feed, which is right for a terminal but has no
// place in an MQTT payload.
QByteArray compactJson(const QJsonObject &o) {
    QByteArray out = renderJson(o);
    out.chop(1);   // its line end
    return out;
}

// The limit of 64 counts characters after escaping, so an escape such as \x1b uses up four of
// them. Null tells the caller to leave the entry out.
QJsonValue deviceText(const QJsonObject &info, const char *key) {
    const QJsonValue v = info.value(QLatin1String(key));
    if (!v.isString()) return QJsonValue::Null;
    return escapeText(v.toString()).left(64);
}

} // namespace

// Builds one retained message for each row of kSensors, all carrying the same device entry so that
// Home Assistant groups the entities under one device. It sends nothing itself;
// Link::publishDiscovery() does that.
QList<MqttMessage> discoveryMessages(const QString &prefix, const QString &device, const QJsonObject &info) {
    const QString id = QStringLiteral("brelin_") + device;
    QJsonObject entry{{QStringLiteral("identifiers"), QJsonArray{id}},
                      {QStringLiteral("name"), QStringLiteral("Brelin ") + device},
                      {QStringLiteral("manufacturer"), QStringLiteral("Brelin")}};
    // A missing or non-text value comes back as null and the member is left out, instead of
    // announcing a device with a null model.
    if (const QJsonValue model = deviceText(info, "device_name"); model.isString())
        entry.insert(QStringLiteral("model"), model);
    if (const QJsonValue version = deviceText(info, "software_version"); version.isString())
        entry.insert(QStringLiteral("sw_version"), version);

    QList<MqttMessage> out;
    for (const Sensor &s : kSensors) {
        const QString key = QLatin1String(s.key);
        // For a device named "attic" the RSRP row gives the id "brelin_attic_rsrp_dbm" and the
        // topic "homeassistant/sensor/brelin_attic/rsrp_dbm/config" under the default prefix.
        const QString uniqueId = id + u'_' + key;
        QJsonObject config{{QStringLiteral("name"), QLatin1String(s.name)},
                           {QStringLiteral("unique_id"), uniqueId},
                           {QStringLiteral("object_id"), uniqueId},
                           {QStringLiteral("state_topic"), stateTopic(device)},
                           {QStringLiteral("value_template"), QStringLiteral("{{ value_json.%1 }}").arg(key)},
                           {QStringLiteral("availability_topic"), availabilityTopic(device)},
                           {QStringLiteral("payload_available"), QStringLiteral("online")},
                           {QStringLiteral("payload_not_available"), QStringLiteral("offline")},
                           {QStringLiteral("device"), entry}};
        // An empty string in the table means that the member is omitted from the configuration,
        // not sent as "".
        if (*s.unit) config.insert(QStringLiteral("unit_of_measurement"), QLatin1String(s.unit));
        if (*s.deviceClass) config.insert(QStringLiteral("device_class"), QLatin1String(s.deviceClass));
        if (*s.stateClass) config.insert(QStringLiteral("state_class"), QLatin1String(s.stateClass));
        if (*s.icon) config.insert(QStringLiteral("icon"), QLatin1String(s.icon));
        out.append({QStringLiteral("%1/sensor/%2/%3/config").arg(prefix, id, key), compactJson(config), true});
    }
    return out;
}

// Returns false with *error set when the text is refused. *out may already be partly filled by
// then, as the port is checked last, so a caller must not use it after a failure.
bool parseBroker(const QString &text, Broker *out, QString *error) {
    const QUrl url(text, QUrl::StrictMode);
    const bool tls = url.scheme() == QLatin1String("mqtts");
    // Anything that would otherwise be dropped silently is refused: a user name in the URL, a path
    // other than "/", a query or a fragment.
    if (!url.isValid() || (url.scheme() != QLatin1String("mqtt") && !tls) || url.host().isEmpty() ||
        !url.userInfo().isEmpty() || (!url.path().isEmpty() && url.path() != QLatin1String("/")) ||
        url.hasQuery() || url.hasFragment()) {
        *error = BrelinCli::tr("--broker must be mqtt://HOST[:PORT] or mqtts://HOST[:PORT], not '%1' (the user "
                                "name goes in --username, the password in --password-file)")
                     .arg(text);
        return false;
    }
    out->host = url.host();
    out->tls = tls;
    out->port = url.port(tls ? 8883 : 1883);
    if (out->port < 1 || out->port > 65535) {
        *error = BrelinCli::tr("--broker: no port %1").arg(out->port);
        return false;
    }
    return true;
}

namespace {

constexpr int kKeepAliveS = 30;
constexpr int kConnectTimeoutMs = 10000;
constexpr int kMaxRetryMs = 10000;
const char *const kSystemCertificates = "/etc/ssl/certs";

// One device's connection to the broker.
class Link : public QObject {
public:
    // Order matters here: the will, the login and TLS have to be set before open() starts the
    // connection, since the first two travel in the CONNECT packet and TLS wraps the socket. The
    // callbacks are in place by then too.
    Link(const Io &io, const QString &device, const Broker &broker, const QString &caFile, const QString &prefix,
         const std::optional<QString> &username, const std::optional<QString> &password)
        : io_(io), device_(device), broker_(broker), prefix_(prefix) {
        // Without an id the library generates a random one, which requires a clean session (true).
        // The last argument comes back as `self` in the callbacks.
        m_ = mosquitto_new(nullptr, true, this);
        mosquitto_int_option(m_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
        const QByteArray will = availabilityTopic(device).toUtf8();
        // The 7 is the length of "offline". The will goes to the retained availability topic, so a
        // subscriber that arrives later also learns that the device is gone.
        mosquitto_will_set(m_, will.constData(), 7, "offline", 1, true);
        if (username) {
            const QByteArray u = username->toUtf8();
            const QByteArray p = password ? password->toUtf8() : QByteArray();
            // The library keeps its own copies, so the local byte arrays may go out of scope. A
            // null password means that none is sent, which differs from an empty one.
            mosquitto_username_pw_set(m_, u.constData(), password ? p.constData() : nullptr);
        }
        if (broker.tls) {
            // The broker's certificate is checked against the CA file given, else the system's
            // authorities, and its name against the host (never skipped).
            const QByteArray file = QFile::encodeName(caFile);
            // Either a file or a directory of authorities is passed and the other stays null.
            mosquitto_tls_set(m_, caFile.isEmpty() ? nullptr : file.constData(),
                              caFile.isEmpty() ? kSystemCertificates : nullptr, nullptr, nullptr, nullptr);
            mosquitto_tls_opts_set(m_, 1, nullptr, nullptr);
            mosquitto_tls_insecure_set(m_, false);
        }
        // Lambdas without captures convert to the C function pointers that the library wants. They
        // run inside the library calls made below, on this same thread, so the members need no
        // lock.
        mosquitto_connect_callback_set(m_, [](mosquitto *, void *self, int rc) { static_cast<Link *>(self)->connected(rc); });
        mosquitto_disconnect_callback_set(m_, [](mosquitto *, void *self, int rc) { static_cast<Link *>(self)->lost(rc); });
        misc_.setInterval(1000);
        connect(&misc_, &QTimer::timeout, this, [this] {
            // The library sends its keep-alive pings and notices a silent broker in this call.
            // With no socket there is nothing to maintain, and pump() then deals with a socket
            // that has just gone.
            if (mosquitto_socket(m_) >= 0) mosquitto_loop_misc(m_);
            pump();
        });
        misc_.start();
        retry_.setSingleShot(true);
        connect(&retry_, &QTimer::timeout, this, &Link::open);
        open();
    }
    ~Link() override {
        // The notifiers must stop watching the descriptor before the library closes it. No
        // DISCONNECT is sent on this path, because a clean disconnect would make the broker
        // discard the will.
        dropNotifiers();
        mosquitto_destroy(m_);
    }

    // A new reading: the availability, and the state when the device answered.
    void publishReading(const Reading &r) {
        // The reading is kept even while disconnected; connected() publishes the latest one once
        // the broker accepts the login. Readings in between are replaced, not queued.
        reading_ = r;
        haveReading_ = true;
        // Discovery is sent again when the device's information changes, for example after a
        // firmware update, as the model and version are part of it.
        if (!discoveryDone_ || info_ != r.info) publishDiscovery();
        publishLast();
    }

private:
    // Starts one attempt and returns without waiting for it. The outcome arrives later through
    // connected() or lost(), and a failure known at once goes straight to the retry timer.
    void open() {
        dropNotifiers();
        isConnected_ = false;
        const QByteArray host = broker_.host.toUtf8();
        // Reconnecting reuses the host and port that the library stored in the first call, so
        // first_ stays true until that call has succeeded.
        const int rc = first_ ? mosquitto_connect_async(m_, host.constData(), broker_.port, kKeepAliveS)
                              : mosquitto_reconnect_async(m_);
        if (rc != MOSQ_ERR_SUCCESS && rc != MOSQ_ERR_CONN_PENDING) {
            // MOSQ_ERR_ERRNO means that the real reason is in errno, which has to be read before
            // another call can change it.
            const QString why = QString::fromUtf8(rc == MOSQ_ERR_ERRNO ? std::strerror(errno) : mosquitto_strerror(rc));
            if (why != lastFailure_)
                note(BrelinCli::tr("cannot connect to the broker %1:%2 (%3); trying again")
                         .arg(broker_.host)
                         .arg(broker_.port)
                         .arg(why));
            lastFailure_ = why;
            wasLost_ = true;
            scheduleRetry();
            return;
        }
        first_ = false;
        const int fd = mosquitto_socket(m_);
        if (fd < 0) {
            scheduleRetry();
            return;
        }
        // The library is driven by hand, not by its own thread: each notifier tells that the
        // socket is ready, and the matching loop call then handles up to 8 packets.
        read_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        write_ = new QSocketNotifier(fd, QSocketNotifier::Write, this);
        connect(read_, &QSocketNotifier::activated, this, [this] { pump(mosquitto_loop_read(m_, 8)); });
        connect(write_, &QSocketNotifier::activated, this, [this] { pump(mosquitto_loop_write(m_, 8)); });
        pump();
        // A connection that never completes is given up and tried again.
        QTimer::singleShot(kConnectTimeoutMs, this, [this, attempt = ++attempt_] {
            // The number captured with the timer ties it to its own attempt. If attempt 3 failed
            // early and attempt 4 is under way, the timer of 3 finds 3 != 4 and leaves the newer
            // connection alone.
            if (attempt == attempt_ && !isConnected_ && read_) {
                mosquitto_disconnect(m_);
                // mosquitto_disconnect() may already have reported the loss through its callback;
                // lost() recognises the second call and ignores it.
                lost(MOSQ_ERR_CONN_LOST);
            }
        });
    }

    // After every call into the library: the socket gone means the connection is lost; the
    // write notifier is on only while something waits to be written.
    void pump(int rc = MOSQ_ERR_SUCCESS) {
        // Without notifiers there is no attempt in progress, or lost() has already run inside the
        // library call that led here.
        if (!read_) return;
        if (mosquitto_socket(m_) < 0) {
            lost(rc != MOSQ_ERR_SUCCESS ? rc : MOSQ_ERR_CONN_LOST);
            return;
        }
        // A socket is writable nearly all the time, so a write notifier left on would fire
        // continuously and keep the processor busy.
        write_->setEnabled(mosquitto_want_write(m_));
    }

    void dropNotifiers() {
        for (QSocketNotifier *n : {read_.data(), write_.data()}) {
            if (!n) continue;
            n->setEnabled(false);
            // This can run inside a notifier's own activated signal, where deleting it directly
            // would destroy the sender under its caller. Disabling it first stops further events
            // until the event loop deletes it.
            n->deleteLater();
        }
        read_ = nullptr;
        write_ = nullptr;
    }

    void scheduleRetry() {
        // Waits 500, 1000, 2000, 4000 and 8000 ms, then 10000 ms each time. connected() sets the
        // value back to 0, which starts the series anew.
        retryMs_ = retryMs_ ? std::min(retryMs_ * 2, kMaxRetryMs) : 500;
        retry_.start(retryMs_);
    }

    // The broker's answer to the login, which comes later than the opening of the socket.
    // Publishing is possible only from here on.
    void connected(int rc) {
        if (rc != 0) {
            const QString why = QString::fromUtf8(mosquitto_connack_string(rc));
            if (why != lastFailure_) note(BrelinCli::tr("the broker refused the connection: %1").arg(why));
            // Kept for lost(), which would otherwise know only a general library error for the
            // closed connection.
            refused_ = why;
            return;   // the broker closes it; lost() follows
        }
        isConnected_ = true;
        retryMs_ = 0;
        // The first successful connection is silent; the message appears only after a failure or
        // loss that was reported.
        if (wasLost_) note(BrelinCli::tr("connected to the broker"));
        lastFailure_.clear();
        wasLost_ = false;
        // A broker that restarted may have lost the retained messages: all of them again.
        discoveryDone_ = false;
        availabilityDone_ = false;
        if (haveReading_) {
            publishDiscovery();
            publishLast();
        }
    }

    // Common end of a connection or an attempt, whether noticed by the library's callback, by
    // pump() or by the timeout. It drops the notifiers and schedules the next open().
    void lost(int rc) {
        // One loss can be reported twice, by the callback and by the code that made the library
        // call. A second pass would double the waiting time and repeat the message.
        if (!read_ && !isConnected_ && retry_.isActive()) return;   // already handled
        const bool was = isConnected_;
        isConnected_ = false;
        dropNotifiers();
        // A refusal of the broker's (its answer to the login) counts as this attempt's failure.
        const bool refused = !refused_.isEmpty();   // told already, by connected()
        const QString why = refused ? std::exchange(refused_, {}) : QString::fromUtf8(mosquitto_strerror(rc));
        if (was && !wasLost_) {
            note(BrelinCli::tr("lost the broker (%1); trying again").arg(why));
        } else if (!was && !refused && why != lastFailure_) {
            // Told once for each kind of failure, not at every attempt.
            note(BrelinCli::tr("cannot connect to the broker %1:%2 (%3); trying again")
                     .arg(broker_.host)
                     .arg(broker_.port)
                     .arg(why));
        }
        // Remembering the reason silences the same failure at the next attempt, including a
        // repeated refusal in connected(). After a working connection it is cleared, so the first
        // failure to reconnect is told.
        lastFailure_ = was ? QString() : why;
        wasLost_ = true;
        scheduleRetry();
    }

    // Does nothing while disconnected, so the callers may loop on when the connection drops
    // between two messages. pump() follows because the library may have left data to write or lost
    // the socket.
    void publish(const QString &topic, const QByteArray &payload, int qos, bool retain) {
        if (!isConnected_) return;
        const QByteArray t = topic.toUtf8();
        mosquitto_publish(m_, nullptr, t.constData(), int(payload.size()), payload.constData(), qos, retain);
        pump();
    }

    void publishDiscovery() {
        if (!isConnected_ || !haveReading_) return;
        info_ = reading_.info;
        for (const MqttMessage &m : discoveryMessages(prefix_, device_, info_)) publish(m.topic, m.payload, 1, m.retain);
        // Set even if the connection broke during the loop: connected() clears it again, so the
        // whole set is repeated on the next connection.
        discoveryDone_ = true;
    }

    void publishLast() {
        if (!haveReading_) return;
        // The availability when it changes, and after every (re)connection.
        if (!availabilityDone_ || reading_.up != availableShown_) {
            publish(availabilityTopic(device_), reading_.up ? "online" : "offline", 1, true);
            // While disconnected, publish() sent nothing, so the availability counts as still to
            // be sent.
            availabilityDone_ = isConnected_;
            availableShown_ = reading_.up;
        }
        // The state is not retained and uses QoS 0: a lost one is replaced by the next reading,
        // and a new subscriber does not get an old value as if it were current.
        if (reading_.up) publish(stateTopic(device_), compactJson(stateJson(reading_)), 0, false);
    }

    void note(const QString &message) {
        // Broker and library texts go through the escaping as well, so each note stays on one
        // line.
        io_.err(QByteArrayLiteral("brelin-cli: ") + escapeText(device_ + QStringLiteral(": ") + message).toUtf8() + '\n');
    }

    // Only a reference is held, so the Io must outlive the link.
    const Io &io_;
    QString device_;
    Broker broker_;
    QString prefix_;
    mosquitto *m_ = nullptr;
    // These are children of this object and also deleted later by the event loop; QPointer becomes
    // null when they are gone. A non-null read_ also marks an attempt or connection in progress.
    QPointer<QSocketNotifier> read_, write_;
    QTimer misc_, retry_;
    int retryMs_ = 0;
    int attempt_ = 0;
    bool first_ = true, isConnected_ = false, wasLost_ = false;
    bool haveReading_ = false, discoveryDone_ = false;
    bool availabilityDone_ = false, availableShown_ = false;
    Reading reading_;
    QJsonObject info_;
    QString lastFailure_, refused_;
};

} // namespace

// Checks all options first, so a usage error returns before the library is initialised or a
// connection is opened. Then it creates the links and stays in the event loop until the
// application quits.
int runMqtt(const Arguments &args, const Io &io, FleetReader &reader, const QStringList &brokerPasswordFiles) {
    auto usage = [&](const QString &message) {
        io.err(QByteArrayLiteral("brelin-cli: ") + escapeText(message).toUtf8() + "\nTry 'brelin-cli mqtt --help'.\n");
        return int(kUsage);
    };
    Broker broker;
    QString error;
    if (!args.options.contains(QStringLiteral("broker"))) return usage(BrelinCli::tr("mqtt needs --broker mqtt://HOST[:PORT]"));
    if (!parseBroker(args.options.value(QStringLiteral("broker")), &broker, &error)) return usage(error);
    const QString prefix = args.options.value(QStringLiteral("discovery-prefix"), QStringLiteral("homeassistant"));
    if (!validDiscoveryPrefix(prefix))
        return usage(BrelinCli::tr("--discovery-prefix: '%1' is no topic prefix (levels of letters, digits, "
                                    "\"_\", \".\" and \"-\", no wildcard)").arg(prefix));
    double interval = 30;
    if (args.options.contains(QStringLiteral("interval"))) {
        bool ok = false;
        interval = args.options.value(QStringLiteral("interval")).toDouble(&ok);
        if (!ok || !std::isfinite(interval) || interval < 1 || interval > 86400)
            return usage(BrelinCli::tr("--interval must be a number of seconds from 1 to 86400"));
    }
    // An absent option differs from an empty text: without a value no login is set at all.
    std::optional<QString> username, password;
    if (args.options.contains(QStringLiteral("username"))) username = args.options.value(QStringLiteral("username"));
    if (brokerPasswordFiles.size() > 1) return usage(BrelinCli::tr("--password-file: two files for the broker"));
    if (!brokerPasswordFiles.isEmpty()) {
        if (!username) return usage(BrelinCli::tr("--password-file FILE (the broker's) needs --username"));
        password = readPasswordFile(brokerPasswordFiles.first(), &error);
        if (!password) return usage(BrelinCli::tr("--password-file: ") + error);
    }

    QString caFile = args.options.value(QStringLiteral("cafile"));
    if (!caFile.isEmpty() && !broker.tls) return usage(BrelinCli::tr("--cafile is for an mqtts:// broker"));
    if (!caFile.isEmpty() && !QFileInfo(caFile).isReadable())
        return usage(BrelinCli::tr("--cafile: cannot read %1").arg(caFile));
    if (password && !broker.tls && !QHostAddress(broker.host).isLoopback() &&
        broker.host != QLatin1String("localhost"))
        io.err(BrelinCli::tr("brelin-cli: the broker password goes to %1 unencrypted; mqtts://%1 keeps it private\n")
                   .arg(broker.host)
                   .toUtf8());

    // Has to come before the first mosquitto_new(), which the Link constructor calls.
    mosquitto_lib_init();
    std::vector<std::unique_ptr<Link>> links;
    // One link for each device, in the reader's order; the readings are matched to the links by
    // index below.
    for (const FleetDevice &d : reader.devices())
        links.push_back(std::make_unique<Link>(io, d.name, broker, caFile, prefix, username, password));
    // Each link has handed the password to the library by now, so this copy is no longer needed.
    password.reset();

    QTimer next;
    next.setSingleShot(true);
    // Readings one after another: the next is timed from the end of the last.
    QObject::connect(&next, &QTimer::timeout, [&] {
        const QList<Reading> readings = reader.readAll();
        for (const QString &line : reader.changes())
            io.err(QByteArrayLiteral("brelin-cli: ") + escapeText(line).toUtf8() + '\n');
        for (qsizetype i = 0; i < readings.size(); ++i) links[std::size_t(i)]->publishReading(readings[i]);
        // An interval of 2.5 gives 2500 ms. The largest, 86400 s, gives 86400000 ms, which fits an
        // int.
        next.start(int(std::lround(interval * 1000)));
    });
    // The first reading runs as soon as the event loop starts. If the links are not connected yet,
    // they hold it until they are.
    next.start(0);
    io.err(BrelinCli::tr("brelin-cli: publishing %1 device(s) to %2://%3:%4 every %5 s\n")
               .arg(reader.devices().size())
               .arg(broker.tls ? QStringLiteral("mqtts") : QStringLiteral("mqtt"))
               .arg(broker.host)
               .arg(broker.port)
               .arg(interval)
               .toUtf8());
    const int rc = QCoreApplication::exec();
    // The links must be destroyed before the library is cleaned up, as their destructors still
    // call into it.
    links.clear();
    mosquitto_lib_cleanup();
    return rc == 0 ? kOk : kFailed;
}

} // namespace cli
