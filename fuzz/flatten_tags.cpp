// FlattenTags on any answer: it ends, leaves no "<" or ">", and only removes code units
// (">" becomes the one unit "："), so the result is never longer than the answer. Where
// closing tags neither nest nor touch a "<" before them (every answer a device writes), the
// result is exactly that of the plain rule: take the first "</" up to the next ">", delete
// every copy of that closing tag, repeat; then drop "<" and turn ">" into "：".
// Input: the answer.
#include "api/text.h"
#include "fuzz.h"

namespace {

// The plain rule, word for word (its time grows with the number of different tags).
QString reference(const QString &answer) {
    QString t = answer;
    for (;;) {
        const qsizetype open = t.indexOf(QLatin1String("</"));
        if (open < 0) break;
        const qsizetype close = t.indexOf(QLatin1Char('>'), open);
        if (close < 0) {
            t.truncate(open);
            break;
        }
        t.remove(t.mid(open, close - open + 1));
    }
    t.remove(QLatin1Char('<'));
    t.replace(QLatin1Char('>'), QChar(0xFF1A));
    return t;
}

// No "</" right after a "<", and no "<" inside a closing tag: then no removal can form or
// change another closing tag, and the order of removals does not matter.
bool plainTags(const QString &a) {
    for (qsizetype i = 0; i + 1 < a.size(); ++i) {
        if (a[i] != u'<' || a[i + 1] != u'/') continue;
        if (i > 0 && a[i - 1] == u'<') return false;
        for (qsizetype j = i + 2; j < a.size() && a[j] != u'>'; ++j)
            if (a[j] == u'<') return false;
    }
    return true;
}

void check(const QString &answer) {
    const QString flat = FlattenTags(answer);
    FUZZ_CHECK(!flat.contains(u'<') && !flat.contains(u'>'), flat);
    FUZZ_CHECK(flat.size() <= answer.size(), flat);
    FUZZ_CHECK(flat.count(QChar(0xFF1A)) <= answer.count(u'>') + answer.count(QChar(0xFF1A)), flat);
    if (!answer.contains(u'<') && !answer.contains(u'>')) FUZZ_CHECK(flat == answer, flat);
    if (plainTags(answer)) {
        const QString want = reference(answer);
        FUZZ_CHECK(flat == want, QStringLiteral("got [%1] want [%2]").arg(flat, want));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    check(fuzz::deviceText(bytes));
    check(fuzz::rawUtf16(bytes));
    return 0;
}
