// CSHA256 against OpenSSL over the same bytes (the low byte of every code unit).
#include "auth/sha256.h"
#include <gtest/gtest.h>
#include <openssl/sha.h>
#include <random>

namespace {
// The reduction modulo 256 keeps the low byte, for example U+4E2D becomes 0x2D. The array may
// start uninitialized because the loop writes every element.
QString opensslHex(const QString &text) {
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) bytes[i] = char(text.at(i).unicode() % 256);
    unsigned char md[SHA256_DIGEST_LENGTH];
    ::SHA256(reinterpret_cast<const unsigned char *>(bytes.constData()), size_t(bytes.size()), md);
    // The length is passed explicitly because a digest may contain zero bytes.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(md), sizeof md).toHex());
}

// ASSERT_EQ leaves only this helper, not the calling test, and needs the void return type.
void expectWellFormed(const QString &hex) {
    ASSERT_EQ(hex.size(), 64);
    for (QChar c : hex) EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')) << c.unicode();
}
} // namespace

TEST(Sha256, KnownDigests) {
    const CSHA256 sha;
    EXPECT_EQ(sha.SHA256(QString()),
              QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    EXPECT_EQ(sha.SHA256(QStringLiteral("abc")),
              QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    // Latin-1 text hashes as its single bytes, not as UTF-8.
    EXPECT_EQ(sha.SHA256(QStringLiteral("\u00e9")), opensslHex(QStringLiteral("\u00e9")));
    // The same letter in UTF-8 is the two bytes C3 A9, which must give a different digest.
    EXPECT_NE(sha.SHA256(QStringLiteral("\u00e9")),
              QString::fromLatin1(CSHA256::digestBytes(QByteArrayLiteral("\xc3\xa9")).toHex()));
}

TEST(Sha256, BlockBoundariesAndLongTexts) {
    const CSHA256 sha;
    // Padding adds at least nine bytes, a marker and an eight-byte length. So 55 bytes fill one
    // 64-byte block exactly while 56 need a second, and 119 and 120 do the same one block later.
    for (int n : {1, 55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 129, 1000, 1 << 20}) {
        SCOPED_TRACE(n);
        const QString text(n, QChar(u'a' + n % 26));
        const QString got = sha.SHA256(text);
        expectWellFormed(got);
        EXPECT_EQ(got, opensslHex(text));
    }
}

TEST(Sha256, RandomTextsMatchAndObjectKeepsNoState) {
    // The fixed seed repeats the same texts in every run, so a failing index can be reproduced.
    std::mt19937 rng(20240531);
    const CSHA256 sha, other;
    for (int i = 0; i < 500; ++i) {
        const int len = int(rng() % 300);
        QString text(len, Qt::Uninitialized);
        // Code units span the full 16-bit range, including zero and lone surrogates.
        for (int k = 0; k < len; ++k) text[k] = QChar(char16_t(rng() & 0xFFFF));
        SCOPED_TRACE(i);
        const QString got = sha.SHA256(text);
        expectWellFormed(got);
        // One object hashes all 500 texts, so anything left over from an earlier text would show
        // up as a mismatch here.
        ASSERT_EQ(got, opensslHex(text));
        ASSERT_EQ(got, other.SHA256(text));
    }
}

TEST(Sha256, OnlyTheLowByteCounts) {
    const CSHA256 sha;
    EXPECT_EQ(sha.SHA256(QStringLiteral("\u4e2d")), sha.SHA256(QStringLiteral("-")));
    EXPECT_EQ(sha.SHA256(QStringLiteral("a\u4e2db")), sha.SHA256(QStringLiteral("a-b")));
    // The right side is one NUL character, not an empty string: U+0100 has the low byte 0 and
    // still counts as one byte.
    EXPECT_EQ(sha.SHA256(QStringLiteral("\u0100")), sha.SHA256(QString(QChar(0))));
}
