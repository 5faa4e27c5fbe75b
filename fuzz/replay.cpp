// A capture file read as brelin-sim --replay reads it: sim::Replay::fromJson.
// Checks: a refused file gives a one-line reason; an accepted one holds at most the bounded
// number of exchanges, each under a path from the file that is a plain absolute path (no
// control character, blank, "?" or "#", within the bound) and is found exactly as written
// (no other spelling of it, nor any other text, finds an answer: a path is data, not a
// pattern or a file name); the answer served is the file's status (200..599) and body (as
// UTF-8, within the client's cap; none for the statuses that carry no body) and, of its
// header fields, only a Content-Type that is a valid field value (no CR, LF, NUL or other
// control character, no blank at either end) and whether it was compressed. Nothing else of
// the file reaches the reply: ReplayAnswer holds nothing else.
// Input: the file's bytes (the fixtures in tests/fixtures/captures are seeds).
#include "fuzz.h"
#include "sim/replay.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

// A field value as RFC 9110 has it: visible characters, obs-text, and blanks between them.
bool fieldValue(const QByteArray &v) {
    if (v.isEmpty()) return true;
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    if (blank(v.front()) || blank(v.back())) return false;
    for (const char c : v) {
        const uchar u = uchar(c);
        if (!(blank(c) || (u >= 0x21 && u <= 0x7e) || u >= 0x80)) return false;
    }
    return true;
}

bool plainPath(const QString &p) {
    if (!p.startsWith(u'/') || p.size() > sim::Replay::kMaxPathLength) return false;
    for (const QChar c : p) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f) || c.isSpace() || c == u'?' || c == u'#') return false;
    }
    return true;
}

// Other spellings of a path that must not find its answer (unless the capture holds them too).
QStringList variants(const QString &p) {
    QStringList v{p + u'/', p.toUpper(), p.toLower(), p.mid(1), u'/' + p, QStringLiteral("/.") + p,
                  QStringLiteral("/x/..") + p, QString(p).replace(u'/', u'\\'), p + QStringLiteral("%00"),
                  QString(p).replace(QLatin1String("/"), QLatin1String("%2F")), p.left(p.size() - 1), QStringLiteral(".*"),
                  QStringLiteral("/.*"), QString()};
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray json(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    const auto replay = sim::Replay::fromJson(json, &error);
    if (!replay) {
        FUZZ_CHECK(!error.isEmpty(), QString());
        FUZZ_CHECK(!error.contains(u'\n') && !error.contains(u'\r'), error);
        return 0;
    }

    // An accepted file is a JSON object whose exchanges are read here once more, the plain way,
    // to compare what the replay serves with what the file says.
    const QJsonArray exchanges = QJsonDocument::fromJson(json).object().value(QLatin1String("exchanges")).toArray();
    const QStringList paths = replay->paths();
    FUZZ_CHECK(paths.size() == exchanges.size(), QString::number(paths.size()));
    FUZZ_CHECK(paths.size() <= sim::Replay::kMaxExchanges, QString::number(paths.size()));
    const QSet<QString> held(paths.cbegin(), paths.cend());
    FUZZ_CHECK(held.size() == paths.size(), QStringLiteral("a path twice"));
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString &path = paths.at(i);
        const QJsonObject e = exchanges.at(i).toObject();
        FUZZ_CHECK(e.value(QLatin1String("path")).toString() == path, path);
        FUZZ_CHECK(e.value(QLatin1String("method")).toString() == QLatin1String("GET"), path);
        FUZZ_CHECK(plainPath(path), path);
        const sim::ReplayAnswer *a = replay->find(path);
        FUZZ_CHECK(a != nullptr, path);
        for (const QString &other : variants(path))
            FUZZ_CHECK((replay->find(other) != nullptr) == held.contains(other), other);

        const QJsonValue status = e.value(QLatin1String("status"));
        FUZZ_CHECK(a->answered == !status.isNull(), path);
        if (!a->answered) continue;
        FUZZ_CHECK(a->status >= 200 && a->status <= 599 && double(a->status) == status.toDouble(), path);
        FUZZ_CHECK(a->body == e.value(QLatin1String("body")).toString().toUtf8(), path);
        FUZZ_CHECK(a->body.size() <= sim::Replay::kMaxBodyBytes, path);
        if (a->status == 204 || a->status == 304) FUZZ_CHECK(a->body.isEmpty(), path);
        FUZZ_CHECK(fieldValue(a->contentType), QString::fromUtf8(a->contentType));
        FUZZ_CHECK(!a->contentType.contains('\r') && !a->contentType.contains('\n') && !a->contentType.contains('\0'),
                   QString::fromUtf8(a->contentType));
        // The type and the compression are the captured ones, from the file's fields of those names.
        QByteArray type;
        bool gzip = false;
        for (const QJsonValue &field : e.value(QLatin1String("headers")).toArray()) {
            const QString name = field.toArray().at(0).toString(), value = field.toArray().at(1).toString();
            if (name.compare(QLatin1String("Content-Type"), Qt::CaseInsensitive) == 0) type = value.toUtf8().trimmed();
            if (name.compare(QLatin1String("Content-Encoding"), Qt::CaseInsensitive) == 0)
                gzip = value.trimmed().compare(QLatin1String("gzip"), Qt::CaseInsensitive) == 0;
        }
        FUZZ_CHECK(a->contentType == type, QString::fromUtf8(a->contentType));
        FUZZ_CHECK(a->gzip == gzip, path);
    }
    return 0;
}
