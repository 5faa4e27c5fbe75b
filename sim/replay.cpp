/*
 * Turns a JSON capture into a table of GET answers looked up by path. fromFile() reads the bytes
 * and hands them to fromJson(), which checks the size, the JSON, the format and its version, and
 * then one exchange after another. The first breach ends the load with a null pointer and a
 * one-line reason in *error, so a half-filled table does not get out. A loaded table is handed on
 * as const, and find() and paths() just read it.
 */
#include "sim/replay.h"
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <cmath>

namespace sim {
namespace {

constexpr int kFormatVersion = 1;

// C0 and C1 control characters and DEL: none belongs in a path or a header field.
bool hasControl(const QString &s) {
    for (const QChar c : s)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() <= 0x9f)) return true;
    return false;
}

// A header value without the blanks around it, which belong to the field line, not the value.
QString fieldValue(const QString &s) {
    qsizetype from = 0, to = s.size();
    while (from < to && (s.at(from) == u' ' || s.at(from) == u'\t')) ++from;
    while (to > from && (s.at(to - 1) == u' ' || s.at(to - 1) == u'\t')) --to;
    return s.mid(from, to - from);
}

// A header name: the characters of an HTTP token.
bool isToken(const QString &s) {
    if (s.isEmpty()) return false;
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                        QStringView(u"!#$%&'*+-.^_`|~").contains(c);
        if (!ok) return false;
    }
    return true;
}

// A path the capture may hold: "/" and then printable characters, no query, fragment or blank.
bool isPath(const QString &p) {
    if (!p.startsWith(u'/') || p.size() > Replay::kMaxPathLength || hasControl(p)) return false;
    for (const QChar c : p)
        if (c == u'?' || c == u'#' || c.isSpace()) return false;
    return true;
}

} // namespace

std::shared_ptr<const Replay> Replay::fromFile(const QString &file, QString *error) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(file, f.errorString());
        return nullptr;
    }
    // Read within the bound whatever the file says of its size (a pipe says nothing).
    const QByteArray json = f.read(kMaxFileBytes + 1);
    // The read asks for one byte beyond the bound: a file of exactly 67108864 bytes passes, and
    // one more byte shows that it is too large.
    if (json.size() > kMaxFileBytes) {
        *error = QStringLiteral("%1 is larger than %2 bytes").arg(file).arg(kMaxFileBytes);
        return nullptr;
    }
    return fromJson(json, error);
}

// The reason is written to *error without a null test, so callers have to pass a valid pointer.
std::shared_ptr<const Replay> Replay::fromJson(const QByteArray &json, QString *error) {
    // fromFile() has tested this already; the test here is for callers that bring the bytes
    // themselves.
    if (json.size() > kMaxFileBytes) {
        *error = QStringLiteral("the capture is larger than %1 bytes").arg(kMaxFileBytes);
        return nullptr;
    }
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parse);
    if (parse.error != QJsonParseError::NoError) {
        *error = QStringLiteral("not JSON (%1 at byte %2)").arg(parse.errorString()).arg(parse.offset);
        return nullptr;
    }
    if (!doc.isObject()) {
        *error = QStringLiteral("not a capture: the JSON is not an object");
        return nullptr;
    }
    const QJsonObject top = doc.object();
    if (top.value(QLatin1String("format")).toString() != QLatin1String("brelin-capture")) {
        *error = QStringLiteral("not a capture: no \"format\": \"brelin-capture\"");
        return nullptr;
    }
    const QJsonValue version = top.value(QLatin1String("format_version"));
    // The number is compared as a double, so 1.5 is refused instead of being cut to 1, and so is
    // the text "1".
    if (!version.isDouble() || version.toDouble() != kFormatVersion) {
        *error = QStringLiteral("capture format version %1 is not known (this simulator reads version %2)")
                     .arg(version.isDouble() ? QString::number(version.toDouble()) : QStringLiteral("(none)"))
                     .arg(kFormatVersion);
        return nullptr;
    }
    const QJsonValue list = top.value(QLatin1String("exchanges"));
    if (!list.isArray()) {
        *error = QStringLiteral("the capture has no \"exchanges\" list");
        return nullptr;
    }
    const QJsonArray exchanges = list.toArray();
    if (exchanges.size() > kMaxExchanges) {
        *error = QStringLiteral("the capture holds more than %1 exchanges").arg(kMaxExchanges);
        return nullptr;
    }
    auto replay = std::make_shared<Replay>();
    for (qsizetype i = 0; i < exchanges.size(); ++i) {
        // Messages count exchanges from 1, while the index starts at 0.
        const QString at = QStringLiteral("exchange %1").arg(i + 1);
        auto bad = [&](const QString &why) {
            *error = at + QStringLiteral(": ") + why;
            return nullptr;
        };
        if (!exchanges.at(i).isObject()) return bad(QStringLiteral("not an object"));
        const QJsonObject e = exchanges.at(i).toObject();
        if (e.value(QLatin1String("method")).toString() != QLatin1String("GET"))
            return bad(QStringLiteral("only GET answers are replayed"));
        const QString path = e.value(QLatin1String("path")).toString();
        if (!isPath(path))
            return bad(QStringLiteral("the path must begin with \"/\" and hold no blank, control character, "
                                      "\"?\" or \"#\" (at most %1 characters)").arg(kMaxPathLength));
        // A second insert would replace the first answer in the hash while order_ listed the path
        // twice.
        if (replay->answers_.contains(path)) return bad(QStringLiteral("%1 is held twice").arg(path));

        ReplayAnswer a;
        const QJsonValue status = e.value(QLatin1String("status"));
        // An explicit null means that the device gave no answer. A missing status is undefined,
        // not null, and is refused in the other branch.
        if (status.isNull()) {
            a.answered = false;
        } else {
            // Fractions fail the floor test. Codes below 200 are interim in HTTP, and a client
            // would go on waiting for the final answer.
            const double s = status.toDouble(-1);
            if (!status.isDouble() || s != std::floor(s) || s < 200 || s > 599)
                return bad(QStringLiteral("the status must be null or a whole number from 200 to 599"));
            a.status = int(s);
            const QJsonValue headers = e.value(QLatin1String("headers"));
            if (!headers.isUndefined() && !headers.isArray()) return bad(QStringLiteral("\"headers\" is not a list"));
            const QJsonArray h = headers.toArray();
            if (h.size() > kMaxHeaders) return bad(QStringLiteral("more than %1 header fields").arg(kMaxHeaders));
            for (const QJsonValue &field : h) {
                // toArray() gives an empty array for a value of another type; the tests below
                // refuse that as well as pairs of the wrong length.
                const QJsonArray pair = field.toArray();
                if (!field.isArray() || pair.size() != 2 || !pair.at(0).isString() || !pair.at(1).isString())
                    return bad(QStringLiteral("a header field is not a [name, value] pair of texts"));
                const QString name = pair.at(0).toString(), value = pair.at(1).toString();
                if (!isToken(name)) return bad(QStringLiteral("a header name is not an HTTP token"));
                if (value.size() > kMaxHeaderBytes)
                    return bad(QStringLiteral("the header field %1 is too long").arg(name));
                // Only the type goes out again (sessions are the simulator's own); the other
                // fields are what the device sent, control characters and all.
                if (name.compare(QLatin1String("Content-Type"), Qt::CaseInsensitive) == 0) {
                    // A line break in the value would end the header field when the type is sent
                    // again and begin another one.
                    if (hasControl(value)) return bad(QStringLiteral("the Content-Type holds a control character"));
                    a.contentType = fieldValue(value).toUtf8();
                }
                // The body is held as plain text. This flag makes the server compress it again,
                // and the captured field itself is not passed on.
                if (name.compare(QLatin1String("Content-Encoding"), Qt::CaseInsensitive) == 0)
                    a.gzip = value.trimmed().compare(QLatin1String("gzip"), Qt::CaseInsensitive) == 0;
            }
            const QJsonValue body = e.value(QLatin1String("body"));
            if (!body.isNull() && !body.isString()) return bad(QStringLiteral("\"body\" is neither a text nor null"));
            // A null or missing-text body becomes empty. The size is taken after the conversion,
            // so the bound counts UTF-8 bytes, not characters.
            a.body = body.toString().toUtf8();
            if (a.body.size() > kMaxBodyBytes)
                return bad(QStringLiteral("the body is larger than %1 bytes").arg(kMaxBodyBytes));
            // These answers end with their header: a body sent after one would be read by the
            // client as the next answer on the connection, header fields and all.
            if ((a.status == 204 || a.status == 304) && !a.body.isEmpty())
                return bad(QStringLiteral("a %1 answer holds no body").arg(a.status));
        }
        // The hash keeps no order, so the sequence of the capture is held in order_ beside it.
        replay->answers_.insert(path, a);
        replay->order_.append(path);
    }
    return replay;
}

// The match is exact, letter case included. The pointer leads into this table and holds as long as
// the Replay lives.
const ReplayAnswer *Replay::find(const QString &path) const {
    const auto it = answers_.constFind(path);
    return it == answers_.cend() ? nullptr : &*it;
}

QStringList Replay::paths() const { return order_; }

} // namespace sim
