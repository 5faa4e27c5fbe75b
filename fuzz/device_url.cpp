// The --device validation on any text: api::deviceBaseUrl.
// Checks: an accepted address is exactly "http://host[:port]" (host a lower-case name, a
// dotted IPv4 address or a bracketed IPv6 address; port 1 to 65535 without leading zeros),
// validates again to itself, and Qt reads it with that host and port, no user, no path; a
// refused one gives a one-line reason; the scheme's letter case changes nothing.
// Input: any text.
#include "api/address.h"
#include "fuzz.h"
#include <QHostAddress>
#include <QRegularExpression>
#include <QUrl>

namespace {

void check(const QString &input) {
    QString error;
    const std::optional<QString> url = api::deviceBaseUrl(input, &error);
    if (!url) {
        FUZZ_CHECK(!error.isEmpty() && !error.contains(u'\n') && !error.contains(u'\r'), error);
        FUZZ_CHECK(error.size() <= 400, error);
        FUZZ_CHECK(!api::deviceBaseUrl(input), input);   // no error pointer: the same verdict
        return;
    }
    static const QRegularExpression form(QStringLiteral(
        "^http://([a-z0-9.-]+|\\[[0-9a-f:.]+\\])(?::([1-9][0-9]{0,4}))?\\z"));
    const QRegularExpressionMatch m = form.match(*url);
    FUZZ_CHECK(m.hasMatch(), *url);
    if (m.capturedLength(2) > 0) FUZZ_CHECK(m.captured(2).toInt() <= 65535, *url);
    FUZZ_CHECK(api::deviceBaseUrl(*url) == url, *url);

    const QUrl qurl(*url, QUrl::StrictMode);
    FUZZ_CHECK(qurl.isValid() && qurl.scheme() == QLatin1String("http") && qurl.userInfo().isEmpty() &&
                   qurl.path().isEmpty() && !qurl.hasQuery() && !qurl.hasFragment(),
               *url);
    QString host = m.captured(1);
    if (host.startsWith(u'[')) {
        host = host.mid(1, host.size() - 2);
        FUZZ_CHECK(QHostAddress(host).protocol() == QAbstractSocket::IPv6Protocol, *url);
    } else {
        FUZZ_CHECK(qurl.host() == host, *url + QStringLiteral(" host ") + qurl.host());
    }
    FUZZ_CHECK(qurl.port(80) == (m.capturedLength(2) > 0 ? m.captured(2).toInt() : 80), *url);

    // The scheme in another letter case: the same address.
    const qsizetype end = input.indexOf(QLatin1String("://"));
    const QString upper = input.left(end).toUpper() + input.mid(end);
    FUZZ_CHECK(api::deviceBaseUrl(upper) == url, upper);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    check(fuzz::deviceText(bytes));
    check(fuzz::rawUtf16(bytes));
    check(QStringLiteral("http://") + fuzz::deviceText(bytes));   // most inputs reach the host rules
    return 0;
}
