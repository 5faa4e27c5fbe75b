#include "api/redact.h"
#include <algorithm>
#include <optional>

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
// "Name=" in front (a session id given as "SessionID=...").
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
            name = isAsciiLetter(value.at(i)) || isAsciiDigit(value.at(i)) || value.at(i) == u'_';
        if (name) from = eq + 1;
    }
    return {from, to - from};
}

// One leaf element of a document: <name ...>value</name>, the value without markup; or a
// member of a JSON answer, "name": "value", the value without its quotes.
struct Element {
    QString name;
    qsizetype valueFrom, valueLength;
    bool json = false;
};

// The leaf elements in document order. Linear in the text: every step moves on.
QList<Element> leafElements(const QString &text) {
    QList<Element> out;
    qsizetype i = text.indexOf(u'<');
    while (i >= 0 && i + 1 < text.size()) {
        const QChar first = text.at(i + 1);
        if (first == u'/' || first == u'?' || first == u'!') {
            i = text.indexOf(u'<', i + 1);
            continue;
        }
        const qsizetype close = text.indexOf(u'>', i + 1);
        if (close < 0) break;
        qsizetype nameEnd = i + 1;
        while (nameEnd < close && !text.at(nameEnd).isSpace() && text.at(nameEnd) != u'/') ++nameEnd;
        const QString name = text.mid(i + 1, nameEnd - i - 1);
        const qsizetype next = text.indexOf(u'<', close + 1);
        if (next < 0) break;
        if (!name.isEmpty() && text.at(close - 1) != u'/' &&
            QStringView(text).mid(next).startsWith(QString(QLatin1String("</") + name + u'>')))
            out.append({name, close + 1, next - close - 1});
        i = next;
    }
    return out;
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

// The members of a JSON answer (one that begins with "{" or "[") whose values are strings, in
// the order of the text; a key or value with an escape in it is left to the sweep (a
// placeholder of its shape could make an escape of another meaning). Linear in the text: the
// strings are read one after the other.
QList<Element> jsonMembers(const QString &text) {
    QList<Element> out;
    qsizetype start = 0;
    while (start < text.size() && isJsonSpace(text.at(start))) ++start;
    if (start >= text.size() || (text.at(start) != u'{' && text.at(start) != u'[')) return out;
    bool escaped = false;
    for (qsizetype i = text.indexOf(u'"', start); i >= 0;) {
        const qsizetype keyEnd = jsonStringEnd(text, i, &escaped);
        if (keyEnd < 0) break;
        const bool keyEscaped = escaped;
        qsizetype k = keyEnd + 1;
        while (k < text.size() && isJsonSpace(text.at(k))) ++k;
        if (k >= text.size() || text.at(k) != u':') {   // not a key: a value, or no JSON
            i = text.indexOf(u'"', keyEnd + 1);
            continue;
        }
        ++k;
        while (k < text.size() && isJsonSpace(text.at(k))) ++k;
        if (k >= text.size() || text.at(k) != u'"') {   // a number, a list, an object...
            i = text.indexOf(u'"', k);
            continue;
        }
        const qsizetype valueEnd = jsonStringEnd(text, k, &escaped);
        if (valueEnd < 0) break;
        if (!keyEscaped && !escaped && keyEnd > i + 1)
            out.append({text.mid(i + 1, keyEnd - i - 1), k + 1, valueEnd - k - 1, true});
        i = text.indexOf(u'"', valueEnd + 1);
    }
    return out;
}

// The places that name what they hold: leaf elements, and the members of a JSON answer.
QList<Element> namedValues(const QString &text) { return leafElements(text) + jsonMembers(text); }

// A MAC address at `i`: six pairs of hexadecimal digits joined by one separator, ":" or "-",
// not part of a longer run of such characters.
bool macAt(const QString &s, qsizetype i) {
    if (i + 17 > s.size()) return false;
    const QChar sep = s.at(i + 2);
    if (sep != u':' && sep != u'-') return false;
    for (int k = 0; k < 17; ++k) {
        const QChar c = s.at(i + k);
        if (k % 3 == 2 ? c != sep : !isHexDigit(c)) return false;
    }
    auto joins = [&](QChar c) { return isHexDigit(c) || c == sep || isAsciiLetter(c); };
    if (i > 0 && joins(s.at(i - 1))) return false;
    if (i + 17 < s.size() && joins(s.at(i + 17))) return false;
    return true;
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

void Redactor::learnBody(const QString &body) {
    for (const Element &e : namedValues(body)) {
        const QString value = body.mid(e.valueFrom, e.valueLength);
        const std::optional<Kind> kind = kindOfElement(e.name, value);
        if (!kind) continue;
        const Core core = coreOf(value);
        if (core.length > 0) remember(*kind, value.mid(core.from, core.length));
    }
    for (qsizetype i = 0; i < body.size(); ++i)
        if (macAt(body, i)) remember(Kind::MacAddress, body.mid(i, 17));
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
    for (qsizetype i = 0; i < value.size(); ++i)
        if (macAt(value, i)) remember(Kind::MacAddress, value.mid(i, 17));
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
    for (qsizetype i = 0; i + 17 <= text.size(); ++i) {
        if (!macAt(text, i) || allMarked(placed, i, 17) || given_.contains(text.mid(i, 17))) continue;
        const QString p = remember(Kind::MacAddress, text.mid(i, 17));
        text.replace(i, 17, p);
        mark(placed, i, 17);
        note(Kind::MacAddress, path, where);
        i += 16;
    }
    return text;
}

QString Redactor::body(const QString &path, const QString &given) {
    QString text = given;
    QList<bool> placed(given.size(), false);
    // From the end, so the positions found stay right while values are replaced.
    const QList<Element> elements = namedValues(given);
    for (auto e = elements.crbegin(); e != elements.crend(); ++e) {
        const QString value = given.mid(e->valueFrom, e->valueLength);
        const std::optional<Kind> kind = kindOfElement(e->name, value);
        if (!kind) continue;
        const Core core = coreOf(value);
        if (core.length == 0) continue;
        const QString p = remember(*kind, value.mid(core.from, core.length));
        text.replace(e->valueFrom + core.from, core.length, p);
        mark(placed, e->valueFrom + core.from, core.length);
    }
    for (const Element &e : elements) {
        const QString value = given.mid(e.valueFrom, e.valueLength);
        const std::optional<Kind> kind = kindOfElement(e.name, value);
        if (kind && coreOf(value).length > 0) note(*kind, path, e.json ? u'"' + e.name + u'"' : u'<' + e.name + u'>');
    }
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
