// NetworkListing and ChooseNetwork on any scan answer and any typed text. The listing ends, is
// never more than three times as long as the answer, and, for an answer made of well-formed
// entries (each "<Network>" closed before the next opens, not empty, with its own Index and
// FullName, and only whole tags and text between the entries), equals the rule word for word:
// list the first entry of the rest with the first Index and FullName of the rest, remove every
// copy of that entry, repeat. The choice is there exactly when the answer
// holds "<Index>" + the typed text without the blanks around it + "</Index>" with a
// "</Network>" after it; its Numeric and Rat are "N/A" or pieces of the answer.
// Input: typed text; answer.
#include "api/text.h"
#include "control/search.h"
#include "fuzz.h"

namespace {

const QString kOpen = QStringLiteral("<Network>"), kClose = QStringLiteral("</Network>");

// The rule as written; only run on well-formed answers, where every removal removes.
QString reference(const QString &all) {
    QString rest = all, listing;
    while (rest.contains(kOpen)) {
        const QString block = kOpen + TextBetween(rest, kOpen, kClose) + kClose;
        listing += TextBetween(rest, QStringLiteral("<Index>"), QStringLiteral("</Index>")) + QStringLiteral("：") +
                   TextBetween(rest, QStringLiteral("<FullName>"), QStringLiteral("</FullName>")) + u' ';
        listing += control::RatText(TextBetween(block, QStringLiteral("<Rat>"), QStringLiteral("</Rat>")));
        listing += control::StateText(TextBetween(block, QStringLiteral("<State>"), QStringLiteral("</State>")));
        listing += QStringLiteral("\r\n");
        const qsizetype before = rest.size();
        rest.remove(block);
        if (rest.size() == before) fuzz::fail("reference stalled on a well-formed answer", all);
    }
    return listing;
}

bool closedInside(const QString &entry, const QString &open, const QString &close) {
    const qsizetype at = entry.indexOf(open);
    return at >= 0 && entry.indexOf(close, at + open.size()) >= 0;
}

bool wellFormed(const QString &all) {
    QString outside;
    qsizetype from = 0;
    for (;;) {
        const qsizetype start = all.indexOf(kOpen, from);
        if (start < 0) break;
        const qsizetype end = all.indexOf(kClose, start + kOpen.size());
        if (end < 0) return false;
        const QString entry = all.mid(start + kOpen.size(), end - start - kOpen.size());
        if (entry.isEmpty() || entry.contains(kOpen)) return false;
        if (!closedInside(entry, QStringLiteral("<Index>"), QStringLiteral("</Index>")) ||
            !closedInside(entry, QStringLiteral("<FullName>"), QStringLiteral("</FullName>")))
            return false;
        outside += all.mid(from, start - from);
        from = end + kClose.size();
    }
    outside += all.mid(from);
    // Between the entries only whole tags and text: no removal can join a tag there, and no
    // Index or FullName stands outside an entry.
    for (qsizetype i = 0; i < outside.size(); ++i) {
        if (outside[i] == u'>') return false;
        if (outside[i] != u'<') continue;
        qsizetype j = i + 1;
        while (j < outside.size() && outside[j] != u'>' && outside[j] != u'<') ++j;
        if (j == outside.size() || outside[j] == u'<') return false;
        const QString tag = outside.mid(i, j - i + 1);
        if (tag == kOpen || tag == kClose || tag == QLatin1String("<Index>") || tag == QLatin1String("<FullName>"))
            return false;
        i = j;
    }
    return true;
}

void check(const QString &typed, const QString &answer) {
    const QString listing = control::NetworkListing(answer);
    FUZZ_CHECK(listing.size() <= 3 * answer.size(), listing);
    if (!answer.contains(kOpen)) FUZZ_CHECK(listing.isEmpty(), listing);
    if (wellFormed(answer)) {
        const QString want = reference(answer);
        FUZZ_CHECK(listing == want, QStringLiteral("got [%1] want [%2]").arg(listing, want));
    }

    const std::optional<control::ChosenNetwork> chosen = control::ChooseNetwork(answer, typed);
    const QString index = typed.trimmed();
    const QString marker = QStringLiteral("<Index>") + index + QStringLiteral("</Index>");
    const qsizetype at = index.isEmpty() ? -1 : answer.indexOf(marker);
    const bool expected = at >= 0 && answer.indexOf(kClose, at + marker.size()) >= 0;
    FUZZ_CHECK(chosen.has_value() == expected, marker);
    if (chosen) {
        for (const QString &v : {chosen->numeric, chosen->rat})
            FUZZ_CHECK(v == kNA || (!v.isEmpty() && answer.contains(v)), v);
        const QString body = control::ManualRegisterBody(*chosen);
        FUZZ_CHECK(body.startsWith(RequestProlog) && body.endsWith(QStringLiteral("</Rat></request>")), body);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const fuzz::Input in = fuzz::split(data, size, {"1"});
    const QString typed = fuzz::deviceText(in.params[0]);
    check(typed, fuzz::deviceText(in.text));
    check(typed, fuzz::rawUtf16(in.text));
    return 0;
}
