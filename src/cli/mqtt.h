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

// A discovery prefix the topics can be built on: topic levels of printable ASCII, no wildcard
// ("+", "#"), no empty level.
bool validDiscoveryPrefix(const QString &prefix);

// The Home Assistant discovery configuration (retained) of each sensor of a device, on one
// device entry; `info` is the device's infoJson (its model and software version, as data).
QList<MqttMessage> discoveryMessages(const QString &prefix, const QString &device, const QJsonObject &info);

// The broker of --broker mqtt://HOST[:PORT] (port 1883) or mqtts://HOST[:PORT] (TLS, the
// broker's certificate and name checked; port 8883).
struct Broker {
    QString host;
    int port = 1883;
    bool tls = false;
};
bool parseBroker(const QString &url, Broker *out, QString *error);

} // namespace cli
