// Base64Encode against QByteArray::toBase64, and the CP936 conversion both ways.
#include "auth/ansi.h"
#include "auth/base64.h"
#include <gtest/gtest.h>
#include <random>

// The text starts empty and gains one character at the end of each pass, so its length equals n
// while the checks run. All characters are below 128, where CP936 and Latin-1 give the same single
// byte; that is why toLatin1 can serve as the reference.
TEST(Base64, AsciiMatchesReferenceForEveryLength) {
    std::mt19937 rng(7);
    QString text;
    for (int n = 0; n <= 200; ++n) {
        SCOPED_TRACE(n);
        const QString got = Base64Encode(text);
        EXPECT_EQ(got, QString::fromLatin1(text.toLatin1().toBase64()));
        // Integer division rounds up to whole groups of three: n = 4 gives 6 / 3 * 4 = 8, and n =
        // 0 gives 2 / 3 * 4 = 0.
        EXPECT_EQ(got.size(), (n + 2) / 3 * 4);
        EXPECT_EQ(got.endsWith(QLatin1String("==")), n % 3 == 1);
        EXPECT_EQ(got.endsWith(u'='), n % 3 != 0);
        text += QChar(char16_t(rng() % 128)); // control characters and NUL included
    }
}

TEST(Base64, PlainExamples) {
    const struct { const char *in, *out; } cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"},
        {"admin", "YWRtaW4="}, {"\xff", "Pw=="}, // a Latin-1 byte is not in CP936: "?"
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Base64Encode(QString::fromLatin1(c.in)), QLatin1String(c.out));
    }
}

TEST(Base64, NonAsciiGoesThroughCp936) {
    // Literals such as "\xd0" "b" are split because b is a hex digit and would otherwise be read
    // as part of the escape. A null b64 means the expected text is derived from the bytes column.
    const struct { const char16_t *text; QByteArray bytes; const char *b64; } cases[] = {
        {u"中文", QByteArray("\xd6\xd0\xce\xc4"), "1tDOxA=="},
        {u"a中b", QByteArray("a\xd6\xd0" "b"), nullptr},
        {u"€", QByteArray("\x80"), nullptr},
        {u"\u0e01", QByteArray("?"), "Pw=="},            // Thai: not in CP936
        {u"x\U0001F600y", QByteArray("x?y"), nullptr},   // emoji: one "?" for the pair
        {u"\xd800z", QByteArray("?z"), nullptr},          // lone surrogate
        {u"z\xd800", QByteArray("z?"), nullptr},          // lone surrogate at the end
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(toAnsiBytes(text).toHex(), c.bytes.toHex());
        const QString expected = c.b64 ? QLatin1String(c.b64) : QString::fromLatin1(c.bytes.toBase64());
        EXPECT_EQ(Base64Encode(text), expected);
    }
}

TEST(Base64, LongInputHasNoLineBreaks) {
    // Each of the 20000 characters takes two bytes in CP936, plus three for "abc". The encoded
    // size is 40005 / 3 * 4 = 53340.
    const QString text = QString(QChar(0x4E2D)).repeated(20000) + QStringLiteral("abc"); // 40003 bytes
    const QString got = Base64Encode(text);
    EXPECT_EQ(got.size(), (40003 + 2) / 3 * 4);
    EXPECT_FALSE(got.contains(u'\n'));
    // This reference uses toAnsiBytes itself, so it proves only the Base64 step; the next check
    // pins the converted bytes to fixed values.
    EXPECT_EQ(got, QString::fromLatin1(toAnsiBytes(text).toBase64()));
    EXPECT_EQ(toAnsiBytes(text).left(4), QByteArray("\xd6\xd0\xd6\xd0"));
}

TEST(Ansi, ReadsCp936Back) {
    const struct { QByteArray bytes; const char16_t *text; } cases[] = {
        {QByteArray(""), u""},
        {QByteArray("pass word"), u"pass word"},
        {QByteArray("\xd6\xd0\xce\xc4" "123"), u"中文123"},
        {QByteArray("\x80"), u"€"},
        {QByteArray("a\xff" "b"), u"a?b"}, // not a CP936 byte
        {QByteArray("ab\xd6"), u"ab?"},     // lead byte cut off at the end
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(fromAnsiBytes(c.bytes), QString::fromUtf16(c.text));
    }
    // Every character here must exist in CP936, since others turn into "?" and would not survive
    // the round trip.
    const QString round = QStringLiteral("密码 Pass-123 ！");
    EXPECT_EQ(fromAnsiBytes(toAnsiBytes(round)), round);
}
