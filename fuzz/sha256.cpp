// The project's SHA-256 against OpenSSL on any input: the byte digest, and the text digest
// (one byte per UTF-16 unit, its low byte) as 64 lower-case hex digits. A mismatch aborts.
// Input: any bytes (hashed as they are, and read as raw UTF-16 and as UTF-8 text).
#include "auth/sha256.h"
#include "fuzz.h"
#include <openssl/evp.h>

namespace {

QByteArray reference(const QByteArray &bytes) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(bytes.constData(), size_t(bytes.size()), md, &len, EVP_sha256(), nullptr) != 1)
        fuzz::fail("EVP_Digest");
    return QByteArray(reinterpret_cast<const char *>(md), int(len));
}

void checkText(const QString &text) {
    QByteArray low;
    for (QChar c : text) low.append(char(c.unicode() & 0xFF));
    const QString got = CSHA256().SHA256(text);
    FUZZ_CHECK(got == QString::fromLatin1(reference(low).toHex()), got);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray want = reference(bytes);
    const CSHA256::Digest d = CSHA256::digest(data, size);
    FUZZ_CHECK(QByteArray(reinterpret_cast<const char *>(d.data()), 32) == want,
               QString::fromLatin1(want.toHex()));
    FUZZ_CHECK(CSHA256::digestBytes(bytes) == want, QString::fromLatin1(want.toHex()));
    checkText(fuzz::rawUtf16(bytes));
    checkText(fuzz::deviceText(bytes));
    return 0;
}
