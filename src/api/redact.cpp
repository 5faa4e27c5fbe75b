#include "api/redact.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <optional>
#include <utility>

namespace redact {
namespace {

// Originals shorter than this are replaced only where their element or header names them: a
// short text ("12") also occurs as a part of unrelated values.
constexpr int kMinSweptLength = 6;
// At most this many originals are swept for through every text (a device has a dozen; a hostile
// answer could bring hundreds of thousands, each a pass over megabytes). Beyond them an
// original is still replaced in its own element, and a MAC address anywhere.
constexpr int kMaxSwept = 64;

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isHexDigit(QChar c) { return isAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }
bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

int hexDigits(const QString &s) { return int(std::count_if(s.cbegin(), s.cend(), isHexDigit)); }

// Hexadecimal: only hexadecimal digits and separators, at least one of them a letter.
bool isHexadecimal(const QString &s) {
    bool letter = false;
    for (const QChar c : s) {
        if (isAsciiLetter(c)) {
            if (!isHexDigit(c)) return false;
            letter = true;
        } else if (!isAsciiDigit(c) && c != u':' && c != u'-' && c != u'.') {
            return false;
        }
    }
    return letter;
}

// An IPv4 address in dotted form: four groups of one to three digits.
bool isIpv4(const QString &s) {
    const QStringList parts = s.split(u'.');
    if (parts.size() != 4) return false;
    for (const QString &p : parts)
        if (p.isEmpty() || p.size() > 3 || !std::all_of(p.cbegin(), p.cend(), isAsciiDigit)) return false;
    return true;
}

bool looksLikeAddress(const QString &s) {
    return std::any_of(s.cbegin(), s.cend(), isAsciiDigit) && (s.contains(u'.') || s.contains(u':'));
}

// The kind an element's name says its value is, for a value of that kind's shape.
std::optional<Kind> kindOfElement(const QString &name, const QString &value) {
    const QString n = name.toLower();
    if (n.contains(QLatin1String("imei"))) return Kind::Imei;
    if (n.contains(QLatin1String("imsi"))) return Kind::Imsi;
    if (n.contains(QLatin1String("iccid"))) return Kind::Iccid;
    if (n.contains(QLatin1String("serial"))) return Kind::SerialNumber;
    if (n.contains(QLatin1String("msisdn")) || n.contains(QLatin1String("phone"))) return Kind::PhoneNumber;
    if (n.contains(QLatin1String("mac")) && hexDigits(value) >= 12) return Kind::MacAddress;
    if (n.contains(QLatin1String("wan")) && (n.contains(QLatin1String("ip")) || n.contains(QLatin1String("addr"))) &&
        looksLikeAddress(value))
        return Kind::WanAddress;
    if (n.contains(QLatin1String("sesinfo")) || n.contains(QLatin1String("session"))) return Kind::SessionId;
    if (n.contains(QLatin1String("tokinfo")) || n.contains(QLatin1String("token"))) return Kind::Token;
    if (n.contains(QLatin1String("cookie"))) return Kind::Cookie;
    return std::nullopt;
}

// The private part of a value: without the blanks and line ends around it, and without a
// "Name=" in front (a session id given as "SessionID="; a name of letters only, so that no
// digits of the value are taken for one).
struct Core {
    qsizetype from = 0, length = 0;
};
Core coreOf(const QString &value) {
    qsizetype from = 0, to = value.size();
    while (from < to && value.at(from).isSpace()) ++from;
    while (to > from && value.at(to - 1).isSpace()) --to;
    const qsizetype eq = value.indexOf(u'=', from);
    if (eq > from && eq < to - 1) {
        bool name = true;
        for (qsizetype i = from; i < eq && name; ++i)
            name = isAsciiLetter(value.at(i)) || value.at(i) == u'_';
        if (name) from = eq + 1;
    }
    return {from, to - from};
}

} // namespace

namespace detail {
// A value of a document that a name says is private: the pieces of text it is made of
// (ranges of the body), found under an element's, attribute's or member's name.
struct Span {
    qsizetype from = 0, length = 0;
    enum Form { Text, JsonEscaped, JsonNumber } form = Text;
};
struct Place {
    QString name;         // what says it is private (an element's, attribute's or key's name)
    QString where;        // "<Imei>", "<Device imei>", "\"imei\""
    QList<Span> spans;
};
} // namespace detail

namespace {
using detail::Place;
using detail::Span;
struct Scan {
    QList<Place> places;
    // The answer could not be read through where a private value may be (an element named
    // for one that never ends, a member of a JSON answer cut short): it is replaced whole.
    bool unreadable = false;
    QString unreadableName;
};

bool isNameChar(QChar c) {
    return !c.isSpace() && c != u'/' && c != u'>' && c != u'=' && c != u'<' && c != u'"' && c != u'\'';
}

// A private kind a name says, whatever the value (the value's shape is checked afterwards).
bool namesPrivate(const QString &name) {
    // The value that passes every shape check of kindOfElement.
    static const QString any = QStringLiteral("00:00:00:00:00:00.0");
    return !name.isEmpty() && kindOfElement(name, any).has_value();
}

// The end of the markup that begins with "<" at `i` (the index of its ">"), quotes respected;
// -1 when it has none.
qsizetype tagEnd(const QString &text, qsizetype i) {
    QChar quote;
    for (qsizetype k = i + 1; k < text.size(); ++k) {
        const QChar c = text.at(k);
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'>') {
            return k;
        }
    }
    return -1;
}

// The attributes of the start tag from `from` to its ">" at `end`: name and value span.
QList<QPair<QString, Span>> attributes(const QString &text, qsizetype from, qsizetype end) {
    QList<QPair<QString, Span>> out;
    qsizetype k = from;
    while (k < end) {
        while (k < end && (text.at(k).isSpace() || text.at(k) == u'/')) ++k;
        const qsizetype nameFrom = k;
        while (k < end && isNameChar(text.at(k))) ++k;
        const QString name = text.mid(nameFrom, k - nameFrom);
        while (k < end && text.at(k).isSpace()) ++k;
        if (k >= end || text.at(k) != u'=') {
            if (k == nameFrom) ++k;
            continue;
        }
        ++k;
        while (k < end && text.at(k).isSpace()) ++k;
        if (k >= end) break;
        qsizetype valueFrom = k, valueEnd;
        if (text.at(k) == u'"' || text.at(k) == u'\'') {
            valueFrom = k + 1;
            valueEnd = text.indexOf(text.at(k), valueFrom);
            if (valueEnd < 0 || valueEnd > end) valueEnd = end;
            k = valueEnd + 1;
        } else {
            while (k < end && !text.at(k).isSpace() && text.at(k) != u'/') ++k;
            valueEnd = k;
        }
        out.append({name, {valueFrom, valueEnd - valueFrom}});
    }
    return out;
}

// What an element named for private data holds, from `from` to its end tag: the text runs,
// the text of CDATA sections and comments, the values of the attributes of elements within.
// The index after its end tag, or -1 when it does not end, or an element within it that is
// named for private data (or of its own name) does not end before it.
qsizetype contentOf(const QString &text, qsizetype from, const QString &name, QList<Span> &spans) {
    // Bounds the elements within that are open at once (a hostile nesting is not read on).
    constexpr int kMaxOpen = 256;
    QStringList open;   // the elements within named for private data or as this one, not ended
    qsizetype k = from;
    auto run = [&](qsizetype a, qsizetype b) {
        if (b > a) spans.append({a, b - a});
    };
    while (k < text.size()) {
        const qsizetype lt = text.indexOf(u'<', k);
        if (lt < 0) return -1;
        run(k, lt);
        const QStringView at = QStringView(text).mid(lt);
        if (at.startsWith(u"<![CDATA[")) {
            const qsizetype end = text.indexOf(QLatin1String("]]>"), lt + 9);
            if (end < 0) return -1;
            run(lt + 9, end);
            k = end + 3;
            continue;
        }
        if (at.startsWith(u"<!--")) {
            const qsizetype end = text.indexOf(QLatin1String("-->"), lt + 4);
            if (end < 0) return -1;
            run(lt + 4, end);
            k = end + 3;
            continue;
        }
        const qsizetype end = tagEnd(text, lt);
        if (end < 0) return -1;
        const bool closing = lt + 1 < text.size() && text.at(lt + 1) == u'/';
        qsizetype nameEnd = lt + (closing ? 2 : 1);
        while (nameEnd < end && isNameChar(text.at(nameEnd))) ++nameEnd;
        const QString tag = text.mid(lt + (closing ? 2 : 1), nameEnd - lt - (closing ? 2 : 1));
        if (closing) {
            // "</name>" with nothing but blanks before ">".
            qsizetype b = nameEnd;
            while (b < end && text.at(b).isSpace()) ++b;
            if (b == end) {
                const qsizetype inner = open.lastIndexOf(tag);
                if (inner >= 0) open.erase(open.begin() + inner, open.end());
                else if (tag == name) return open.isEmpty() ? end + 1 : -1;
            }
        } else {
            const QChar first = lt + 1 < text.size() ? text.at(lt + 1) : QChar();
            if (first != u'?' && first != u'!') {
                for (const auto &[attribute, span] : attributes(text, nameEnd, end)) spans.append(span);
                if (text.at(end - 1) != u'/' && (tag == name || namesPrivate(tag))) {
                    if (open.size() >= kMaxOpen) return -1;
                    open.append(tag);
                }
            }
        }
        k = end + 1;
    }
    return -1;
}

// The elements and attributes of a document that are named for private data. Linear in the
// text: every step moves on, and an element's content is read once.
void scanMarkup(const QString &text, Scan &scan) {
    qsizetype i = text.indexOf(u'<');
    while (i >= 0 && i + 1 < text.size()) {
        // Comments and CDATA sections are read through as markup: an element in one is found.
        const QChar first = text.at(i + 1);
        if (first == u'/' || first == u'?' || first == u'!' || !isNameChar(first)) {
            i = text.indexOf(u'<', i + 1);
            continue;
        }
        qsizetype nameEnd = i + 1;
        while (nameEnd < text.size() && isNameChar(text.at(nameEnd))) ++nameEnd;
        const QString name = text.mid(i + 1, nameEnd - i - 1);
        const bool named = namesPrivate(name);
        const qsizetype end = tagEnd(text, i);
        if (end < 0) {
            // A tag that never ends (a quote left open): unreadable when it or anything after
            // it could be an element named for private data.
            for (qsizetype k = i; k >= 0 && !scan.unreadable; k = text.indexOf(u'<', k + 1)) {
                qsizetype e = k + 1;
                while (e < text.size() && isNameChar(text.at(e))) ++e;
                const QString n = text.mid(k + 1, e - k - 1);
                if (namesPrivate(n)) scan.unreadable = true, scan.unreadableName = n;
            }
            return;
        }
        for (const auto &[attribute, span] : attributes(text, nameEnd, end)) {
            if (named) scan.places.append({name, u'<' + name + u'>', {span}});
            else if (namesPrivate(attribute))
                scan.places.append({attribute, u'<' + name + u' ' + attribute + u'>', {span}});
        }
        if (named && text.at(end - 1) != u'/') {
            QList<Span> spans;
            const qsizetype after = contentOf(text, end + 1, name, spans);
            if (after < 0) {
                scan.unreadable = true;
                scan.unreadableName = name;
                return;
            }
            scan.places.append({name, u'<' + name + u'>', spans});
            i = text.indexOf(u'<', after);
            continue;
        }
        i = text.indexOf(u'<', end + 1);
    }
}

bool isJsonSpace(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// The end of the JSON string whose opening quote is at `i` (the index of its closing quote, or
// -1), and whether it holds an escape.
qsizetype jsonStringEnd(const QString &text, qsizetype i, bool *escaped) {
    *escaped = false;
    for (qsizetype k = i + 1; k < text.size(); ++k) {
        if (text.at(k) == u'"') return k;
        if (text.at(k) == u'\\') {
            *escaped = true;
            ++k;
        }
    }
    return -1;
}

// A JSON string's text without its escapes (the original the device means).
QString unescaped(const QString &raw) {
    const QJsonDocument doc = QJsonDocument::fromJson(QStringLiteral("[\"%1\"]").arg(raw).toUtf8());
    return doc.isArray() ? doc.array().at(0).toString() : raw;
}

// The values of a JSON answer (one that begins with "{" or "[") under keys named for private
// data, whatever their form: strings (with escapes too), numbers, and every string and number
// within an object or list under such a key. Linear: one pass over the tokens.
void scanJson(const QString &text, Scan &scan) {
    qsizetype k = 0;
    while (k < text.size() && isJsonSpace(text.at(k))) ++k;
    if (k >= text.size() || (text.at(k) != u'{' && text.at(k) != u'[')) return;
    struct Frame {
        bool object;
        int place;        // the place its values go to, or -1
        bool expectKey;
    };
    QList<Frame> stack;
    int pending = -1;     // the place of the value after a private key
    QString lastKey;
    auto fail = [&] {
        // Cut short or no JSON after all: unreadable when a private key was seen.
        bool named = pending >= 0;
        for (const Frame &f : stack) named = named || f.place >= 0;
        if (named) scan.unreadable = true, scan.unreadableName = lastKey;
    };
    auto valuePlace = [&]() -> int {
        if (pending >= 0) return std::exchange(pending, -1);
        return stack.isEmpty() ? -1 : stack.last().place;
    };
    while (k < text.size()) {
        const QChar c = text.at(k);
        if (isJsonSpace(c) || c == u',') {
            if (c == u',' && !stack.isEmpty()) stack.last().expectKey = stack.last().object;
            ++k;
            continue;
        }
        if (c == u'{' || c == u'[') {
            stack.append({c == u'{', valuePlace(), c == u'{'});
            ++k;
        } else if (c == u'}' || c == u']') {
            if (stack.isEmpty() || stack.last().object != (c == u'}')) return fail();
            stack.removeLast();
            pending = -1;
            ++k;
            if (stack.isEmpty()) return;   // the answer's value is complete
        } else if (c == u':') {
            ++k;
        } else if (c == u'"') {
            bool escaped = false;
            const qsizetype end = jsonStringEnd(text, k, &escaped);
            if (end < 0) return fail();
            if (!stack.isEmpty() && stack.last().expectKey) {
                stack.last().expectKey = false;
                lastKey = text.mid(k + 1, end - k - 1);
                if (escaped) lastKey = unescaped(lastKey);
                if (namesPrivate(lastKey) && stack.last().place < 0) {
                    scan.places.append({lastKey, u'"' + lastKey + u'"', {}});
                    pending = int(scan.places.size() - 1);
                } else {
                    pending = -1;
                }
            } else if (const int place = valuePlace(); place >= 0) {
                scan.places[place].spans.append({k + 1, end - k - 1, escaped ? Span::JsonEscaped : Span::Text});
            }
            k = end + 1;
        } else {
            // A number or a literal.
            const qsizetype from = k;
            while (k < text.size() && !isJsonSpace(text.at(k)) && text.at(k) != u',' && text.at(k) != u'}' &&
                   text.at(k) != u']' && text.at(k) != u':' && text.at(k) != u'"')
                ++k;
            const int place = valuePlace();
            if (place >= 0 && (text.at(from) == u'-' || isAsciiDigit(text.at(from))))
                scan.places[place].spans.append({from, k - from, Span::JsonNumber});
        }
    }
    fail();
}

Scan scanOf(const QString &text) {
    Scan scan;
    scanMarkup(text, scan);
    if (!scan.unreadable) scanJson(text, scan);
    return scan;
}

// The text of a place's value, its pieces joined (for the shape checks of its kind).
QString valueOf(const QString &text, const Place &place) {
    QString v;
    for (const Span &s : place.spans) v += QStringView(text).mid(s.from, s.length);
    return v;
}

// A MAC address at `i`, and its length: six pairs of hexadecimal digits joined by ":" or "-"
// (or by "%3A", as in a query), three groups of four joined by ".", or twelve digits without
// a separator (holding at least one letter and one digit: a decimal count is no address);
// never part of a longer run of such characters. 0 when there is none.
qsizetype macAt(const QString &s, qsizetype i) {
    auto hexRun = [&](qsizetype from, qsizetype n) {
        if (from + n > s.size()) return false;
        for (qsizetype k = from; k < from + n; ++k)
            if (!isHexDigit(s.at(k))) return false;
        return true;
    };
    auto joinsBefore = [&](auto joins) { return i > 0 && joins(s.at(i - 1)); };
    auto endsAt = [&](qsizetype end, auto joins) { return end >= s.size() || !joins(s.at(end)); };
    if (!hexRun(i, 2)) return 0;
    // Six pairs with one separator.
    if (i + 2 < s.size() && (s.at(i + 2) == u':' || s.at(i + 2) == u'-')) {
        const QChar sep = s.at(i + 2);
        bool ok = true;
        for (int k = 0; k < 17 && ok; ++k) ok = i + k < s.size() && (k % 3 == 2 ? s.at(i + k) == sep : isHexDigit(s.at(i + k)));
        auto joins = [&](QChar c) { return isHexDigit(c) || c == sep || isAsciiLetter(c); };
        if (ok && !joinsBefore(joins) && endsAt(i + 17, joins)) return 17;
        return 0;
    }
    // Six pairs joined by "%3A" (a separator written for a query).
    if (QStringView(s).mid(i + 2, 3).compare(u"%3A", Qt::CaseInsensitive) == 0) {
        bool ok = true;
        for (int k = 0; k < 6 && ok; ++k) {
            ok = hexRun(i + k * 5, 2);
            if (ok && k < 5) ok = QStringView(s).mid(i + k * 5 + 2, 3).compare(u"%3A", Qt::CaseInsensitive) == 0;
        }
        auto joins = [&](QChar c) { return isHexDigit(c) || isAsciiLetter(c) || c == u'%'; };
        if (ok && !joinsBefore(joins) && endsAt(i + 27, joins)) return 27;
        return 0;
    }
    auto word = [&](QChar c) { return isAsciiDigit(c) || isAsciiLetter(c) || c == u'.' || c == u'_'; };
    // Three groups of four joined by ".".
    if (hexRun(i, 4) && i + 14 <= s.size() && s.at(i + 4) == u'.' && hexRun(i + 5, 4) && s.at(i + 9) == u'.' &&
        hexRun(i + 10, 4) && !joinsBefore(word) && endsAt(i + 14, word))
        return 14;
    // Twelve digits.
    if (hexRun(i, 12) && !joinsBefore(word) && endsAt(i + 12, word)) {
        const QStringView v = QStringView(s).mid(i, 12);
        if (std::any_of(v.begin(), v.end(), isAsciiDigit) && std::any_of(v.begin(), v.end(), isAsciiLetter)) return 12;
    }
    return 0;
}

// The parameters of a URL in a header field ("?token=...&SessionID=..."): name and value span.
QList<QPair<QString, Span>> queryParameters(const QString &value) {
    QList<QPair<QString, Span>> out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value.at(i) != u'?' && value.at(i) != u'&' && value.at(i) != u';') continue;
        qsizetype k = i + 1;
        while (k < value.size() && value.at(k).isSpace()) ++k;
        const qsizetype nameFrom = k;
        while (k < value.size() && (isAsciiLetter(value.at(k)) || isAsciiDigit(value.at(k)) || value.at(k) == u'_' ||
                                    value.at(k) == u'-' || value.at(k) == u'.'))
            ++k;
        if (k == nameFrom || k >= value.size() || value.at(k) != u'=') continue;
        const qsizetype from = k + 1;
        qsizetype end = from;
        while (end < value.size() && value.at(end) != u'&' && value.at(end) != u'#' && value.at(end) != u';' &&
               value.at(end) != u'?' && !value.at(end).isSpace())
            ++end;
        if (end > from) out.append({value.mid(nameFrom, k - nameFrom), {from, end - from}});
        i = end - 1;
    }
    return out;
}

// The characters a placeholder went to (placeholders have the originals' lengths, so the
// positions of a text stay those of the answer).
void mark(QList<bool> &placed, qsizetype from, qsizetype length) {
    for (qsizetype i = from; i < from + length; ++i) placed[i] = true;
}
// Within placeholders only: such a text says nothing of the device, whatever it looks like. An
// original that reaches beyond them is replaced whole (the device's own characters are in it).
bool allMarked(const QList<bool> &placed, qsizetype from, qsizetype length) {
    return std::all_of(placed.cbegin() + from, placed.cbegin() + from + length, [](bool b) { return b; });
}

bool boundary(const QString &s, qsizetype at) {
    return at < 0 || at >= s.size() || !(s.at(at).isLetterOrNumber() || s.at(at) == u'_');
}

} // namespace

const QList<KindInfo> &kinds() {
    static const QList<KindInfo> k{
        {Kind::Imei, "IMEI", "elements named Imei (any name holding \"imei\")"},
        {Kind::Imsi, "IMSI", "elements named Imsi (any name holding \"imsi\")"},
        {Kind::Iccid, "ICCID", "elements named Iccid (any name holding \"iccid\")"},
        {Kind::SerialNumber, "serial number", "elements named SerialNumber (any name holding \"serial\")"},
        {Kind::PhoneNumber, "phone number", "elements named Msisdn, and any name holding \"phone\""},
        {Kind::MacAddress, "MAC address", "elements named MacAddress1, MacAddress2 (any name holding \"mac\"), and "
                                          "every MAC address anywhere"},
        {Kind::WanAddress, "WAN address", "elements named WanIPAddress, WanIPv6Address (names holding \"wan\" and "
                                          "\"ip\" or \"addr\")"},
        {Kind::SessionId, "session id", "SesInfo, names holding \"session\", the session cookie"},
        {Kind::Token, "token", "TokInfo, element and header names holding \"token\""},
        {Kind::Cookie, "cookie", "the value of every cookie the device sets, names holding \"cookie\""},
    };
    return k;
}

QString nameOf(Kind kind) {
    for (const KindInfo &k : kinds())
        if (k.kind == kind) return QLatin1String(k.name);
    return QString();
}

QString placeholder(const QString &original, int ordinal) {
    QString out = original;
    // The alphabet of each character that is replaced; nullptr for one that is kept.
    static const QString kDigits = QStringLiteral("0123456789");
    static const QString kUpperHex = QStringLiteral("ABCDEF"), kLowerHex = QStringLiteral("abcdef");
    static const QString kUpper = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    static const QString kLower = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    static const QString kOther = QStringLiteral("x");
    QList<const QString *> alphabet(original.size(), nullptr);
    const bool hex = isHexadecimal(original);
    for (qsizetype i = 0; i < original.size(); ++i) {
        const QChar c = original.at(i);
        if (isAsciiDigit(c)) alphabet[i] = &kDigits;
        else if (c >= u'A' && c <= u'Z') alphabet[i] = hex ? &kUpperHex : &kUpper;
        else if (c >= u'a' && c <= u'z') alphabet[i] = hex ? &kLowerHex : &kLower;
        else if (c.isLetterOrNumber() || c.isSurrogate()) alphabet[i] = &kOther;
    }
    if (isIpv4(original)) {
        // Each octet the first number of its width (0, 10, 100), the last one counting.
        QStringList octets = original.split(u'.');
        for (QString &o : octets) o = o.size() == 1 ? QStringLiteral("0") : o.size() == 2 ? QStringLiteral("10") : QStringLiteral("100");
        QString &last = octets.last();
        const int n = ordinal < 0 ? 0 : ordinal;
        last = last.size() == 1 ? QString::number(n % 10)
             : last.size() == 2 ? QString::number(10 + n % 90)
                                : QString::number(100 + n % 156);
        return octets.join(u'.');
    }
    for (qsizetype i = 0; i < out.size(); ++i)
        if (alphabet[i]) out[i] = alphabet[i]->at(0);
    // The ordinal in mixed radix, from the last replaced character backwards.
    qint64 n = ordinal < 0 ? 0 : ordinal;
    for (qsizetype i = out.size() - 1; i >= 0 && n > 0; --i) {
        if (!alphabet[i]) continue;
        const qsizetype base = alphabet[i]->size();
        out[i] = alphabet[i]->at(n % base);
        n /= base;
    }
    return out;
}

QString Redactor::remember(Kind kind, const QString &original) {
    const auto it = placeholders_.constFind(original);
    if (it != placeholders_.cend()) return *it;
    // A random identifier's letters and digits say nothing but its length: its placeholder is
    // digits (still of its alphabet), so that it does not keep the original's pattern of
    // letters and digits and two captures of one device differ only where the device does.
    QString shape = original;
    const bool identifier = kind == Kind::SessionId || kind == Kind::Token || kind == Kind::Cookie;
    if (identifier && std::any_of(original.cbegin(), original.cend(), isAsciiDigit))
        for (QChar &c : shape)
            if (isAsciiLetter(c)) c = u'0';
    const QString p = placeholder(shape, ++count_);
    placeholders_.insert(original, p);
    given_.insert(p);
    kindOf_.insert(original, kind);
    if (original.size() >= kMinSweptLength && originals_.size() < kMaxSwept) {
        originals_.append(original);
        sorted_ = false;
    }
    return p;
}

void Redactor::note(Kind kind, const QString &path, const QString &where) {
    // An element's name is device text: a place is named in at most this many characters.
    constexpr int kMaxWhere = 80;
    const Removal r{kind, path, where.size() > kMaxWhere ? where.left(kMaxWhere - 1) + u'…' : where};
    const QString key = QString::number(int(kind)) + u'\n' + r.path + u'\n' + r.where;
    if (noted_.contains(key)) return;
    noted_.insert(key);
    removals_.append(r);
}

namespace {

// The MAC address a text of one of its forms spells, as "00:1E:..." for the form of a query
// ("00%3A1E%3A..."), else the text itself.
QString macOriginal(const QString &found) {
    if (found.size() != 27) return found;
    QString out;
    for (int k = 0; k < 6; ++k) out += found.mid(k * 5, 2) + (k < 5 ? QStringLiteral(":") : QString());
    return out;
}

// The placeholder of a JSON string with escapes: each escape becomes digits of its length (a
// placeholder keeping "\" and a letter could spell another escape, or none at all).
QString escapedShape(const QString &raw) {
    QString shape = raw;
    for (qsizetype i = 0; i < shape.size(); ++i) {
        if (shape.at(i) != u'\\') continue;
        const qsizetype n = i + 1 < shape.size() && shape.at(i + 1) == u'u' ? 6 : 2;
        for (qsizetype k = i; k < std::min(i + n, shape.size()); ++k) shape[k] = u'0';
        i += n - 1;
    }
    return shape;
}

} // namespace

QString Redactor::macPlaceholder(const QString &found) {
    const QString p = remember(Kind::MacAddress, macOriginal(found));
    if (found.size() != 27) return p;
    QString out = found;   // the separators as written
    for (int k = 0; k < 6; ++k) {
        out[k * 5] = p.at(k * 3);
        out[k * 5 + 1] = p.at(k * 3 + 1);
    }
    return out;
}

bool Redactor::place(const QString &given, const Place &place, QString *out, QList<bool> *placed) {
    const std::optional<Kind> kind = kindOfElement(place.name, valueOf(given, place));
    if (!kind) return false;
    bool replaced = false;
    for (const Span &s : place.spans) {
        const QString raw = given.mid(s.from, s.length);
        if (s.form == Span::JsonEscaped) {
            const QString value = unescaped(raw);
            const Core core = coreOf(value);
            if (core.length == 0) continue;
            remember(*kind, value.mid(core.from, core.length));
            if (out) {
                out->replace(s.from, s.length, placeholder(escapedShape(raw), count_));
                mark(*placed, s.from, s.length);
            }
            replaced = true;
            continue;
        }
        const Core core = s.form == Span::JsonNumber ? Core{0, raw.size()} : coreOf(raw);
        if (core.length == 0) continue;
        const QString original = raw.mid(core.from, core.length);
        // A MAC address keeps the one placeholder of its address whatever its form.
        const QString p = *kind == Kind::MacAddress && macAt(original, 0) == original.size()
                              ? macPlaceholder(original)
                              : remember(*kind, original);
        if (out) {
            out->replace(s.from + core.from, core.length, p);
            mark(*placed, s.from + core.from, core.length);
        }
        replaced = true;
    }
    if (replaced && out) note(*kind, path_, place.where);
    return replaced;
}

void Redactor::learnBody(const QString &body) {
    const Scan scan = scanOf(body);
    for (const Place &p : scan.places) place(body, p, nullptr, nullptr);
    for (qsizetype i = 0; i < body.size(); ++i)
        if (const qsizetype n = macAt(body, i)) {
            macPlaceholder(body.mid(i, n));
            i += n - 1;
        }
}

QString Redactor::cookie(const QString &path, const QString &value, bool learning, QList<bool> *placed) {
    const qsizetype end = [&] {
        const qsizetype semicolon = value.indexOf(u';');
        return semicolon < 0 ? value.size() : semicolon;
    }();
    const qsizetype eq = value.indexOf(u'=');
    if (eq < 0 || eq >= end) return value;
    const QString name = value.left(eq).trimmed();
    const Kind kind = name.contains(QLatin1String("session"), Qt::CaseInsensitive) ? Kind::SessionId : Kind::Cookie;
    const QString raw = value.mid(eq + 1, end - eq - 1);
    const Core core = coreOf(raw);
    if (core.length == 0) return value;
    const QString original = raw.mid(core.from, core.length);
    const QString p = remember(kind, original);
    if (learning) return value;
    note(kind, path, QStringLiteral("Set-Cookie ") + name);
    QString out = value;
    out.replace(eq + 1 + core.from, core.length, p);
    if (placed) mark(*placed, eq + 1 + core.from, core.length);
    return out;
}

void Redactor::learnHeader(const QString &path, const QString &name, const QString &value) {
    if (name.compare(QLatin1String("Set-Cookie"), Qt::CaseInsensitive) == 0) cookie(path, value, true);
    else if (name.contains(QLatin1String("token"), Qt::CaseInsensitive) && !value.trimmed().isEmpty())
        remember(Kind::Token, value.trimmed());
    else
        for (const auto &[parameter, span] : queryParameters(value))
            place(value, {parameter, name + u' ' + parameter, {span}}, nullptr, nullptr);
    for (qsizetype i = 0; i < value.size(); ++i)
        if (const qsizetype n = macAt(value, i)) {
            macPlaceholder(value.mid(i, n));
            i += n - 1;
        }
}

QString Redactor::sweep(const QString &path, const QString &given, const QString &where, QList<bool> placed) {
    if (!sorted_) {
        std::stable_sort(originals_.begin(), originals_.end(),
                         [](const QString &a, const QString &b) { return a.size() > b.size(); });
        sorted_ = true;
    }
    QString text = given;
    placed.resize(text.size(), false);
    for (const QString &original : std::as_const(originals_)) {
        const QString &p = placeholders_[original];
        for (qsizetype at = text.indexOf(original); at >= 0; at = text.indexOf(original, at)) {
            if (!boundary(text, at - 1) || !boundary(text, at + original.size()) ||
                allMarked(placed, at, original.size())) {
                at += 1;
                continue;
            }
            text.replace(at, original.size(), p);
            mark(placed, at, p.size());
            note(kindOf_.value(original), path, where);
            at += p.size();
        }
    }
    for (qsizetype i = 0; i + 12 <= text.size(); ++i) {
        const qsizetype n = macAt(text, i);
        if (!n || allMarked(placed, i, n) || given_.contains(macOriginal(text.mid(i, n)))) continue;
        text.replace(i, n, macPlaceholder(text.mid(i, n)));
        mark(placed, i, n);
        note(Kind::MacAddress, path, where);
        i += n - 1;
    }
    return text;
}

QString Redactor::body(const QString &path, const QString &given) {
    const Scan scan = scanOf(given);
    path_ = path;
    if (scan.unreadable) {
        // Whatever the private value is, it is somewhere in here: every letter and digit goes.
        note(kindOfElement(scan.unreadableName, QStringLiteral("00:00:00:00:00:00.0")).value_or(Kind::Imei), path,
             QStringLiteral("the whole answer (unreadable)"));
        return placeholder(given, 0);
    }
    QString text = given;
    QList<bool> placed(given.size(), false);
    // Placeholders have the originals' lengths: the positions found stay right.
    for (const Place &p : scan.places) place(given, p, &text, &placed);
    return sweep(path, text, QStringLiteral("text"), placed);
}

QString Redactor::header(const QString &path, const QString &name, const QString &value) {
    QString out = value;
    QList<bool> placed(value.size(), false);
    if (name.compare(QLatin1String("Set-Cookie"), Qt::CaseInsensitive) == 0) {
        out = cookie(path, value, false, &placed);
    } else if (name.contains(QLatin1String("token"), Qt::CaseInsensitive) && !value.trimmed().isEmpty()) {
        const QString original = value.trimmed();
        const qsizetype at = value.indexOf(original);
        out.replace(at, original.size(), remember(Kind::Token, original));
        mark(placed, at, original.size());
        note(Kind::Token, path, name);
    } else {
        path_ = path;
        for (const auto &[parameter, span] : queryParameters(value))
            place(value, {parameter, name + u' ' + parameter, {span}}, &out, &placed);
    }
    return sweep(path, out, name, placed);
}

QList<Redactor::Learned> Redactor::learned() const {
    QList<Learned> out;
    for (auto it = placeholders_.cbegin(); it != placeholders_.cend(); ++it)
        out.append({kindOf_.value(it.key()), it.key(), it.value(), originals_.contains(it.key())});
    return out;
}

QString Redactor::text(const QString &path, const QString &text) { return sweep(path, text, QStringLiteral("text")); }

} // namespace redact
