// ConsoleShownText on any answer: the text shown is the answer with line feeds added, and only
// where a line would be longer than kConsoleLineChars (one more when a surrogate pair would be
// split); no line of it is longer than that; an answer without such a line is shown unchanged.
// Input: the answer.
#include "control/commands.h"
#include "fuzz.h"

namespace {

bool endsLine(QChar c) { return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator; }

void check(const QString &answer) {
    const control::ConsoleText shown = control::ConsoleShownText(answer);
    const QString &t = shown.text;
    qsizetype i = 0, run = 0, longest = 0, longestShown = 0;
    for (qsizetype j = 0; j < t.size(); ++j) {
        if (i < answer.size() && t[j] == answer[i]) {
            run = endsLine(t[j]) ? 0 : run + 1;
            ++i;
            continue;
        }
        // An added line feed: only after a full piece.
        FUZZ_CHECK(t[j] == u'\n' && run >= control::kConsoleLineChars, QString::number(j));
        run = 0;
    }
    FUZZ_CHECK(i == answer.size(), QStringLiteral("answer not kept whole"));
    run = 0;
    for (QChar c : answer) {
        run = endsLine(c) ? 0 : run + 1;
        longest = qMax(longest, run);
    }
    run = 0;
    for (QChar c : t) {
        run = endsLine(c) ? 0 : run + 1;
        longestShown = qMax(longestShown, run);
    }
    FUZZ_CHECK(longestShown <= control::kConsoleLineChars + 1, QString::number(longestShown));
    FUZZ_CHECK(shown.broken == (longest > control::kConsoleLineChars), QString::number(longest));
    if (!shown.broken) FUZZ_CHECK(t == answer, QStringLiteral("changed"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    check(fuzz::deviceText(bytes));
    check(fuzz::rawUtf16(bytes));
    return 0;
}
