// The device base URL from the command line: what is taken, in which form, and why the rest is not.
#include "api/address.h"
#include "support/testing.h"
#include <gtest/gtest.h>

namespace {

TEST(DeviceBaseUrl, AcceptsHttpHostAndPortOnly) {
    struct Case {
        const char *input;
        const char *base;     // nullptr: refused
        const char *reason;   // a word of the message when refused
    } const cases[] = {
        {"http://127.0.0.1", "http://127.0.0.1", nullptr},
        {"http://127.0.0.1/", "http://127.0.0.1", nullptr},
        {"HTTP://127.0.0.1:8080", "http://127.0.0.1:8080", nullptr},
        {"hTtP://Router.Local:80/", "http://router.local:80", nullptr},
        {"http://127.0.0.1:65535", "http://127.0.0.1:65535", nullptr},
        {"http://localhost:0080", "http://localhost:80", nullptr},
        {"http://[::1]:8080", "http://[::1]:8080", nullptr},
        {"http://[FE80::1]", "http://[fe80::1]", nullptr},
        {"http://my-device.lan", "http://my-device.lan", nullptr},

        {"", nullptr, "no address"},
        {"127.0.0.1", nullptr, "http://"},
        {"https://127.0.0.1", nullptr, "https"},
        {"ftp://127.0.0.1", nullptr, "ftp"},
        {"file:///etc/passwd", nullptr, "file"},
        {"http://admin:secret@127.0.0.1", nullptr, "user name"},
        {"http://admin@127.0.0.1", nullptr, "user name"},
        {"http://127.0.0.1/api", nullptr, "path"},
        {"http://127.0.0.1//", nullptr, "path"},
        {"http://127.0.0.1/html/home.html", nullptr, "path"},
        {"http://127.0.0.1?x=1", nullptr, "query"},
        {"http://127.0.0.1/?x=1", nullptr, "query"},
        {"http://127.0.0.1#top", nullptr, "fragment"},
        {"http://", nullptr, "host is missing"},
        {"http:///api", nullptr, "path"},
        {"http://:8080", nullptr, "host is missing"},
        {"http://127.0.0.1:0", nullptr, "port"},
        {"http://127.0.0.1:65536", nullptr, "port"},
        {"http://127.0.0.1:99999999999", nullptr, "port"},
        {"http://127.0.0.1:", nullptr, "port"},
        {"http://127.0.0.1:80a", nullptr, "port"},
        {"http://127.0.0.1:-1", nullptr, "port"},
        {"http://127.0.0.1: 80", nullptr, "port"},
        {"http://127.0.0.256", nullptr, "host"},
        {"http://127.0.0", nullptr, "host"},
        {"http://127.000.0.1", nullptr, "host"},
        {"http://router..local", nullptr, "host"},
        {"http://-router", nullptr, "host"},
        {"http://rou ter", nullptr, "host"},
        {"http://rou%74er", nullptr, "host"},
        {"http://r\xc3\xb6uter", nullptr, "host"},
        {"http://[::1", nullptr, "IPv6"},
        {"http://[not-v6]", nullptr, "IPv6"},
        {"http://[::1]x", nullptr, "host"},
        {"http://[::ff\t:1.2.3.4]", nullptr, "IPv6"},
        {"http://[ ::1]:80", nullptr, "IPv6"},
        {"http://[::1\r\n]", nullptr, "IPv6"},
        {"http://[::1\n]", nullptr, "IPv6"},
        {"http://[fe80::1%eth0]", nullptr, "IPv6"},
        {"http://0x7f000001", nullptr, "numeric"},
        {"http://0B000", nullptr, "numeric"},
        {"http://0xc0.0xa8.8.1", nullptr, "numeric"},
        {"http://3com.example", "http://3com.example", nullptr},
        {"http://::1", nullptr, "brackets"},
        {" http://127.0.0.1", nullptr, "http://"},
        {"http://127.0.0.1\r\nX: 1", nullptr, "host"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        QString error = QStringLiteral("untouched");
        const std::optional<QString> base = api::deviceBaseUrl(QString::fromUtf8(c.input), &error);
        if (c.base) {
            ASSERT_TRUE(base.has_value()) << error.toStdString();
            EXPECT_EQ(*base, QString::fromUtf8(c.base));
        } else {
            EXPECT_FALSE(base.has_value()) << base->toStdString();
            EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
            EXPECT_FALSE(error.contains(QLatin1Char('\n')));
            EXPECT_FALSE(error.contains(QLatin1String("secret")));
        }
    }
    EXPECT_FALSE(api::deviceBaseUrl(QStringLiteral("http://[::1")).has_value());   // no message wanted
    // A NUL byte inside the brackets (Qt's address reader passes over it).
    EXPECT_FALSE(api::deviceBaseUrl(QStringLiteral("http://[::ff") + QChar(0) + QStringLiteral(":1.2.3.4]")).has_value());
}

} // namespace
