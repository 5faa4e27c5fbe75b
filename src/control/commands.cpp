/*
 * Builds the XML bodies for device control, mobile data and the raw POST, reads the mobile-data
 * state from an answer, and prepares console text. The functions keep no state and send nothing:
 * the panels hand the results to ApiPost or the content box. Each body starts with RequestProlog
 * and closes the request element itself.
 */
#include "control/commands.h"
#include "api/text.h"

namespace control {

QString ControlBody(int code) {
    return RequestProlog + QStringLiteral("<Control>%1</Control></request>").arg(code);
}

QString DataSwitchBody(bool on) {
    return RequestProlog + (on ? QStringLiteral("<dataswitch>1</dataswitch></request>")
                               : QStringLiteral("<dataswitch>0</dataswitch></request>"));
}

std::optional<bool> DataSwitchState(const QString &answer) {
    std::optional<bool> on;
    if (answer.contains(QLatin1String("<dataswitch>1</dataswitch>"))) on = true;
    // If an answer held both forms, this later test would win and give false.
    if (answer.contains(QLatin1String("<dataswitch>0</dataswitch>"))) on = false;
    return on;
}

// Case counts and the text is tested as typed, so "HTTP" or a leading blank is refused.
bool IsRawGetUrl(const QString &typed) { return typed.startsWith(QLatin1String("http")); }

QString WithoutBlanks(const QString &text) {
    QString out = text;
    out.remove(QLatin1Char(' '));
    return out;
}

QString RawPostBody(const QString &content) {
    return RequestProlog + content + QStringLiteral("</request>");
}

namespace {
bool endsLine(QChar c) { return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator; }
} // namespace

ConsoleText ConsoleShownText(const QString &answer) {
    ConsoleText out;
    // Nothing to do for the usual answer: its lines are short.
    qsizetype run = 0;
    bool anyLong = false;
    for (QChar c : answer) {
        run = endsLine(c) ? 0 : run + 1;
        if (run > kConsoleLineChars) {
            anyLong = true;
            break;
        }
    }
    if (!anyLong) {
        out.text = answer;
        return out;
    }
    out.broken = true;
    out.text.reserve(answer.size() + answer.size() / kConsoleLineChars + 1);
    run = 0;
    for (qsizetype i = 0; i < answer.size(); ++i) {
        const QChar c = answer.at(i);
        // A break goes before the character that would make the piece too long, but never
        // between the two halves of a surrogate pair.
        const bool secondHalf = c.isLowSurrogate() && i > 0 && answer.at(i - 1).isHighSurrogate();
        // A line of 4097 plain characters becomes 4096, a line feed and 1. A second half in 4097th
        // place joins the piece, so run reaches 4097 and >= still breaks before the next
        // character.
        if (!endsLine(c) && run >= kConsoleLineChars && !secondHalf) {
            out.text += QLatin1Char('\n');
            run = 0;
        }
        out.text += c;
        run = endsLine(c) ? 0 : run + 1;
    }
    return out;
}

} // namespace control
