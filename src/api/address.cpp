#include "api/address.h"
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace api {
namespace {

bool isDigits(const QString &s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// A dotted IPv4 address: four numbers 0 to 255, no leading zeros (some readers take them
// for octal).
bool isIpv4(const QString &host) {
    const QStringList parts = host.split(QLatin1Char('.'));
    if (parts.size() != 4) return false;
    for (const QString &p : parts) {
        if (!isDigits(p) || p.size() > 3 || (p.size() > 1 && p.startsWith(QLatin1Char('0')))) return false;
        if (p.toInt() > 255) return false;
    }
    return true;
}

// A host name of letters, digits and hyphens in dot-separated labels.
bool isHostName(const QString &host) {
    if (host.size() > 253) return false;
    for (const QString &label : host.split(QLatin1Char('.'))) {
        if (label.isEmpty() || label.size() > 63) return false;
        if (label.startsWith(QLatin1Char('-')) || label.endsWith(QLatin1Char('-'))) return false;
        for (QChar c : label)
            if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('-')) return false;
    }
    return true;
}

// How the request path (QUrl) reads a host: a name that it takes for an IPv4 address in any
// of the forms address readers know ("0x7f000001", "127.1", ...) comes out as a dotted
// address; an IPv6 address in brackets comes out whole, anything else not at all.
bool readsAsIpv4(const QString &host) {
    QUrl url;
    url.setHost(host);
    return isIpv4(url.host());
}

bool readsAsIpv6(const QString &inside) {
    QUrl url;
    url.setHost(QLatin1Char('[') + inside + QLatin1Char(']'), QUrl::StrictMode);
    return url.isValid() && url.host().contains(QLatin1Char(':'));
}

// Part of the input as the message shows it: on one line, and not too long.
QString shown(const QString &part) {
    QString out;
    for (QChar c : part.left(80)) out += c.category() == QChar::Other_Control ? QLatin1Char('?') : c;
    return part.size() > 80 ? out + QStringLiteral("...") : out;
}

std::optional<QString> refuse(QString *error, const QString &why) {
    if (error) *error = why;
    return std::nullopt;
}

} // namespace

std::optional<QString> deviceBaseUrl(const QString &input, QString *error) {
    const QString expected = QStringLiteral("expected http://HOST[:PORT]");
    if (input.isEmpty()) return refuse(error, QStringLiteral("no address given; ") + expected);
    const qsizetype schemeEnd = input.indexOf(QLatin1String("://"));
    if (schemeEnd < 0) return refuse(error, QStringLiteral("not an http:// address; ") + expected);
    const QString scheme = input.left(schemeEnd);
    if (scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) != 0)
        return refuse(error, QStringLiteral("only http:// is supported, not \"%1://\"").arg(shown(scheme)));

    QString rest = input.mid(schemeEnd + 3);
    const qsizetype tailAt = rest.indexOf(QRegularExpression(QStringLiteral("[/?#]")));
    const QString authority = tailAt < 0 ? rest : rest.left(tailAt);
    QString tail = tailAt < 0 ? QString() : rest.mid(tailAt);
    if (authority.contains(QLatin1Char('@')))
        return refuse(error, QStringLiteral("a user name or password is not allowed; ") + expected);
    if (tail.startsWith(QLatin1Char('/'))) tail.remove(0, 1);   // the one trailing "/"
    if (!tail.isEmpty()) {
        const QChar first = tail.at(0);
        if (first == QLatin1Char('?')) return refuse(error, QStringLiteral("a query (\"?...\") is not allowed; ") + expected);
        if (first == QLatin1Char('#')) return refuse(error, QStringLiteral("a fragment (\"#...\") is not allowed; ") + expected);
        return refuse(error, QStringLiteral("a path is not allowed; ") + expected);
    }

    QString host = authority, port;
    if (authority.startsWith(QLatin1Char('['))) {   // [IPv6]
        const qsizetype close = authority.indexOf(QLatin1Char(']'));
        if (close < 0) return refuse(error, QStringLiteral("bad IPv6 address \"%1\"").arg(shown(authority)));
        host = authority.left(close + 1);
        const QString after = authority.mid(close + 1);
        if (!after.isEmpty() && !after.startsWith(QLatin1Char(':')))
            return refuse(error, QStringLiteral("bad host \"%1\"").arg(shown(authority)));
        if (!after.isEmpty()) port = after.mid(1);
        // Only hex digits, colons and dots: Qt's reader passes over blanks, tabs and NUL bytes
        // inside the address, which would then stay in the base URL.
        const QString inside = host.mid(1, host.size() - 2);
        static const QRegularExpression v6Chars(QStringLiteral("\\A[0-9A-Fa-f:.]+\\z"));
        if (!v6Chars.match(inside).hasMatch() || !readsAsIpv6(inside))
            return refuse(error, QStringLiteral("bad IPv6 address \"%1\"").arg(shown(host)));
    } else {
        const qsizetype colon = authority.indexOf(QLatin1Char(':'));
        if (colon >= 0) {
            host = authority.left(colon);
            port = authority.mid(colon + 1);
            if (port.contains(QLatin1Char(':')))
                return refuse(error, QStringLiteral("bad host \"%1\" (an IPv6 address goes in brackets)").arg(shown(authority)));
        }
        if (host.isEmpty()) return refuse(error, QStringLiteral("the host is missing; ") + expected);
        const bool numeric = !host.contains(QRegularExpression(QStringLiteral("[^0-9.]")));
        if (numeric ? !isIpv4(host) : !isHostName(host))
            return refuse(error, QStringLiteral("bad host \"%1\"").arg(shown(host)));
        // A name that address readers take for a number ("0x7f000001", "0b000" are addresses
        // to Qt): the request would go elsewhere than the name says.
        if (!numeric && readsAsIpv4(host))
            return refuse(error, QStringLiteral("bad host \"%1\" (reads as a numeric address)").arg(shown(host)));
    }
    QString out = QStringLiteral("http://") + host.toLower();
    if (authority.size() > host.size()) {   // a port was given
        bool ok = false;
        const uint number = isDigits(port) && port.size() <= 5 ? port.toUInt(&ok) : 0;
        if (!ok || number < 1 || number > 65535)
            return refuse(error, QStringLiteral("bad port \"%1\"; expected a number from 1 to 65535").arg(shown(port)));
        out += QLatin1Char(':') + QString::number(number);
    }
    return out;
}

} // namespace api
