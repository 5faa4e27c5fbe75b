#pragma once
// Device control, mobile data and the raw console: paths, request bodies and the few
// decisions of the console. Pure functions.
#include "api/paths.h"
#include <QString>
#include <optional>

namespace control {

using api::kControlPath;
using api::kMobileDataPath;
using api::kInformationPath;
using api::kStatusPath;
using api::kSignalPath;

// Control codes of /api/device/control.
constexpr int kRestartCode = 1;
constexpr int kSwitchOffCode = 4;
// RequestProlog + "<Control>" + code + "</Control></request>".
QString ControlBody(int code);
// RequestProlog + "<dataswitch>1</dataswitch></request>" (or 0).
QString DataSwitchBody(bool on);
// The mobile-data state of a dataswitch answer: true "1", false "0", nothing when the answer
// holds neither (the box stays disabled and is asked again next time).
std::optional<bool> DataSwitchState(const QString &dataSwitchAnswer);

// The raw GET goes only to a text whose first four characters are exactly "http".
bool IsRawGetUrl(const QString &typed);
// The text with every blank (U+0020) removed.
QString WithoutBlanks(const QString &text);
// RequestProlog + content + "</request>".
QString RawPostBody(const QString &content);

// The console's content box lays out each line as a whole: a line of megabytes would hold the
// window for minutes. Lines longer than this are shown broken into pieces of this length.
constexpr int kConsoleLineChars = 4096;
struct ConsoleText {
    QString text;
    bool broken = false;   // some line was broken
};
// The text as the content box shows it: unchanged unless a line (between CR, LF or U+2029) is
// longer than kConsoleLineChars; such a line gets a LF after every kConsoleLineChars characters
// (never inside a surrogate pair).
ConsoleText ConsoleShownText(const QString &answer);
// Told in the result label when lines were broken.
inline const QString kLinesBrokenNote =
    QStringLiteral(QT_TRANSLATE_NOOP("messages", "内容含超长行，已每4096个字符换行显示"));

} // namespace control
