// The answer decoder on any body, Content-Encoding and size cap: the result never holds more
// than the cap, a corrupt body comes back undecoded, an uncompressed body as it is, and for
// gzip the outcome does not depend on how much room the cap leaves beyond what it needs.
// Input: encoding NUL cap NUL body (otherwise the whole input is a gzip body, cap 64 KiB).
// The cap is at most 256 KiB here so a bomb costs little; the rule does not depend on its size.
#include "api/decode.h"
#include "fuzz.h"

using api::DecodeResult;

namespace {

constexpr qint64 kLargestCap = 256 * 1024;

const char *name(DecodeResult r) {
    switch (r) {
    case DecodeResult::Ok: return "Ok";
    case DecodeResult::TooLarge: return "TooLarge";
    case DecodeResult::Corrupt: return "Corrupt";
    }
    return "?";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const fuzz::Input in = fuzz::split(data, size, {"gzip", "65536"});
    const QByteArray &encoding = in.params[0];
    bool ok = false;
    qint64 cap = in.params[1].toLongLong(&ok);
    if (!ok) cap = 65536;
    cap = qBound<qint64>(-1, cap, kLargestCap);
    const QByteArray &body = in.text;

    QByteArray out("stale");
    const DecodeResult r = api::decodeBody(encoding, body, cap, &out);
    const QString detail = QStringLiteral("%1 cap %2 out %3").arg(QLatin1String(name(r))).arg(cap).arg(out.size());
    switch (r) {
    case DecodeResult::Ok:
    case DecodeResult::TooLarge:
        FUZZ_CHECK(out.size() <= qMax<qint64>(cap, 0), detail);
        break;
    case DecodeResult::Corrupt:
        FUZZ_CHECK(out == body, detail);
        break;
    }
    const QByteArray coding = encoding.trimmed().toLower();
    if (coding.isEmpty() || coding == "identity" || coding == "br") {
        FUZZ_CHECK(r == (body.size() > cap ? DecodeResult::TooLarge : DecodeResult::Ok), detail);
        if (r == DecodeResult::Ok) FUZZ_CHECK(out == body, detail);
    }
    if ((coding == "gzip" || coding == "x-gzip") && r == DecodeResult::Ok && body.size() <= out.size()) {
        // Exactly the room it needs is enough; one byte less is not.
        QByteArray again;
        FUZZ_CHECK(api::decodeBody(encoding, body, out.size(), &again) == DecodeResult::Ok && again == out,
                   detail);
        if (!out.isEmpty())
            FUZZ_CHECK(api::decodeBody(encoding, body, out.size() - 1, &again) == DecodeResult::TooLarge,
                       detail);
    }
    return 0;
}
