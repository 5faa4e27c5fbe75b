/*
 * Turns a device's answers into one JSON file with the private data taken out. read() requests the
 * documents of paths() in turn and keeps each result, failures included, as an Exchange; write()
 * lets one Redactor learn from the whole list, then renders the exchanges through that same
 * Redactor; save() puts the bytes on disk. The Exchange list still holds the raw values, so only
 * what write() returns is meant for a file. No state is carried from one call to the next.
 */
#include "api/capture.h"
#include "api/http.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSaveFile>

namespace capture {

QStringList paths(bool withScan) {
    QStringList p{kHomePagePath,
                  QStringLiteral("/api/webserver/SesTokInfo"),
                  QStringLiteral("/api/user/state-login"),
                  QStringLiteral("/api/device/information"),
                  QStringLiteral("/api/dialup/mobile-dataswitch"),
                  QStringLiteral("/api/net/current-plmn"),
                  QStringLiteral("/api/monitoring/status"),
                  QStringLiteral("/api/monitoring/traffic-statistics"),
                  QStringLiteral("/api/device/signal"),
                  QStringLiteral("/api/net/net-mode-list"),
                  QStringLiteral("/api/net/net-mode")};
    // The scan goes last: read() works through the list in order, so the other documents are
    // already fetched when the long wait begins.
    if (withScan) p << kScanPath;
    return p;
}

bool keptHeader(const QString &name) {
    static const QStringList kKept{QStringLiteral("content-type"),  QStringLiteral("content-encoding"),
                                   QStringLiteral("cache-control"), QStringLiteral("set-cookie"),
                                   QStringLiteral("location"),      QStringLiteral("server"),
                                   QStringLiteral("www-authenticate")};
    // Header names are case-insensitive and the list above is in lower case. The "token" test is
    // on a part of the name, so "X-Csrf-Token" is kept as well as "Token".
    const QString n = name.toLower();
    return kKept.contains(n) || n.contains(QLatin1String("token"));
}

QList<Exchange> read(const QString &base, bool withScan) {
    QList<Exchange> out;
    for (const QString &path : paths(withScan)) {
        const bool scan = path == kScanPath;
        const api::Reply r = api::getKeepingHeaders(base + path, scan ? api::kScanTimeoutMs : 0, scan);
        Exchange e;
        e.path = path;
        e.answered = r.ok;
        e.error = r.error;
        // A failed request still gives an entry, with status 0 and no headers or body, so the list
        // has one entry per path. Its bodyKept stays true, so `answered` has to be tested before
        // the body is taken as real.
        if (r.ok) {
            e.status = r.status;
            for (const auto &[name, value] : r.headers) {
                const QString n = QString::fromLatin1(name);
                if (keptHeader(n)) e.headers.append({n, QString::fromUtf8(value)});
            }
            e.bodyKept = path != kHomePagePath;   // a page, not a document: its size says enough
            if (e.bodyKept) e.body = r.text;
        }
        out.append(e);
    }
    return out;
}

namespace {

// One JSON value as compact text.
QByteArray jsonText(const QJsonValue &v) {
    // QJsonDocument takes only an array or an object at the top, so the value is wrapped in an
    // array of one and the brackets are cut off again: ["a"] becomes "a", with Qt doing the
    // escaping.
    const QByteArray a = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return a.mid(1, a.size() - 2);
}

// An object with its keys in the given order (QJsonObject sorts them), one line.
QByteArray objectLine(const QList<QPair<const char *, QJsonValue>> &fields) {
    QByteArray out = "{";
    for (const auto &[key, value] : fields) {
        if (out.size() > 1) out += ", ";
        out += jsonText(QLatin1String(key)) + ": " + jsonText(value);
    }
    return out + '}';
}

} // namespace

File write(const QList<Exchange> &exchanges, const About &about) {
    redact::Redactor redactor;
    // A pass of its own over all exchanges, before any is rendered: what is learned from a late
    // answer is then known when an earlier one is written. Merging it with the loop below would
    // lose that.
    for (const Exchange &e : exchanges) {
        for (const auto &[name, value] : e.headers) redactor.learnHeader(e.path, name, value);
        if (e.bodyKept) redactor.learnBody(e.body);
    }
    // The file reads from the top: what it is, what was removed, then the exchanges, each
    // with its method, path and status first and its body last.
    QList<QByteArray> entries;
    for (const Exchange &e : exchanges) {
        QList<QPair<const char *, QJsonValue>> fields{{"method", e.method}, {"path", e.path}};
        // An unanswered exchange has a null status and an "error" in place of "headers" and
        // "body". The error text passes through the redactor too.
        if (!e.answered) {
            fields << qMakePair("status", QJsonValue(QJsonValue::Null))
                   << qMakePair("error", QJsonValue(redactor.text(e.path, e.error)));
        } else {
            QJsonArray headers;
            for (const auto &[name, value] : e.headers)
                headers.append(QJsonArray{name, redactor.header(e.path, name, value)});
            // QJsonValue has no constructor for long, and without the cast the call would be
            // ambiguous. A body that was not kept is written as null, which tells it apart from an
            // empty one, "".
            fields << qMakePair("status", QJsonValue(qint64(e.status))) << qMakePair("headers", QJsonValue(headers))
                   << qMakePair("body", e.bodyKept ? QJsonValue(redactor.body(e.path, e.body))
                                                   : QJsonValue(QJsonValue::Null));
        }
        entries << "    " + objectLine(fields);
    }

    QJsonArray kinds;
    for (const redact::KindInfo &k : redact::kinds()) kinds.append(QLatin1String(k.name));
    // Taken only after the entries are rendered, since that is when values are replaced. The list
    // stands above the entries in the file, which is why those are built first and joined in at
    // the end.
    QList<QByteArray> removed;
    for (const redact::Removal &r : redactor.removals())
        removed << "      " + objectLine({{"kind", redact::nameOf(r.kind)}, {"path", r.path}, {"where", r.where}});
    const QString tool = QStringLiteral("Brelin monitor %1.%2.%3")
                             .arg(BRELIN_VERSION_MAJOR)
                             .arg(BRELIN_VERSION_MINOR)
                             .arg(BRELIN_VERSION_PATCH);
    // The outer object is put together by hand to keep its keys in this order; the values still go
    // through jsonText() for quoting and escaping.
    QByteArray json = "{\n";
    json += "  \"format\": " + jsonText(kFormatName) + ",\n";
    json += "  \"format_version\": " + jsonText(kFormatVersion) + ",\n";
    json += "  \"tool\": " + jsonText(tool) + ",\n";
    json += "  \"time\": " + jsonText(about.time.toUTC().toString(Qt::ISODate)) + ",\n";
    json += "  \"login\": " + jsonText(about.login) + ",\n";
    json += "  \"with_scan\": " + jsonText(about.withScan) + ",\n";
    json += "  \"redaction\": {\n";
    json += "    \"removes\": " + jsonText(kinds) + ",\n";
    json += "    \"placeholders\": " +
            jsonText(QStringLiteral("the original's length and character classes, counted up in the order found")) +
            ",\n";
    // An empty list comes out as [], a filled one with an entry to a line and commas only between
    // them, as JSON allows no trailing comma.
    json += "    \"removed\": [" + (removed.isEmpty() ? QByteArray() : "\n" + removed.join(",\n") + "\n    ") + "]\n";
    json += "  },\n";
    json += "  \"exchanges\": [" + (entries.isEmpty() ? QByteArray() : "\n" + entries.join(",\n") + "\n  ") + "]\n";
    json += "}\n";
    return {json, redactor.removals()};
}

// QSaveFile writes to a temporary file that commit() moves into place. The chain of conditions
// stops at the first failure, a short write included, and without a commit the temporary file is
// discarded. `error` must not be null; it is set only on failure.
bool save(const QString &fileName, const QByteArray &contents, QString *error) {
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly) || out.write(contents) != contents.size() || !out.commit()) {
        *error = out.errorString();
        return false;
    }
    return true;
}

QStringList removedLines(const QList<redact::Removal> &removed) {
    QStringList lines;
    // The values go into a single arg() call, which fills the markers in one pass, so a "%2"
    // inside a path stays as it is.
    for (const redact::Removal &r : removed)
        lines << QStringLiteral("%1 (%2 %3)").arg(redact::nameOf(r.kind), r.path, r.where);
    return lines;
}

QStringList kindLines() {
    QStringList lines;
    // The same table feeds the "removes" list in write(), so the help and the file name the same
    // kinds.
    for (const redact::KindInfo &k : redact::kinds())
        lines << QStringLiteral("%1: %2").arg(QLatin1String(k.name), QLatin1String(k.found));
    return lines;
}

} // namespace capture
