// `serve`: the devices' readings as Prometheus metrics at /metrics, read afresh at each scrape.
// A small HTTP/1.1 server on Qt's TCP server, in the main thread beside the device client:
// a scrape runs the reading (whose wait keeps the event loop running), and requests that come
// meanwhile join it and get its answer. Every connection is bounded: its request in size and
// time, the number of connections at once; each answer closes its connection. A connection
// that has not sent its whole request makes room for a new one when all are taken, so idle
// connections never keep a scraper out.
#include "cli/fleet.h"
#include "cli/text.h"
#include "cli/metrics.h"
#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QCoreApplication>

namespace cli {
namespace {

constexpr qsizetype kMaxRequestBytes = 16 * 1024;   // request line and headers
constexpr int kRequestTimeoutMs = 3000;             // for the request to arrive whole
constexpr int kMaxConnections = 64;

// "ADDRESS:PORT", "[IPv6]:PORT" or a port alone (loopback).
bool parseListen(const QString &text, QHostAddress *address, quint16 *port, QString *error) {
    // A bare port such as "9898" has no colon, so the host keeps this loopback default and the
    // whole text is read as the port.
    QString host = QStringLiteral("127.0.0.1"), portText = text;
    if (text.count(u':') > 1 && !text.startsWith(u'[')) {
        // "::1:9898" could be read more than one way.
        *error = BrelinCli::tr("--listen: write an IPv6 address in brackets, e.g. [::1]:9898");
        return false;
    }
    // Splitting at the last colon leaves an IPv6 address whole: "[::1]:9898" gives "[::1]" and
    // "9898", and the brackets then go. "[::1]" without a port splits inside the brackets, and
    // "1]" is refused as a port.
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon >= 0) {
        host = text.left(colon);
        portText = text.mid(colon + 1);
        if (host.startsWith(u'[') && host.endsWith(u']')) host = host.mid(1, host.size() - 2);
    }
    bool ok = false;
    const uint p = portText.toUInt(&ok);
    // Port 0 passes: the system then picks a free port, which is why runServe prints server.port()
    // and not the number asked for.
    if (!ok || p > 65535) {
        *error = BrelinCli::tr("--listen: '%1' is no port").arg(portText);
        return false;
    }
    // Only numeric addresses are taken; a host name such as "localhost" is refused, as nothing is
    // looked up here.
    if (!address->setAddress(host)) {
        *error = BrelinCli::tr("--listen: '%1' is no IP address").arg(host);
        return false;
    }
    *port = quint16(p);
    return true;
}

// Content-Length counts the body even when `head` leaves it out, since a HEAD answer carries the
// headers that GET would have.
QByteArray answer(const char *status, const QByteArray &type, const QByteArray &body, bool head = false) {
    QByteArray out = QByteArray("HTTP/1.1 ") + status + "\r\nContent-Type: " + type +
                     "\r\nContent-Length: " + QByteArray::number(body.size()) +
                     "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
    if (!head) out += body;
    return out;
}

class MetricsServer : public QObject {
public:
    MetricsServer(const Io &io, FleetReader &reader) : io_(io), reader_(reader) {
        connect(&server_, &QTcpServer::newConnection, this, &MetricsServer::accept);
        // This bounds the connections not yet taken from the queue; open_ bounds those already
        // accepted.
        server_.setMaxPendingConnections(kMaxConnections);
    }

    bool listen(const QHostAddress &address, quint16 port, QString *error) {
        if (server_.listen(address, port)) return true;
        *error = server_.errorString();
        return false;
    }
    quint16 port() const { return server_.serverPort(); }

    // A first reading before the first scrape: the logins and what is read once are done then,
    // so every scrape is a plain reading. Scrapers that come meanwhile wait in the backlog.
    void warmUp() {
        server_.pauseAccepting();
        scraping_ = true;
        reader_.readAll();
        for (const QString &line : reader_.changes())
            io_.err(QByteArrayLiteral("brelin-cli: ") + escapeText(line).toUtf8() + '\n');
        scraping_ = false;
        server_.resumeAccepting();
    }

private:
    struct Waiting {
        // A client may leave while the reading runs and its socket be deleted; the pointer then
        // turns null instead of dangling.
        QPointer<QTcpSocket> socket;
        bool head;
    };

    void accept() {
        while (QTcpSocket *s = server_.nextPendingConnection()) {
            if (open_.size() >= kMaxConnections && !evictIdle()) {
                s->abort();
                s->deleteLater();
                continue;
            }
            open_.append(s);
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QObject::destroyed, this, [this, s] { open_.removeOne(s); });
            connect(s, &QTcpSocket::readyRead, this, [this, s] { received(s); });
            // A request that does not arrive whole in time ends its connection.
            QTimer::singleShot(kRequestTimeoutMs, s, [s] {
                if (!s->property("request").toBool()) s->abort();
            });
        }
    }

    // Ends the oldest connection whose request has not arrived whole (those waiting for a
    // scrape's answer stay); false when there is none.
    bool evictIdle() {
        for (QTcpSocket *s : std::as_const(open_)) {
            if (s->property("request").toBool()) continue;
            open_.removeOne(s);
            s->abort();
            s->deleteLater();
            return true;
        }
        return false;
    }

    void reply(QTcpSocket *s, const QByteArray &bytes) {
        s->setProperty("answered", true);
        s->write(bytes);
        // Qt sends what is still buffered before it closes, so the bytes just written are not cut
        // off.
        s->disconnectFromHost();
    }

    // Runs once for each arrival of data, so a request may take several calls; the "in" property
    // keeps the part received so far.
    void received(QTcpSocket *s) {
        if (s->property("request").toBool()) {
            s->readAll();   // the request is in; what follows is not read
            return;
        }
        // Reading one byte more than the limit makes a request that is too long show as such,
        // while a single call still takes in a bounded amount.
        QByteArray in = s->property("in").toByteArray() + s->read(kMaxRequestBytes + 1);
        const qsizetype end = in.indexOf("\r\n\r\n");
        if (end < 0) {
            if (in.size() > kMaxRequestBytes)
                reply(s, answer("431 Request Header Fields Too Large", "text/plain", "request too large\n"));
            else
                s->setProperty("in", in);
            return;
        }
        s->setProperty("in", QVariant());
        // From here on the timeout leaves the connection alone, so a reading may take longer than
        // the 10 seconds allowed for the request.
        s->setProperty("request", true);
        const QList<QByteArray> line = in.left(in.indexOf("\r\n")).split(' ');
        if (line.size() != 3 || !line[2].startsWith("HTTP/1.")) {
            reply(s, answer("400 Bad Request", "text/plain", "bad request\n"));
            return;
        }
        const QByteArray method = line[0];
        QByteArray path = line[1];
        // The query is ignored: "/metrics?x=1" is served as "/metrics".
        if (const qsizetype q = path.indexOf('?'); q >= 0) path.truncate(q);
        const bool head = method == "HEAD";
        if (method != "GET" && !head) {
            reply(s, answer("405 Method Not Allowed", "text/plain", "only GET\n"));
            return;
        }
        if (path == "/") {
            reply(s, answer("200 OK", "text/html; charset=utf-8",
                            "<html><head><title>Brelin devices</title></head><body>"
                            "<p><a href=\"/metrics\">Metrics</a></p></body></html>\n",
                            head));
            return;
        }
        if (path != "/metrics") {
            reply(s, answer("404 Not Found", "text/plain", "not found; the metrics are at /metrics\n", head));
            return;
        }
        waiting_.append({s, head});
        // Starting from the event loop keeps the long reading out of this socket's signal handler.
        // Several requests may each set a timer before the first one fires.
        if (!scraping_) QTimer::singleShot(0, this, &MetricsServer::scrape);
    }

    void scrape() {
        // The first timer to fire serves all that wait; later ones find the queue empty, or a
        // reading under way that will answer them.
        if (scraping_ || waiting_.isEmpty()) return;
        scraping_ = true;
        QElapsedTimer t;
        t.start();
        // The event loop runs during this call, so received may add to waiting_ here; scraping_
        // keeps it from starting a second reading.
        const QList<Reading> readings = reader_.readAll();
        const QByteArray body = renderMetrics(readings, double(t.nsecsElapsed()) / 1e9);
        for (const QString &line : reader_.changes())
            io_.err(QByteArrayLiteral("brelin-cli: ") + escapeText(line).toUtf8() + '\n');
        // Those that asked meanwhile get this reading too.
        const QList<Waiting> done = std::exchange(waiting_, {});
        for (const Waiting &w : done)
            if (w.socket && w.socket->state() == QAbstractSocket::ConnectedState)
                reply(w.socket, answer("200 OK", "text/plain; version=0.0.4; charset=utf-8", body, w.head));
        // Nothing since the queue was taken has gone back to the event loop, so no request can
        // slip in between and be left without an answer.
        scraping_ = false;
    }

    const Io &io_;
    FleetReader &reader_;
    QTcpServer server_;
    QList<Waiting> waiting_;
    bool scraping_ = false;
    QList<QTcpSocket *> open_;   // oldest first
};

} // namespace

int runServe(const Arguments &args, const Io &io, FleetReader &reader) {
    QHostAddress address;
    quint16 port = 9898;
    QString error;
    const QString listen = args.options.value(QStringLiteral("listen"), QStringLiteral("127.0.0.1:9898"));
    if (!parseListen(listen, &address, &port, &error)) {
        io.err(QByteArrayLiteral("brelin-cli: ") + escapeText(error).toUtf8() + "\nTry 'brelin-cli serve --help'.\n");
        return kUsage;
    }
    MetricsServer server(io, reader);
    if (!server.listen(address, port, &error)) {
        io.err(BrelinCli::tr("brelin-cli: cannot listen on %1: %2\n").arg(listen, error).toUtf8());
        return kFailed;
    }
    server.warmUp();
    const QString shown = address.protocol() == QAbstractSocket::IPv6Protocol
                              ? QStringLiteral("[%1]").arg(address.toString())
                              : address.toString();
    io.err(BrelinCli::tr("brelin-cli: serving http://%1:%2/metrics for %3 device(s)\n")
               .arg(shown)
               .arg(server.port())
               .arg(reader.devices().size())
               .toUtf8());
    return QCoreApplication::exec() == 0 ? kOk : kFailed;
}

} // namespace cli
