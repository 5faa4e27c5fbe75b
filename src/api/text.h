#pragma once
#include <QString>
#include <optional>

// The text between the first `before` and the next `after` (searched from the start of
// `before`), or "N/A" when there is none or it is empty. Exact, case-sensitive.
QString TextBetween(const QString &text, const QString &before, const QString &after);

// Each element reads as its name, a full-width colon and its value: closing tags removed,
// "<" removed, ">" replaced by "：". A closing tag runs from a "</" to the next ">"; one formed
// by removing another goes too; a "</" without a ">" after it ends the text. Linear time.
QString FlattenTags(const QString &answer);

// The universal text of a missing value.
inline const QString kNA = QStringLiteral("N/A");

// Every request document the tool builds begins with this and ends with "</request>".
inline const QString RequestProlog =
    QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><request>");

// The value of a plain decimal number: an optional sign, digits with an optional fraction
// after "." (either side of the point may be empty, not both), blanks around it; finite. No
// exponents, thousands separators, hexadecimal or currency forms: nothing for those.
std::optional<double> PlainNumber(const QString &text);

// Device text as a label shows it: no label is wider than this many characters, so a value of
// megabytes cannot stall the window's layout (nor fill a log row). The full text stays where
// the console shows it.
constexpr int kMaxShownChars = 256;
QString shownText(const QString &text);
