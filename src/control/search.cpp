#include "control/search.h"
#include "api/text.h"
#include <QCoreApplication>
#include <QSet>

namespace control {

// Codes other than these three give an empty text, so the listing shows such a network without a
// generation.
QString RatText(const QString &rat) {
    if (rat == QLatin1String("7")) return QStringLiteral("4G");
    if (rat == QLatin1String("2")) return QStringLiteral("3G");
    if (rat == QLatin1String("0")) return QStringLiteral("2G");
    return QString();
}

QString StateText(const QString &state) {
    if (state == QLatin1String("1")) return QCoreApplication::translate("messages", "（可用）");
    if (state == QLatin1String("3")) return QCoreApplication::translate("messages", "（禁用）");
    return QString();
}

QList<NetworkEntry> NetworkEntries(const QString &scanAnswer) {
    static const QString open = QStringLiteral("<Network>"), close = QStringLiteral("</Network>");
    // One pass over the entries in their order. Each entry is read with its own elements; an
    // entry seen before (the same element text) is not taken again.
    QList<NetworkEntry> entries;
    // The views point into scanAnswer, which outlives the set; they compare by content, so a
    // repeated entry is found wherever it stands.
    QSet<QStringView> seen;
    const QStringView all(scanAnswer);
    qsizetype from = 0;
    for (;;) {
        const qsizetype start = all.indexOf(open, from);
        if (start < 0) break;
        const qsizetype end = all.indexOf(close, start + open.size());
        if (end < 0) break;   // never closed: nothing more to list
        from = end + close.size();
        if (end == start + open.size()) continue;   // empty element
        const QStringView block = all.mid(start, from - start);
        if (seen.contains(block)) continue;
        seen.insert(block);
        const QString entry = block.toString();
        auto element = [&entry](const char *name) {
            return TextBetween(entry, QStringLiteral("<%1>").arg(QLatin1String(name)),
                               QStringLiteral("</%1>").arg(QLatin1String(name)));
        };
        entries.append({element("Index"), element("FullName"), element("Numeric"), element("Rat"),
                        element("State")});
    }
    return entries;
}

QString NetworkListing(const QString &scanAnswer) {
    QString listing;
    // The separator is punctuation of the window's language (": " in English).
    const QString separator = QCoreApplication::translate("messages", "%1：%2");
    for (const NetworkEntry &e : NetworkEntries(scanAnswer))
        listing += separator.arg(e.index, e.fullName) + QLatin1Char(' ') + RatText(e.rat) +
                   StateText(e.state) + QStringLiteral("\r\n");
    return listing;
}

std::optional<ChosenNetwork> ChooseNetwork(const QString &scanAnswer, const QString &typed) {
    const QString index = typed.trimmed();
    // An empty index would otherwise match an entry whose Index element is empty.
    if (index.isEmpty()) return std::nullopt;
    // The entry from its Index to its end: the registration reads Numeric and Rat there.
    const QString marker = QStringLiteral("<Index>") + index + QStringLiteral("</Index>");
    // The closing tag in the marker makes the match exact: "1" does not find index 11. With a
    // repeated index the first entry is taken.
    const qsizetype at = scanAnswer.indexOf(marker);
    if (at < 0) return std::nullopt;
    const qsizetype from = at + marker.size();
    // Stopping at this entry's end keeps a missing Numeric or Rat from being read out of the next
    // entry.
    const qsizetype end = scanAnswer.indexOf(QStringLiteral("</Network>"), from);
    if (end < 0) return std::nullopt;
    const QString chosen = scanAnswer.mid(from, end - from);
    return ChosenNetwork{TextBetween(chosen, QStringLiteral("<Numeric>"), QStringLiteral("</Numeric>")),
                         TextBetween(chosen, QStringLiteral("<Rat>"), QStringLiteral("</Rat>"))};
}

// Rat goes back as the scan's code, not as the text of RatText: 00101 and 7 give
// "<Plmn>00101</Plmn><Rat>7</Rat>".
QString ManualRegisterBody(const ChosenNetwork &network) {
    return RequestProlog + QStringLiteral("<Mode>1</Mode><Plmn>") + network.numeric +
           QStringLiteral("</Plmn><Rat>") + network.rat + QStringLiteral("</Rat></request>");
}

QString AutoRegisterBody() {
    return RequestProlog + QStringLiteral("<Mode>0</Mode><Plmn/><Rat>0</Rat></request>");
}

} // namespace control
