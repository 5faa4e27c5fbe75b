#include "cli/output.h"
#include "api/text.h"
#include <QJsonDocument>
#include <cmath>

namespace cli {
namespace {

// Line feed, carriage return and tab are Other_Control too, so a caller that keeps them has to
// test for them first.
bool mustEscape(QChar c) {
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

QString hexEscape(QChar c) {
    const ushort u = c.unicode();
    if (u < 0x100) return QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
    return QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
}

} // namespace

QString escapeText(const QString &text, bool multiLine) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Doubling the backslash keeps a literal \x1b in the text distinct from an escaped ESC
        // character.
        if (c == u'\\') {
            out += QLatin1String("\\\\");
        } else if (multiLine && (c == u'\n' || c == u'\t')) {
            out += c;
        } else if (multiLine && c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            // CR LF: the LF follows
        } else if (mustEscape(c)) {
            out += hexEscape(c);
        } else {
            out += c;
        }
    }
    return out;
}

QByteArray renderText(const Record &record) {
    qsizetype width = 0;
    for (const Item &item : record)
        if (item.inText) width = std::max(width, item.label.size());
    QString out;
    for (const Item &item : record) {
        if (!item.inText) continue;
        // Escaping without multiLine turns a line break in a value into \x0a, so one item stays
        // one line.
        out += escapeText(item.label).leftJustified(width + 2) + escapeText(item.text) + u'\n';
    }
    return out.toUtf8();
}

QJsonObject toJson(const Record &record) {
    QJsonObject o;
    // Insert replaces an existing value, so the last item of a repeated key wins.
    for (const Item &item : record) o.insert(item.key, item.value);
    return o;
}

QByteArray renderJson(const QJsonObject &object) {
    // QJsonDocument escapes C0 controls; DEL, C1 controls and format characters it writes as
    // they are. In JSON text they can only stand inside strings, where \u escapes are valid.
    const QString json = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    QString out;
    out.reserve(json.size());
    for (const QChar c : json) {
        if (mustEscape(c)) out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else out += c;
    }
    return out.toUtf8() + '\n';
}

std::optional<double> numberIn(const QString &text, const QString &unit) {
    QString t = text.trimmed();
    if (!unit.isEmpty() && t.endsWith(unit)) t.chop(unit.size());
    const auto v = PlainNumber(t);
    // JSON has no infinity or NaN, so both count as no number.
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

QJsonValue numberValue(const std::optional<double> &v) {
    if (!v) return QJsonValue::Null;
    // Whole numbers within the exact range of a double are written without a fraction.
    if (std::floor(*v) == *v && std::fabs(*v) < 9007199254740992.0) return QJsonValue(qint64(*v));
    return QJsonValue(*v);
}

QJsonValue textValue(const QString &text) {
    if (text.isEmpty() || text == kNA) return QJsonValue::Null;
    return QJsonValue(text);
}

} // namespace cli
