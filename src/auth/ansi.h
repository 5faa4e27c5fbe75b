#pragma once
#include <QByteArray>
#include <QString>

// The legacy ANSI code page of the program's users: code page 936 (GBK), through iconv.
// ASCII maps to the same bytes both ways. A character the code page cannot represent (an emoji,
// Thai, a lone surrogate) becomes one "?" byte; a byte sequence that is not valid CP936 becomes
// one "?" per byte skipped (a lead byte cut off at the end included). Should the system have no
// CP936 converter, ASCII still converts and everything else becomes "?".
QByteArray toAnsiBytes(const QString &text);
QString fromAnsiBytes(const QByteArray &bytes);
