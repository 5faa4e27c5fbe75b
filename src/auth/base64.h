#pragma once
#include <QString>

// Standard Base64 (RFC 4648 section 4, "=" padding, no line breaks) of the text's bytes in the
// ANSI code page (see auth/ansi.h): ASCII encodes as its ASCII bytes. Any length is accepted.
QString Base64Encode(const QString &text);
