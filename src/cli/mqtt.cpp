// `mqtt`: every device's readings published to an MQTT broker for home automation, with the
// Home Assistant discovery configuration. libmosquitto runs in the main thread's event loop
// (socket notifiers and a one-second timer for its keep-alive), beside the device client.
// Each device has a connection of its own, so each has its own will: the broker marks exactly
// that device "offline" when the tool goes away.
#include "cli/mqtt.h"
#include "cli/text.h"
#include "cli/fleet.h"
#include "cli/readings.h"
#include "control/commands.h"
#include "language/language.h"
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
#include <functional>
#include <mosquitto.h>

namespace cli {

// The topics of one device: for "attic" the state is "brelin/attic/state". Link publishes to them
// and discoveryMessages() announces them, so both take the names from here. The device name goes
// in as it stands and must hold no "/", "+" or "#", which have a meaning of their own in topics.
QString stateTopic(const QString &device) { return QStringLiteral("brelin/%1/state").arg(device); }
QString availabilityTopic(const QString &device) { return QStringLiteral("brelin/%1/availability").arg(device); }

// One to eight levels of 1 to 64 characters, none of them empty: "homeassistant" and "a/b" pass,
// "a//b", "/a" and "a/" do not. The \A and \z anchors also turn away a trailing line feed, which
// "$" would let through.
bool validDiscoveryPrefix(const QString &prefix) {
    static const QRegularExpression kPrefix(QStringLiteral("\\A[A-Za-z0-9_.-]{1,64}(/[A-Za-z0-9_.-]{1,64}){0,7}\\z"));
    return kPrefix.match(prefix).hasMatch();
}

// Link subscribes to this topic and the restart one; runMqtt() tells a switch command from a
// restart by comparing the whole topic with this one.
QString mobileDataCommandTopic(const QString &device) { return QStringLiteral("brelin/%1/mobile_data/set").arg(device); }
QString restartCommandTopic(const QString &device) { return QStringLiteral("brelin/%1/restart/press").arg(device); }
QString resultTopic(const QString &device) { return QStringLiteral("brelin/%1/result").arg(device); }

namespace {

// The technology a sensor belongs to: the state's "technology" then, else "unavailable".
enum class Tech { Any, Lte, Umts, Gsm };

// One Home Assistant sensor entity. `id` and `key` are apart so that two entities can read the
// same value of the state: gsm_rssi_dbm shows the state's rssi_dbm, but is available on 2G only.
// The optional texts must be "" and not null, since their first character is looked at.
struct Sensor {
    const char *id;            // of the entity (unique id, entity id, topic)
    const char *key;           // of the state object
    const char *name;
    const char *unit;          // "" for none
    const char *deviceClass;   // "" for none
    const char *stateClass;    // "" for none
    const char *icon;          // "" for the class's own
    bool diagnostic;           // entity_category: diagnostic
    Tech tech;
};

// The ids end up in unique ids and retained topics. Renaming one makes a new entity in Home
// Assistant and leaves the old configuration at the broker, as nothing here clears it.
const Sensor kSensors[] = {
    {"rsrp_dbm", "rsrp_dbm", "RSRP", "dBm", "signal_strength", "measurement", "", false, Tech::Lte},
    {"rsrq_db", "rsrq_db", "RSRQ", "dB", "signal_strength", "measurement", "", false, Tech::Lte},
    {"sinr_db", "sinr_db", "SINR", "dB", "signal_strength", "measurement", "", false, Tech::Lte},
    {"rssi_dbm", "rssi_dbm", "RSSI", "dBm", "signal_strength", "measurement", "", false, Tech::Any},
    {"rscp_dbm", "rscp_dbm", "RSCP", "dBm", "signal_strength", "measurement", "", false, Tech::Umts},
    {"ecio_db", "ecio_db", "EC/IO", "dB", "signal_strength", "measurement", "", false, Tech::Umts},
    {"gsm_rssi_dbm", "rssi_dbm", "2G level", "dBm", "signal_strength", "measurement", "", false, Tech::Gsm},
    {"band", "band", "Band", "", "", "", "mdi:radio-tower", true, Tech::Any},
    {"pci", "pci", "PCI", "", "", "", "mdi:radio-tower", true, Tech::Lte},
    {"cell_id", "cell_id", "Cell", "", "", "", "mdi:radio-tower", true, Tech::Any},
    {"operator", "operator", "Operator", "", "", "", "mdi:sim", true, Tech::Any},
    {"technology", "technology", "Technology", "", "", "", "mdi:signal", true, Tech::Any},
    {"dl_rate_bytes_per_s", "dl_rate_bytes_per_s", "Download rate", "B/s", "data_rate", "measurement", "", false, Tech::Any},
    {"ul_rate_bytes_per_s", "ul_rate_bytes_per_s", "Upload rate", "B/s", "data_rate", "measurement", "", false, Tech::Any},
    {"total_download_bytes", "total_download_bytes", "Downloaded", "B", "data_size", "total_increasing", "", false, Tech::Any},
    {"total_upload_bytes", "total_upload_bytes", "Uploaded", "B", "data_size", "total_increasing", "", false, Tech::Any},
    {"current_connect_time_s", "current_connect_time_s", "Connection time", "s", "duration", "measurement", "", true,
     Tech::Any},
};
// Outside the table because it is announced only when options.battery is set.
const Sensor kBattery = {"battery_percent", "battery_percent", "Battery", "%", "battery", "measurement", "", false, Tech::Any};

// The state's "technology" of each.
const char *techName(Tech t) {
    switch (t) {
    case Tech::Lte: return "4G";
    case Tech::Umts: return "3G";
    case Tech::Gsm: return "2G";
    case Tech::Any: break;
    }
    return "";
}

QByteArray compactJson(const QJsonObject &o) {
    QByteArray out = renderJson(o);
    out.chop(1);   // its line end
    return out;
}

// Null tells the caller to leave the entry out. Text is escaped before it is cut, so the 64
// characters count the escaped form.
QJsonValue deviceText(const QJsonObject &info, const char *key) {
    const QJsonValue v = info.value(QLatin1String(key));
    if (!v.isString()) return QJsonValue::Null;
    return escapeText(v.toString()).left(64);
}

} // namespace

// Adds what `next` knows to what `last` knew. Null and empty values do not overwrite: model "A",
// firmware "1" followed by model "", firmware "2" gives model "A", firmware "2". A key is never
// removed, so a partial answer cannot shrink what is announced.
QJsonObject mergedInfo(const QJsonObject &last, const QJsonObject &next) {
    QJsonObject out = last;
    for (auto it = next.constBegin(); it != next.constEnd(); ++it)
        if (!it.value().isNull() && !(it.value().isString() && it.value().toString().isEmpty())) out.insert(it.key(), it.value());
    return out;
}

// Builds the configuration messages from which Home Assistant creates the device's entities: the
// sensors, then the switch and the button. It sends nothing itself; Link calls it again when the
// device's details change, and since the topics stay the same, the retained messages are replaced.
QList<MqttMessage> discoveryMessages(const QString &prefix, const QString &device, const QJsonObject &info,
                                     const DiscoveryOptions &options) {
    // The unique ids and discovery topics grow from this. For a device "Attic-1" the RSRP sensor
    // gets the unique id "brelin_Attic-1_rsrp_dbm" and the entity id
    // "sensor.brelin_attic_1_rsrp_dbm".
    const QString id = QStringLiteral("brelin_") + device;
    // The same block goes into each entity's configuration; the shared identifier makes Home
    // Assistant group them under one device.
    QJsonObject entry{{QStringLiteral("identifiers"), QJsonArray{id}},
                      {QStringLiteral("name"), QStringLiteral("Brelin ") + device},
                      {QStringLiteral("manufacturer"), QStringLiteral("Brelin")}};
    // Maps the device's own keys to those of Home Assistant. The serial number goes out only when
    // the options ask for it.
    const struct {
        const char *infoKey, *entryKey;
        bool shown;
    } fields[] = {{"device_name", "model", true},
                  {"software_version", "sw_version", true},
                  {"hardware_version", "hw_version", true},
                  {"serial_number", "serial_number", options.serialNumber}};
    for (const auto &f : fields)
        if (const QJsonValue v = deviceText(info, f.infoKey); f.shown && v.isString())
            entry.insert(QLatin1String(f.entryKey), v);
    if (!options.base.isEmpty()) entry.insert(QStringLiteral("configuration_url"), options.base);

    const QJsonObject deviceAvailable{{QStringLiteral("topic"), availabilityTopic(device)}};
    // The part all entities share. Its availability is the device's topic alone; a sensor bound to
    // one technology replaces it below.
    auto common = [&](const QString &component, const char *entity, const char *name) {
        const QString uniqueId = id + u'_' + QLatin1String(entity);
        return QJsonObject{{QStringLiteral("name"), QLatin1String(name)},
                           {QStringLiteral("unique_id"), uniqueId},
                           {QStringLiteral("default_entity_id"), component + u'.' + uniqueId.toLower().replace(u'-', u'_')},
                           {QStringLiteral("availability"), QJsonArray{deviceAvailable}},
                           {QStringLiteral("device"), entry}};
    };
    // With the prefix "homeassistant" and the device "attic":
    // "homeassistant/sensor/brelin_attic/rsrp_dbm/config". One arg() call puts in all four values,
    // so a "%1" inside one of them is not taken for a placeholder.
    auto topic = [&](const char *component, const char *entity) {
        return QStringLiteral("%1/%2/%3/%4/config").arg(prefix, QLatin1String(component), id, QLatin1String(entity));
    };

    QList<MqttMessage> out;
    auto sensor = [&](const Sensor &s) {
        QJsonObject config = common(QStringLiteral("sensor"), s.id, s.name);
        config.insert(QStringLiteral("state_topic"), stateTopic(device));
        // The state is one JSON object for all sensors; the template takes this sensor's key out
        // of it.
        config.insert(QStringLiteral("value_template"), QStringLiteral("{{ value_json.%1 }}").arg(QLatin1String(s.key)));
        if (s.tech != Tech::Any) {
            // The device answers and is on this sensor's technology; else "unavailable".
            config.insert(QStringLiteral("availability"),
                          QJsonArray{deviceAvailable,
                                     QJsonObject{{QStringLiteral("topic"), stateTopic(device)},
                                                 {QStringLiteral("value_template"),
                                                  QStringLiteral("{{ 'online' if value_json.technology == '%1' else "
                                                                 "'offline' }}").arg(QLatin1String(techName(s.tech)))}}});
            // Both entries must say online: on 3G the LTE sensors are unavailable although the
            // device answers. In Home Assistant's default mode the latest message of either topic
            // would decide.
            config.insert(QStringLiteral("availability_mode"), QStringLiteral("all"));
        }
        if (*s.unit) config.insert(QStringLiteral("unit_of_measurement"), QLatin1String(s.unit));
        if (*s.deviceClass) config.insert(QStringLiteral("device_class"), QLatin1String(s.deviceClass));
        if (*s.stateClass) config.insert(QStringLiteral("state_class"), QLatin1String(s.stateClass));
        if (*s.icon) config.insert(QStringLiteral("icon"), QLatin1String(s.icon));
        if (s.diagnostic) config.insert(QStringLiteral("entity_category"), QStringLiteral("diagnostic"));
        out.append({topic("sensor", s.id), compactJson(config), true});
    };
    for (const Sensor &s : kSensors) sensor(s);
    if (options.battery) sensor(kBattery);

    if (!options.controls) {
        // Announced before, perhaps: an empty retained configuration removes the entity.
        out.append({topic("switch", "mobile_data"), QByteArray(), true});
        out.append({topic("button", "restart"), QByteArray(), true});
        return out;
    }
    QJsonObject data = common(QStringLiteral("switch"), "mobile_data", "Mobile data");
    data.insert(QStringLiteral("command_topic"), mobileDataCommandTopic(device));
    data.insert(QStringLiteral("state_topic"), stateTopic(device));
    // The switch shows what the readings say, not what was last commanded. A null or missing value
    // gives None, which Home Assistant shows as unknown.
    data.insert(QStringLiteral("value_template"),
                QStringLiteral("{{ 'ON' if value_json.mobile_data == true else ('OFF' if value_json.mobile_data == false "
                               "else None) }}"));
    data.insert(QStringLiteral("payload_on"), QStringLiteral("ON"));
    data.insert(QStringLiteral("payload_off"), QStringLiteral("OFF"));
    data.insert(QStringLiteral("state_on"), QStringLiteral("ON"));
    data.insert(QStringLiteral("state_off"), QStringLiteral("OFF"));
    data.insert(QStringLiteral("icon"), QStringLiteral("mdi:cellphone-wireless"));
    data.insert(QStringLiteral("entity_category"), QStringLiteral("config"));
    out.append({topic("switch", "mobile_data"), compactJson(data), true});
    QJsonObject restart = common(QStringLiteral("button"), "restart", "Restart");
    restart.insert(QStringLiteral("command_topic"), restartCommandTopic(device));
    restart.insert(QStringLiteral("payload_press"), QStringLiteral("PRESS"));
    restart.insert(QStringLiteral("device_class"), QStringLiteral("restart"));
    restart.insert(QStringLiteral("entity_category"), QStringLiteral("config"));
    out.append({topic("button", "restart"), compactJson(restart), true});
    return out;
}

bool parseBroker(const QString &text, Broker *out, QString *error) {
    const QUrl url(text, QUrl::StrictMode);
    const bool tls = url.scheme() == QLatin1String("mqtts");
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
    // The default port stands in only when none is written, so an explicit ":0" arrives here as 0.
    if (out->port < 1 || out->port > 65535) {
        *error = BrelinCli::tr("--broker: no port %1").arg(out->port);
        return false;
    }
    return true;
}

namespace {

// In seconds, as the library takes it; the two below are in milliseconds.
constexpr int kKeepAliveS = 30;
constexpr int kConnectTimeoutMs = 10000;
constexpr int kMaxRetryMs = 10000;
const char *const kSystemCertificates = "/etc/ssl/certs";

// One device's connection to the broker.
class Link : public QObject {
public:
    // A message to one of the device's command topics: the topic's last level ("set",
    // "press") is told apart by the topic.
    using Command = std::function<void(const QString &topic, const QByteArray &payload)>;

    // Sets the library up in full before open() at the end starts connecting: the will and the
    // login travel in the first packet, and the callbacks must be in place for its answer. `io` is
    // kept as a reference and must outlive the Link.
    Link(const Io &io, const QString &device, const Broker &broker, const QString &caFile, const QString &prefix,
         const std::optional<QString> &username, const std::optional<QString> &password,
         const DiscoveryOptions &options, Command command)
        : io_(io), device_(device), broker_(broker), prefix_(prefix), options_(options), command_(std::move(command)) {
        // Without a client id, which needs a clean session, each Link gets an id of its own, so
        // the connections do not push one another off the broker. `this` comes back to the
        // callbacks as `self`.
        m_ = mosquitto_new(nullptr, true, this);
        mosquitto_int_option(m_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
        const QByteArray will = availabilityTopic(device).toUtf8();
        // 7 is the length of "offline". The will is retained, so a client that subscribes after
        // the tool is gone still finds it; publishLast() replaces it with "online" on the same
        // topic.
        mosquitto_will_set(m_, will.constData(), 7, "offline", 1, true);
        if (username) {
            const QByteArray u = username->toUtf8();
            const QByteArray p = password ? password->toUtf8() : QByteArray();
            // Null, unlike an empty string, tells the library that there is no password.
            mosquitto_username_pw_set(m_, u.constData(), password ? p.constData() : nullptr);
        }
        if (broker.tls) {
            // The broker's certificate is checked against the CA file given, else the system's
            // authorities, and its name against the host (never skipped).
            const QByteArray file = QFile::encodeName(caFile);
            mosquitto_tls_set(m_, caFile.isEmpty() ? nullptr : file.constData(),
                              caFile.isEmpty() ? kSystemCertificates : nullptr, nullptr, nullptr, nullptr);
            // 1 asks for the broker's certificate to be verified; the nulls leave TLS version and
            // ciphers at the library's defaults.
            mosquitto_tls_opts_set(m_, 1, nullptr, nullptr);
            mosquitto_tls_insecure_set(m_, false);
        }
        mosquitto_connect_callback_set(m_, [](mosquitto *, void *self, int rc) { static_cast<Link *>(self)->connected(rc); });
        mosquitto_disconnect_callback_set(m_, [](mosquitto *, void *self, int rc) { static_cast<Link *>(self)->lost(rc); });
        mosquitto_message_callback_set(m_, [](mosquitto *, void *self, const mosquitto_message *m) {
            auto *link = static_cast<Link *>(self);
            if (!m->topic || !link->command_) return;
            // Run from the event loop, not inside the library's read.
            const QString topic = QString::fromUtf8(m->topic);
            // The message belongs to the library and is freed after the callback, so topic and
            // payload are copied for the delayed call.
            const QByteArray payload(static_cast<const char *>(m->payload), qsizetype(qMax(0, m->payloadlen)));
            // With `link` as the context object, the call is dropped if the Link is gone by then.
            QTimer::singleShot(0, link, [link, topic, payload] { link->command_(topic, payload); });
        });
        // No library thread runs here, so the keep-alive depends on this tick. pump() after it
        // notices a socket the library has closed and turns on the write notifier for a ping still
        // waiting.
        misc_.setInterval(1000);
        connect(&misc_, &QTimer::timeout, this, [this] {
            if (mosquitto_socket(m_) >= 0) mosquitto_loop_misc(m_);
            pump();
        });
        misc_.start();
        retry_.setSingleShot(true);
        connect(&retry_, &QTimer::timeout, this, &Link::open);
        open();
    }
    // The notifiers must be off before mosquitto_destroy() closes the socket they watch. No
    // DISCONNECT is sent, so the broker publishes the will.
    ~Link() override {
        dropNotifiers();
        mosquitto_destroy(m_);
    }

    // A new reading: the availability, and the state when the device answered. The discovery
    // is built from what the device gave when it answered, never from a reading without it.
    void publishReading(const Reading &r) {
        // Kept also while there is no connection: connected() publishes it once the broker is
        // there.
        reading_ = r;
        haveReading_ = true;
        bool richer = false;
        if (r.up) {
            const QJsonObject merged = mergedInfo(info_, r.info);
            richer = merged != info_;
            info_ = merged;
            // The battery sensor is announced from the first reading with a numeric level on, and
            // stays announced, since the option is not reset.
            if (!options_.battery && valueOf(r.status, QStringLiteral("battery_percent")).isDouble()) {
                options_.battery = true;
                richer = true;
            }
        }
        // `richer` sends the discovery again although it is done. It goes before the reading so
        // that Home Assistant can know the entities when the state, which is not retained,
        // arrives. Without a connection it does nothing, and connected() makes up for it.
        if ((!discoveryDone_ && !info_.isEmpty()) || richer) publishDiscovery();
        publishLast();
    }

    // What a control request ended with, for brelin/NAME/result.
    void publishResult(const QByteArray &payload) { publish(resultTopic(device_), payload, 1, false); }

private:
    // One connection attempt. The first that gets under way hands host and port to the library,
    // and later ones reuse them through mosquitto_reconnect_async(). From there pump(),
    // connected() and lost() carry on, and a failure leads back here by the retry timer.
    void open() {
        dropNotifiers();
        isConnected_ = false;
        const QByteArray host = broker_.host.toUtf8();
        const int rc = first_ ? mosquitto_connect_async(m_, host.constData(), broker_.port, kKeepAliveS)
                              : mosquitto_reconnect_async(m_);
        if (rc != MOSQ_ERR_SUCCESS && rc != MOSQ_ERR_CONN_PENDING) {
            // errno is read at once, before another call can overwrite it.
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
        // The library does not wait by itself: these wake it when its socket can be read or
        // written. A new attempt has a new socket and so needs new notifiers.
        read_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        write_ = new QSocketNotifier(fd, QSocketNotifier::Write, this);
        connect(read_, &QSocketNotifier::activated, this, [this] { pump(mosquitto_loop_read(m_, 8)); });
        connect(write_, &QSocketNotifier::activated, this, [this] { pump(mosquitto_loop_write(m_, 8)); });
        pump();
        // A connection that never completes is given up and tried again.
        QTimer::singleShot(kConnectTimeoutMs, this, [this, attempt = ++attempt_] {
            // A timer left over from an earlier attempt does nothing: if attempt 3 failed after 2
            // s and attempt 4 is running, the timer of 3 finds 3 != 4. `read_` is null when lost()
            // has ended the attempt already.
            if (attempt == attempt_ && !isConnected_ && read_) {
                // If the library reports this through the disconnect callback, lost() has run by
                // the time this returns, and the call below ends at its first line.
                mosquitto_disconnect(m_);
                lost(MOSQ_ERR_CONN_LOST);
            }
        });
    }

    // After every call into the library: the socket gone means the connection is lost; the
    // write notifier is on only while something waits to be written.
    void pump(int rc = MOSQ_ERR_SUCCESS) {
        // No notifiers means that no attempt is running, or that a callback inside the library
        // call has just ended it through lost().
        if (!read_) return;
        if (mosquitto_socket(m_) < 0) {
            lost(rc != MOSQ_ERR_SUCCESS ? rc : MOSQ_ERR_CONN_LOST);
            return;
        }
        // A connected socket is writable nearly all the time, so a write notifier left on would
        // wake the event loop without pause.
        write_->setEnabled(mosquitto_want_write(m_));
    }

    // Can be reached from a notifier's own signal, so they are switched off now and deleted later
    // by the event loop; a direct delete would destroy the sender in the middle of its signal. The
    // null pointers also tell pump() and lost() that the attempt is over.
    void dropNotifiers() {
        for (QSocketNotifier *n : {read_.data(), write_.data()}) {
            if (!n) continue;
            n->setEnabled(false);
            n->deleteLater();
        }
        read_ = nullptr;
        write_ = nullptr;
    }

    void scheduleRetry() {
        // The waits double up to the cap: 500, 1000, 2000, 4000, 8000, then 10000 ms. connected()
        // sets the wait to 0, so the next loss starts at 500 again.
        retryMs_ = retryMs_ ? std::min(retryMs_ * 2, kMaxRetryMs) : 500;
        retry_.start(retryMs_);
    }

    void connected(int rc) {
        if (rc != 0) {
            const QString why = QString::fromUtf8(mosquitto_connack_string(rc));
            if (why != lastFailure_) note(BrelinCli::tr("the broker refused the connection: %1").arg(why));
            // Kept so that lost() takes this as the reason and not the closed connection that
            // follows it.
            refused_ = why;
            return;   // the broker closes it; lost() follows
        }
        // Must be set before the publishing below, since publish() drops everything while it is
        // false.
        isConnected_ = true;
        retryMs_ = 0;
        if (wasLost_) note(BrelinCli::tr("connected to the broker"));
        lastFailure_.clear();
        wasLost_ = false;
        // A broker that restarted may have lost the retained messages: all of them again.
        discoveryDone_ = false;
        availabilityDone_ = false;
        // The command topics are listened to also when the controls are off: a command then
        // gets a warning in the log, and nothing goes to the device.
        for (const QString &t : {mobileDataCommandTopic(device_), restartCommandTopic(device_)}) {
            const QByteArray topic = t.toUtf8();
            // A clean session leaves no subscriptions at the broker, so they are made anew after
            // every connection.
            mosquitto_subscribe(m_, nullptr, topic.constData(), 1);
        }
        pump();
        // Without a reading there is nothing to send yet; publishReading() does it when the first
        // one arrives.
        if (haveReading_) {
            if (!info_.isEmpty()) publishDiscovery();
            publishLast();
        }
    }

    // Ends the attempt or the connection and plans the next. The disconnect callback and pump()
    // can both report the same loss; the first line lets one of them through, as a second pass
    // would double the wait again.
    void lost(int rc) {
        if (!read_ && !isConnected_ && retry_.isActive()) return;   // already handled
        const bool was = isConnected_;
        isConnected_ = false;
        dropNotifiers();
        // A refusal of the broker's (its answer to the login) counts as this attempt's failure.
        const bool refused = !refused_.isEmpty();   // told already, by connected()
        // exchange() also empties refused_, so a later failure of another kind is not taken for a
        // refusal.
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
        // After a working connection the reason is forgotten, so the first failed attempt to come
        // back is logged whatever its reason.
        lastFailure_ = was ? QString() : why;
        wasLost_ = true;
        scheduleRetry();
    }

    // Without a connection the message is dropped, not queued. Discovery, availability and state
    // are sent again by connected(); a control result is not repeated.
    void publish(const QString &topic, const QByteArray &payload, int qos, bool retain) {
        if (!isConnected_) return;
        const QByteArray t = topic.toUtf8();
        mosquitto_publish(m_, nullptr, t.constData(), int(payload.size()), payload.constData(), qos, retain);
        // Turns on the write notifier for what the library could not write at once.
        pump();
    }

    void publishDiscovery() {
        if (!isConnected_ || !haveReading_) return;
        for (const MqttMessage &m : discoveryMessages(prefix_, device_, info_, options_))
            publish(m.topic, m.payload, 1, m.retain);
        // Also set when the connection broke in the middle of the loop; connected() clears it, so
        // the whole set then goes out again.
        discoveryDone_ = true;
    }

    void publishLast() {
        if (!haveReading_) return;
        // The availability when it changes, and after every (re)connection.
        if (!availabilityDone_ || reading_.up != availableShown_) {
            publish(availabilityTopic(device_), reading_.up ? "online" : "offline", 1, true);
            // Without a connection publish() sent nothing, so the flag stays false and the
            // availability goes out later.
            availabilityDone_ = isConnected_;
            availableShown_ = reading_.up;
        }
        // A device that did not answer gets no state message; its availability alone tells of it.
        // QoS 0 and no retaining, as the next reading replaces a missed one.
        if (reading_.up) publish(stateTopic(device_), compactJson(stateJson(reading_)), 0, false);
    }

    void note(const QString &message) {
        io_.err(QByteArrayLiteral("brelin-cli: ") + escapeText(device_ + QStringLiteral(": ") + message).toUtf8() + '\n');
    }

    const Io &io_;
    QString device_;
    Broker broker_;
    QString prefix_;
    DiscoveryOptions options_;
    Command command_;
    mosquitto *m_ = nullptr;
    QPointer<QSocketNotifier> read_, write_;
    QTimer misc_, retry_;
    int retryMs_ = 0;
    int attempt_ = 0;
    // `wasLost_` marks trouble since the last connection, so "connected to the broker" is logged
    // after a failure but not at a smooth start.
    bool first_ = true, isConnected_ = false, wasLost_ = false;
    bool haveReading_ = false, discoveryDone_ = false;
    // `availableShown_` is the value last published; it counts only while `availabilityDone_` is
    // true.
    bool availabilityDone_ = false, availableShown_ = false;
    Reading reading_;
    // Gathered over all answered readings and kept while the device is down, so a reconnection can
    // still announce it.
    QJsonObject info_;
    // `lastFailure_` keeps a repeated failure from being logged again; `refused_` holds the
    // broker's refusal until lost() takes it.
    QString lastFailure_, refused_;
};

} // namespace

// Checks the options first, so a mistake ends with kUsage before a connection is opened; then
// makes a Link for each device and runs the event loop. The timer `next` drives the readings and
// the Links deliver the commands, all in this thread. The lambdas hold local variables by
// reference, so none of them may outlive this call.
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
    std::optional<QString> username, password;
    if (args.options.contains(QStringLiteral("username"))) username = args.options.value(QStringLiteral("username"));
    if (brokerPasswordFiles.size() > 1) return usage(BrelinCli::tr("--password-file: two files for the broker"));
    if (!brokerPasswordFiles.isEmpty()) {
        // MQTT 3.1.1 has no password without a user name.
        if (!username) return usage(BrelinCli::tr("--password-file FILE (the broker's) needs --username"));
        password = readPasswordFile(brokerPasswordFiles.first(), &error);
        if (!password) return usage(BrelinCli::tr("--password-file: ") + error);
    }

    QString caFile = args.options.value(QStringLiteral("cafile"));
    if (!caFile.isEmpty() && !broker.tls) return usage(BrelinCli::tr("--cafile is for an mqtts:// broker"));
    if (!caFile.isEmpty() && !QFileInfo(caFile).isReadable())
        return usage(BrelinCli::tr("--cafile: cannot read %1").arg(caFile));
    // A warning only; the tool goes on. "localhost" is compared by name because QHostAddress
    // understands literal addresses and not host names.
    if (password && !broker.tls && !QHostAddress(broker.host).isLoopback() &&
        broker.host != QLatin1String("localhost"))
        io.err(BrelinCli::tr("brelin-cli: the broker password goes to %1 unencrypted; mqtts://%1 keeps it private\n")
                   .arg(broker.host)
                   .toUtf8());

    const bool allowControl = args.options.contains(QStringLiteral("allow-control"));
    const bool serialNumber = args.options.contains(QStringLiteral("serial-number"));

    mosquitto_lib_init();
    // links[i] belongs to reader.devices()[i]; commands and readings are matched by this index.
    std::vector<std::unique_ptr<Link>> links;
    QTimer next;
    next.setSingleShot(true);
    // True while readAll() runs, so a command delivered in the meantime is put aside and not sent
    // to the reader in the middle of its round.
    bool reading = false;
    QList<std::function<void()>> waitingCommands;   // those that came during a reading

    // A control request: exactly what the window's control sends, then the result published
    // and a reading at once, so the state shows what the device did.
    auto control = [&](qsizetype i, const QString &topic, const QByteArray &given) {
        const FleetDevice &d = reader.devices()[i];
        const QByteArray payload = given.trimmed();
        // Link subscribes to two topics, so what is not the switch is the restart button.
        const bool data = topic == mobileDataCommandTopic(d.name);
        const QString command = data ? QStringLiteral("mobile_data") : QStringLiteral("restart");
        auto note = [&](const QString &line) {
            io.err(QByteArrayLiteral("brelin-cli: ") + escapeText(d.name + QStringLiteral(": ") + line).toUtf8() + '\n');
        };
        if (!allowControl) {
            note(BrelinCli::tr("ignored %1 on %2: the controls are off (--allow-control turns them on)")
                     .arg(QString::fromUtf8(payload.left(16)), topic));
            return;
        }
        // Compared in upper case after the trimming: "ON" with a line feed is accepted, "on" is
        // not.
        if ((data && payload != "ON" && payload != "OFF") || (!data && payload != "PRESS")) {
            note(BrelinCli::tr("ignored %1 on %2: not a command (%3)")
                     .arg(QString::fromUtf8(payload.left(16)), topic, data ? QStringLiteral("ON, OFF") : QStringLiteral("PRESS")));
            return;
        }
        // The payload is known to be ON or OFF here, so comparing with ON settles both cases.
        const api::Result r = data ? reader.post(i, control::kMobileDataPath, control::DataSwitchBody(payload == "ON"))
                                   : reader.post(i, control::kControlPath, control::ControlBody(control::kRestartCode));
        const bool ok = r.outcome == api::Outcome::Success;
        // The result topic is read by automations: its message is English in every language, as
        // --json's is; the log speaks the tool's language.
        const bool silent = r.outcome == api::Outcome::NoAnswer && r.text.isEmpty();
        const QString message = silent ? BrelinCli::tr("no answer") : tableText(r.text);
        const QString english = silent ? QStringLiteral("no answer") : language::english("messages", r.text);
        QJsonObject result{{QStringLiteral("command"), command},
                           {QStringLiteral("ok"), ok},
                           {QStringLiteral("message"), escapeText(english).left(128)}};
        if (data) result.insert(QStringLiteral("value"), QString::fromLatin1(payload));
        links[std::size_t(i)]->publishResult(compactJson(result));
        note(ok ? BrelinCli::tr("%1 %2: done").arg(command, QString::fromLatin1(payload))
                : BrelinCli::tr("%1 %2 failed: %3").arg(command, QString::fromLatin1(payload), message));
        // Restarting the single-shot timer replaces the wait under way, so the regular rhythm
        // starts anew from this reading.
        next.start(0);
    };
    for (qsizetype i = 0; i < reader.devices().size(); ++i) {
        const FleetDevice &d = reader.devices()[i];
        DiscoveryOptions options;
        options.base = d.base;
        options.serialNumber = serialNumber;
        options.controls = allowControl;
        links.push_back(std::make_unique<Link>(io, d.name, broker, caFile, prefix, username, password, options,
                                               [&, i](const QString &topic, const QByteArray &payload) {
                                                   // Index, topic and payload are copied, since the
                                                   // handler's arguments are gone when the command
                                                   // runs; `control` lives until the end of runMqtt()
                                                   // and is held by reference.
                                                   if (reading) waitingCommands << [=, &control] { control(i, topic, payload); };
                                                   else control(i, topic, payload);
                                               }));
    }
    // The Links have handed it to the library in their constructors, so it is not needed here any
    // longer.
    password.reset();

    // Readings one after another: the next is timed from the end of the last.
    QObject::connect(&next, &QTimer::timeout, [&] {
        reading = true;
        const QList<Reading> readings = reader.readAll();
        reading = false;
        for (const QString &line : reader.changes())
            io.err(QByteArrayLiteral("brelin-cli: ") + escapeText(line).toUtf8() + '\n');
        // Relies on readAll() giving the readings in the order of the devices.
        for (qsizetype i = 0; i < readings.size(); ++i) links[std::size_t(i)]->publishReading(readings[i]);
        // Must come before the waiting commands: control() restarts the timer with 0, and the
        // regular wait set afterwards would replace that early reading. An interval of 1.5 gives
        // 1500 ms.
        next.start(int(std::lround(interval * 1000)));
        // The list is taken out first, so a command put aside while these run goes into a new list
        // and does not disturb the loop.
        for (const auto &command : std::exchange(waitingCommands, {})) command();
    });
    next.start(0);
    io.err(BrelinCli::tr("brelin-cli: publishing %1 device(s) to %2://%3:%4 every %5 s\n")
               .arg(reader.devices().size())
               .arg(broker.tls ? QStringLiteral("mqtts") : QStringLiteral("mqtt"))
               .arg(broker.host)
               .arg(broker.port)
               .arg(interval)
               .toUtf8());
    const int rc = QCoreApplication::exec();
    // The Links hold library handles, so they must be gone before mosquitto_lib_cleanup().
    links.clear();
    mosquitto_lib_cleanup();
    return rc == 0 ? kOk : kFailed;
}

} // namespace cli
