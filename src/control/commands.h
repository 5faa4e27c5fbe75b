#pragma once
// Device control, mobile data and the raw console: paths, request bodies and the few
// decisions of the console. Pure functions.
#include <QString>

namespace control {

inline const QString kControlPath = QStringLiteral("/api/device/control");
inline const QString kMobileDataPath = QStringLiteral("/api/dialup/mobile-dataswitch");
inline const QString kInformationPath = QStringLiteral("/api/device/information");
inline const QString kStatusPath = QStringLiteral("/api/monitoring/status");
inline const QString kSignalPath = QStringLiteral("/api/device/signal");

// Control codes of /api/device/control.
constexpr int kRestartCode = 1;
constexpr int kSwitchOffCode = 4;
// RequestProlog + "<Control>" + code + "</Control></request>".
QString ControlBody(int code);
// RequestProlog + "<dataswitch>1</dataswitch></request>" (or 0).
QString DataSwitchBody(bool on);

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
inline const QString kLinesBrokenNote = QStringLiteral("内容含超长行，已每4096个字符换行显示");

} // namespace control
