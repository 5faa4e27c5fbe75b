// Cookie values and cookies from the device on any text: api::cookieSafe, api::cookieAcceptable.
// Checks: cookieSafe keeps exactly the cookie characters of the text, in order (so a value can
// never end the cookie, add another or break the header), leaves letters and digits alone and
// is idempotent; a cookie the store accepts has a token name and a value of cookie characters
// (optionally quoted) within the size bound, and one of a name and a cleaned value is accepted
// when small enough.
// Input: cookie name NUL value (otherwise the whole input is the value, name "SessionID").
#include "api/cookies.h"
#include "fuzz.h"
#include <QNetworkCookie>

namespace {

bool cookieOctet(uint c) {
    return c == 0x21 || (c >= 0x23 && c <= 0x2B) || (c >= 0x2D && c <= 0x3A) ||
           (c >= 0x3C && c <= 0x5B) || (c >= 0x5D && c <= 0x7E);
}

bool token(const QByteArray &name) {
    static const QByteArray separators = "()<>@,;:\\\"/[]?={}";
    if (name.isEmpty()) return false;
    for (char c : name)
        if (uchar(c) <= 0x20 || uchar(c) >= 0x7F || separators.contains(c)) return false;
    return true;
}

void checkValue(const QString &value) {
    const QByteArray safe = api::cookieSafe(value);
    QByteArray expected;
    bool alnum = true;
    for (QChar c : value) {
        if (cookieOctet(c.unicode())) expected += char(c.unicode());
        alnum = alnum && c.unicode() < 128 && c.isLetterOrNumber();
    }
    FUZZ_CHECK(safe == expected, QString::fromLatin1(safe));
    if (alnum) FUZZ_CHECK(safe == value.toLatin1(), value);
    FUZZ_CHECK(api::cookieSafe(QString::fromLatin1(safe)) == safe, QString::fromLatin1(safe));
}

void checkCookie(const QByteArray &name, const QByteArray &value) {
    const QNetworkCookie cookie(name, value);
    if (api::cookieAcceptable(cookie.name(), cookie.value())) {
        FUZZ_CHECK(token(name) && name.size() + value.size() <= api::kMaxCookieBytes, QString::fromLatin1(name));
        QByteArray v = value;
        if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"')) v = v.mid(1, v.size() - 2);
        for (char c : v) FUZZ_CHECK(cookieOctet(uchar(c)), QString::fromLatin1(value));
    }
    const QByteArray clean = api::cookieSafe(QString::fromLatin1(value));
    if (token(name) && name.size() + clean.size() <= api::kMaxCookieBytes)
        FUZZ_CHECK(api::cookieAcceptable(name, clean), QString::fromLatin1(clean));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const fuzz::Input in = fuzz::split(data, size, {"SessionID"});
    checkValue(fuzz::deviceText(in.text));
    checkValue(fuzz::rawUtf16(in.text));
    checkValue(QString::fromLatin1(in.text));
    checkCookie(in.params[0], in.text);
    // Whatever the device sets: each cookie of a Set-Cookie line is judged the same way.
    for (const QNetworkCookie &c : QNetworkCookie::parseCookies(in.text)) checkCookie(c.name(), c.value());
    return 0;
}
