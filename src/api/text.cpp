#include "api/text.h"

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
    QString t = answer;
    for (;;) {
        const qsizetype open = t.indexOf(QLatin1String("</"));
        if (open < 0) break;
        const qsizetype close = t.indexOf(QLatin1Char('>'), open);
        if (close < 0) {
            // A truncated closing tag: drop it and everything after it.
            t.truncate(open);
            break;
        }
        t.remove(t.mid(open, close - open + 1));
    }
    t.remove(QLatin1Char('<'));
    t.replace(QLatin1Char('>'), QChar(0xFF1A));
    return t;
}
