#include "api/text.h"
#include <QRegularExpression>
#include <cmath>

QString TextBetween(const QString &text, const QString &before, const QString &after) {
    const qsizetype p = text.indexOf(before);
    if (p < 0) return kNA;
    // The end marker is searched from the start of the opening marker itself.
    const qsizetype q = text.indexOf(after, p);
    if (q < 0) return kNA;
    const qsizetype n = q - p - before.size();
    if (n <= 0) return kNA;
    return text.mid(p + before.size(), n);
}

QString FlattenTags(const QString &answer) {
    // One pass, so the time grows with the answer's length and not with its number of
    // different closing tags: a closing tag runs from the first "</" to the next ">" and is
    // dropped as soon as its ">" arrives (every copy of it goes that way), and one that a
    // removal forms ("<</a>/b>") goes as well. A "</" that no ">" follows (a truncated
    // answer) ends the text.
    QString t;
    t.reserve(answer.size());
    qsizetype open = -1;   // where the closing tag being read begins in `t`
    for (const QChar c : answer) {
        if (open >= 0 && c == u'>') {
            t.truncate(open);
            open = -1;
            continue;
        }
        if (open < 0 && c == u'/' && t.endsWith(u'<')) open = t.size() - 1;
        t += c;
    }
    if (open >= 0) t.truncate(open);
    t.remove(QLatin1Char('<'));
    t.replace(QLatin1Char('>'), QChar(0xFF1A));
    return t;
}

std::optional<double> PlainNumber(const QString &text) {
    static const QRegularExpression number(QStringLiteral("^[+-]?(?:\\d+\\.?\\d*|\\.\\d+)$"));
    const QString t = text.trimmed();
    if (!number.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

QString shownText(const QString &text) {
    if (text.size() <= kMaxShownChars) return text;
    qsizetype cut = kMaxShownChars;
    if (text.at(cut - 1).isHighSurrogate()) --cut;   // never half a character
    return text.left(cut) + QChar(0x2026);           // "…"
}
