#pragma once
#include <QByteArray>

namespace api {

enum class DecodeResult { Ok, TooLarge, Corrupt };

// Decodes a body by its Content-Encoding ("gzip", "x-gzip", "deflate" — zlib-wrapped or raw —
// "identity", or a comma-separated list of these in the order they were applied). Unknown encodings leave the
// body as it is. The decoded size never grows beyond `maxBytes`: beyond it the result is TooLarge
// and `out` is left partial. On Corrupt, `out` holds the undecoded body.
DecodeResult decodeBody(const QByteArray &contentEncoding, const QByteArray &body, qint64 maxBytes,
                        QByteArray *out);

} // namespace api
