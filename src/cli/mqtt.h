#pragma once
// What `mqtt` publishes, as topics and payloads: pure, for the publisher and the tests.
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace cli {

struct MqttMessage {
    QString topic;
    QByteArray payload;
    bool retain = false;
};

QString stateTopic(const QString &device);          // brelin/NAME/state
QString availabilityTopic(const QString &device);   // brelin/NAME/availability
// The controls: "ON"/"OFF" to brelin/NAME/mobile_data/set, "PRESS" to brelin/NAME/restart/press;
// what the device answered goes to brelin/NAME/result (JSON: command, ok, message).
QString mobileDataCommandTopic(const QString &device);
QString restartCommandTopic(const QString &device);
QString resultTopic(const QString &device);

// A discovery prefix the topics can be built on: topic levels of printable ASCII, no wildcard
// ("+", "#"), no empty level.
bool validDiscoveryPrefix(const QString &prefix);

// What the discovery announces besides the sensors every device has.
struct DiscoveryOptions {
    QString base;                  // the device's address: the device entry's configuration_url
    bool serialNumber = false;     // name the serial number (private: only when the owner asks)
    bool controls = false;         // the mobile-data switch and the restart button
    bool battery = false;          // the device has a battery
};

// The Home Assistant discovery configuration (retained) of each entity of a device, on one
// device entry; `info` is the device's infoJson (model, versions, serial number, as data).
// A control that is off is announced with an empty retained payload, which removes it.
QList<MqttMessage> discoveryMessages(const QString &prefix, const QString &device, const QJsonObject &info,
                                     const DiscoveryOptions &options = {});

// The device information a discovery is built from: what `next` gives, and for every key it
// leaves out or null what `last` had, so an entry is never announced poorer than before.
QJsonObject mergedInfo(const QJsonObject &last, const QJsonObject &next);

// The broker of --broker mqtt://HOST[:PORT] (port 1883) or mqtts://HOST[:PORT] (TLS, the
// broker's certificate and name checked; port 8883).
struct Broker {
    QString host;
    int port = 1883;
    bool tls = false;
};
bool parseBroker(const QString &url, Broker *out, QString *error);

} // namespace cli
