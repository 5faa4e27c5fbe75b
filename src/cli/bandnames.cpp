/*
 * Turns catalogue indexes into the names used on the command line and back again. Typed bands are
 * compared with names built from the captions, both stripped of case and separators, so bands need
 * no full table of their own; modes have a fixed one. A list is split first, then its items are
 * looked up one at a time. What cannot be resolved comes back as nothing or as an empty list, and
 * the caller words the error.
 */
#include "cli/bandnames.h"
#include "bands/read.h"
#include <QRegularExpression>

namespace cli {
namespace {

// Indexed like the catalogue's options, so the order must follow it: index 3 is "lte".
const char *const kModeNames[bands::kOptionCount] = {"auto",    "2g",    "3g", "lte", "3g-2g", "lte-2g",
                                                     "lte-3g",  "evdo-1x", "3g-4g", "1x", "evdo"};

// Lower case without blanks, commas, hyphens and underscores.
QString folded(const QString &text) {
    QString out;
    for (const QChar c : text.toLower())
        if (c != u' ' && c != u',' && c != u'-' && c != u'_') out += c;
    return out;
}

} // namespace

QString modeName(int index) { return QLatin1String(kModeNames[index]); }

std::optional<int> modeFor(const QString &text) {
    const QString t = text.trimmed();
    // A code wins over a name; only text that is no code goes through the spellings below.
    if (const int byCode = bands::OptionForMode(t); byCode >= 0) return byCode;
    QString name = t.toLower();
    // "LTE->3G" becomes "lte-3g", index 6.
    name.replace(QLatin1String("->"), QLatin1String("-"));
    name.replace(QLatin1String("ev-do"), QLatin1String("evdo"));
    name.replace(QLatin1String("gsm"), QLatin1String("2g"));
    // LTE is also called 4G ("lte-3g", "4g-3g"; "3g-4g", "3g-lte").
    const QString variants[] = {name, QString(name).replace(QLatin1String("4g"), QLatin1String("lte")),
                                QString(name).replace(QLatin1String("lte"), QLatin1String("4g"))};
    // The table holds both "lte-3g" and "3g-4g", so each spelling is tried: "4g-3g" finds index 6,
    // "3g-lte" index 8.
    for (int i = 0; i < bands::kOptionCount; ++i)
        for (const QString &v : variants)
            if (v == QLatin1String(kModeNames[i])) return i;
    return std::nullopt;
}

QString captionOf(const bands::Entry &e) {
    return QString::fromUtf8(e.caption).simplified();
}

QString bandName(int bit) {
    const QString caption = captionOf(bands::bandEntry(bit));
    static const QRegularExpression umts(QStringLiteral("^UMTS B(\\d+)\\b"));
    const QRegularExpressionMatch m = umts.match(caption);
    if (m.hasMatch()) return QStringLiteral("umts-b") + m.captured(1);
    return folded(caption);
}

QList<int> bandBitsFor(const QString &item, bool *group) {
    if (group) *group = false;
    bool isNumber = false;
    const int bit = item.toInt(&isNumber, 10);
    // A number is a bit and nothing else: out of range gives an empty list, not a search by name.
    if (isNumber) return bit >= 0 && bit < bands::kBandCount ? QList<int>{bit} : QList<int>{};

    QString name = folded(item);
    static const struct {
        const char *alias;
        const char *name;
    } kAliases[] = {{"gsm1800", "dcs1800"}, {"gsm1900", "pcs1900"}};
    for (const auto &a : kAliases)
        if (name == QLatin1String(a.alias)) name = QLatin1String(a.name);
    if (name.startsWith(QLatin1String("wcdmab"))) name.replace(0, 6, QStringLiteral("umtsb"));
    if (name == QLatin1String("gsm900")) {
        if (group) *group = true;
        QList<int> bits;
        for (int b = 0; b < bands::kBandCount; ++b) {
            const QString f = folded(bandName(b));
            if (f == QLatin1String("egsm900") || f == QLatin1String("pgsm900")) bits << b;
        }
        return bits;
    }
    QList<int> bits;
    for (int b = 0; b < bands::kBandCount; ++b)
        if (folded(bandName(b)) == name) bits << b;
    if (group && bits.size() > 1) *group = true;
    return bits;
}

std::optional<int> lteBandFor(const QString &item) {
    QString t = item.trimmed();
    if (t.startsWith(u'b', Qt::CaseInsensitive)) t.remove(0, 1);
    bool ok = false;
    const int band = t.toInt(&ok, 10);
    // toInt would take a sign, so "+3" and "B+3" are refused here.
    if (!ok || t.startsWith(u'+') || t.startsWith(u'-') || band < 1 || band > bands::kLteCount)
        return std::nullopt;
    return band;
}

std::optional<QStringList> listItems(const QString &list) {
    // An engaged empty list, distinct from the nothing returned for "1,,3".
    if (list.trimmed().compare(QLatin1String("none"), Qt::CaseInsensitive) == 0) return QStringList();
    QStringList items;
    for (const QString &part : list.split(u',')) {
        const QString item = part.trimmed();
        if (item.isEmpty()) return std::nullopt;
        items << item;
    }
    return items;
}

} // namespace cli
