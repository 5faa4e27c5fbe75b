#pragma once
// Operator search and registration: the listing of a scan answer, the entry the user chose,
// and the two registration bodies. Pure functions on the device's text.
#include "api/paths.h"
#include <QList>
#include <QString>
#include <optional>

namespace control {

using api::kPlmnListPath;
using api::kRegisterPath;

// Titles and texts of the search's two dialogs (shown translated).
inline const QString kSearchTitle = QStringLiteral(QT_TRANSLATE_NOOP("messages", "搜索网络"));
inline const QString kSearchQuestion =
    QStringLiteral(QT_TRANSLATE_NOOP("messages", "继续操作将使网络断开，找网可能需要一两分钟时间，是否继续？"));
inline const QString kSearchPrompt =
    QStringLiteral(QT_TRANSLATE_NOOP("messages", "请输入编号来注册网络，不输入或输入错误将保持现状："));

// "4G", "3G", "2G" for the Rat codes 7, 2, 0; empty for any other.
QString RatText(const QString &rat);
// "（可用）" for State 1, "（禁用）" for State 3, in the window's language; empty for any other.
QString StateText(const QString &state);

// The entries of a scan answer: each different <Network> element, in the order of the answer,
// with the texts of its child elements ("N/A" for a missing one). Identical entries count once.
// An element that is empty or never closed is no entry. The time grows with the answer's
// length, whatever the device sends.
struct NetworkEntry {
    QString index, fullName, numeric, rat, state;
};
QList<NetworkEntry> NetworkEntries(const QString &scanAnswer);

// The listing of the input box: for each entry its Index, "：", its FullName and a blank, then
// the texts of its Rat and State, and CR LF.
QString NetworkListing(const QString &scanAnswer);

// The entry the user chose: the first <Network> element whose Index is exactly the typed text,
// blanks around it ignored. nullopt for an empty text or when no entry has that index.
struct ChosenNetwork {
    QString numeric, rat;   // "N/A" when the entry has none
    bool operator==(const ChosenNetwork &o) const { return numeric == o.numeric && rat == o.rat; }
};
std::optional<ChosenNetwork> ChooseNetwork(const QString &scanAnswer, const QString &typed);

// RequestProlog + "<Mode>1</Mode><Plmn>" + Numeric + "</Plmn><Rat>" + Rat + "</Rat></request>".
QString ManualRegisterBody(const ChosenNetwork &network);
// RequestProlog + "<Mode>0</Mode><Plmn/><Rat>0</Rat></request>".
QString AutoRegisterBody();

} // namespace control
