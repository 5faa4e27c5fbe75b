#pragma once
// Shared pieces of the fuzz targets.
//
// Input layout: a target that needs more than the device's text takes its parameters first,
// each ended by a NUL byte, and the device text (which may hold further NUL bytes) last. An
// input with fewer NUL bytes than parameters is device text alone, with the parameters at
// their defaults, so a plain document saved from the device is a valid seed for every target.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

struct Input {
    QByteArrayList params;   // exactly the number asked for
    QByteArray text;         // the rest
    bool defaulted = false;  // too few NUL bytes: `params` are the defaults
};

// Splits `data` into `count` NUL-ended parameters and the text; missing parameters take the
// values in `defaults` (as many as `count`).
inline Input split(const uint8_t *data, size_t size, const QByteArrayList &defaults) {
    const QByteArray all = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                   qsizetype(size));
    Input in;
    qsizetype at = 0;
    for (qsizetype i = 0; i < defaults.size(); ++i) {
        const qsizetype nul = all.indexOf('\0', at);
        if (nul < 0) {
            in.params = defaults;
            in.defaulted = true;
            in.text = QByteArray(all.constData(), all.size());
            return in;
        }
        in.params << all.mid(at, nul - at);
        at = nul + 1;
    }
    in.text = all.mid(at);
    return in;
}

// Device text as the API client hands it on: UTF-8 decoded (bad bytes become U+FFFD).
inline QString deviceText(const QByteArray &bytes) { return QString::fromUtf8(bytes); }

// The same bytes read as UTF-16 code units, so lone surrogates and every other unit reach
// the function as well (an odd last byte is dropped).
inline QString rawUtf16(const QByteArray &bytes) {
    return QString(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2);
}

// A property that does not hold: print what is known and abort, which libFuzzer reports as a
// crash with the input saved.
[[noreturn]] inline void fail(const char *what, const QString &detail = QString()) {
    std::fprintf(stderr, "property failed: %s\n%s\n", what, detail.toUtf8().constData());
    std::abort();
}

#define FUZZ_CHECK(cond, detail)                                                                  \
    do {                                                                                          \
        if (!(cond)) ::fuzz::fail(#cond, (detail));                                               \
    } while (0)

} // namespace fuzz
