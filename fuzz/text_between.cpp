// TextBetween on any device text and any markers, checked against the rule it implements:
// the text after the first `before` up to the first `after` searched from where `before`
// begins, or "N/A" when there is none or it is empty.
// Input: before NUL after NUL text (otherwise the whole input is the text, markers <a>, </a>).
#include "api/text.h"
#include "fuzz.h"

namespace {

// The same rule written out with plain loops over UTF-16 code units.
QString reference(const QString &text, const QString &before, const QString &after) {
    auto find = [](const QString &hay, const QString &needle, qsizetype from) -> qsizetype {
        for (qsizetype i = from; i + needle.size() <= hay.size(); ++i) {
            qsizetype k = 0;
            while (k < needle.size() && hay[i + k] == needle[k]) ++k;
            if (k == needle.size()) return i;
        }
        return -1;
    };
    const qsizetype p = find(text, before, 0);
    if (p < 0) return QStringLiteral("N/A");
    const qsizetype q = find(text, after, p);
    if (q < 0) return QStringLiteral("N/A");
    const qsizetype n = q - p - before.size();
    if (n <= 0) return QStringLiteral("N/A");
    return text.mid(p + before.size(), n);
}

void check(const QString &text, const QString &before, const QString &after) {
    const QString got = TextBetween(text, before, after);
    const QString want = reference(text, before, after);
    FUZZ_CHECK(got == want, QStringLiteral("got [%1] want [%2]").arg(got, want));
    FUZZ_CHECK(got == kNA || (!got.isEmpty() && text.contains(before + got)), got);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const fuzz::Input in = fuzz::split(data, size, {"<a>", "</a>"});
    const QString text = fuzz::deviceText(in.text);
    check(text, fuzz::deviceText(in.params[0]), fuzz::deviceText(in.params[1]));
    // The markers the readouts use, on the same text.
    check(text, QStringLiteral("<rsrp>"), QStringLiteral("</rsrp>"));
    check(text, QStringLiteral("<earfcn>DL:"), QStringLiteral(" UL:"));
    check(text, QStringLiteral("<b>"), QStringLiteral(">"));
    // Every code unit, lone surrogates included.
    check(fuzz::rawUtf16(in.text), fuzz::rawUtf16(in.params[0]), fuzz::rawUtf16(in.params[1]));
    return 0;
}
