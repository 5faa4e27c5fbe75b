/*
 * Builds the closing report of a capture from the exchanges and the list of removals, either as
 * one JSON object or as translated text. It prints nothing itself: the caller decides where the
 * report goes.
 */
#include "cli/capture.h"
#include "cli/text.h"
#include "cli/output.h"
#include <QJsonArray>
#include <QJsonObject>

namespace cli {

QByteArray captureSummary(const QString &file, const QList<capture::Exchange> &exchanges,
                          const capture::File &written, bool json) {
    qsizetype answered = 0;
    // Unanswered exchanges still count as requests: 5 exchanges with 4 answers give "5 requests, 4
    // answered".
    for (const capture::Exchange &e : exchanges) answered += e.answered ? 1 : 0;
    if (json) {
        QJsonArray removed;
        for (const redact::Removal &r : written.removed)
            removed.append(QJsonObject{{QStringLiteral("kind"), redact::nameOf(r.kind)},
                                       {QStringLiteral("path"), r.path},
                                       {QStringLiteral("where"), r.where}});
        return renderJson(QJsonObject{{QStringLiteral("file"), file},
                                      {QStringLiteral("requests"), qint64(exchanges.size())},
                                      {QStringLiteral("answered"), qint64(answered)},
                                      {QStringLiteral("removed"), removed}});
    }
    QString out = BrelinCli::tr("%1: %2 requests, %3 answered\n").arg(file).arg(exchanges.size()).arg(answered);
    const QStringList lines = capture::removedLines(written.removed);
    out += lines.isEmpty() ? BrelinCli::tr("Nothing private found to remove.\n")
                           : BrelinCli::tr("Removed (replaced by placeholders of the same shape):\n");
    for (const QString &line : lines) out += QStringLiteral("  ") + line + u'\n';
    // Escaped as a whole at the end, so the file name and the removal lines are covered too.
    return escapeText(out, true).toUtf8();
}

} // namespace cli
