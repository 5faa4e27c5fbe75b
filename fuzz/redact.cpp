// The redaction of a capture over any answers: redact::placeholder and redact::Redactor, used
// as capture::write uses them (every header and body learned first, then each redacted).
// Checks:
// - placeholder(x, n): x's length; a digit stays a digit, an ASCII letter a letter of its case
//   (a hexadecimal one when x is hexadecimal), another letter or a surrogate becomes "x", any
//   other character stays; a dotted IPv4 address stays one with the octets' widths; and it
//   carries nothing of x but its shape (x with its digits and letters swapped for others of the
//   same class gives the same placeholder).
// - the redacted texts have the originals' lengths and, position by position, the classes
//   above (a session id, token or cookie holding digits may turn letters into digits; the
//   characters of a JSON escape, "\" and up to five after it, may become digits);
// - within an element named for an IMEI, IMSI, ICCID or phone number (found here by a pattern
//   of its own, up to its first end tag, or to the end of the answer when there is none), no
//   run of six or more digits stays as it was, unless of the placeholders' form; an element
//   inside another tag's markup (an attribute's value) is not looked at;
// - every original the redaction learned has a placeholder of its shape; one that is swept
//   (long enough, within the bound) occurs in no redacted text as a whole value (at word
//   boundaries), nor does any MAC address of the answers, unless it is itself one of the
//   placeholders handed out or of their form (the first of its shape counted up, which says
//   nothing of a device and which another placeholder may spell again);
// - the same answers give the same texts and removals again (placeholders counted up in the
//   order found, nothing random): the file of one capture is always the same.
// Input: answers separated by NUL; one that starts with "@" is a header field "@Name:value",
// the rest are bodies. Each answer is under its own path.
#include "api/redact.h"
#include "fuzz.h"
#include <QRegularExpression>
#include <QSet>
#include <limits>

namespace {

bool digit(QChar c) { return c >= u'0' && c <= u'9'; }
bool upper(QChar c) { return c >= u'A' && c <= u'Z'; }
bool lower(QChar c) { return c >= u'a' && c <= u'z'; }
bool ascii(QChar c) { return digit(c) || upper(c) || lower(c); }
bool hexLetter(QChar c) { return (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

bool hexadecimal(const QString &s) {
    bool letter = false;
    for (const QChar c : s) {
        if (upper(c) || lower(c)) {
            if (!hexLetter(c)) return false;
            letter = true;
        } else if (!digit(c) && c != u':' && c != u'-' && c != u'.') {
            return false;
        }
    }
    return letter;
}

bool ipv4(const QString &s) {
    static const QRegularExpression re(QStringLiteral("\\A[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}\\z"));
    return re.match(s).hasMatch();
}

QString show(const QString &a, const QString &b) { return a.left(200) + QStringLiteral("\n  -> ") + b.left(200); }

// The placeholder `p` of `x`, character by character; `identifier`: letters may be digits.
void checkShape(const QString &x, const QString &p, bool identifier) {
    FUZZ_CHECK(p.size() == x.size(), show(x, p));
    if (ipv4(x)) {
        FUZZ_CHECK(ipv4(p), show(x, p));
        const QStringList a = x.split(u'.'), b = p.split(u'.');
        for (int i = 0; i < 4; ++i) FUZZ_CHECK(a[i].size() == b[i].size() && b[i].toInt() <= 255, show(x, p));
        return;
    }
    const bool hex = hexadecimal(x);
    for (qsizetype i = 0; i < x.size(); ++i) {
        const QChar c = x.at(i), d = p.at(i);
        if (digit(c)) FUZZ_CHECK(digit(d), show(x, p));
        else if (upper(c) || lower(c)) {
            const bool ok = identifier ? ascii(d) : ((upper(c) ? upper(d) : lower(d)) && (!hex || hexLetter(d)));
            FUZZ_CHECK(ok, show(x, p));
        } else if (c.isLetterOrNumber() || c.isSurrogate()) FUZZ_CHECK(d == u'x', show(x, p));
        else FUZZ_CHECK(d == c, show(x, p));
    }
}

// `x` with every digit and letter swapped for another of its class (hexadecimal letters for
// hexadecimal ones), so of the same shape.
QString sameShape(const QString &x) {
    QString y = x;
    for (QChar &c : y) {
        if (digit(c)) c = c == u'7' ? u'2' : u'7';
        else if (upper(c)) c = hexLetter(c) ? (c == u'E' ? u'B' : u'E') : (c == u'Q' ? u'Z' : u'Q');
        else if (lower(c)) c = hexLetter(c) ? (c == u'e' ? u'b' : u'e') : (c == u'q' ? u'z' : u'q');
    }
    return y;
}

// Whether `x` is of the placeholders' own form, the first of its shape counted up (as
// "00:0A:00:0A:0A:11" or "000000000000003"): such a text says nothing but its shape, and a
// placeholder of another original may well spell it again.
bool placeholderLike(const QString &x) {
    if (ipv4(x)) {
        for (int k = 0; k < 256; ++k)
            if (redact::placeholder(x, k) == x) return true;
        return false;
    }
    const bool hex = hexadecimal(x);
    qint64 n = 0, weight = 1;
    for (qsizetype i = x.size() - 1; i >= 0; --i) {
        const QChar c = x.at(i);
        int value, base;
        if (digit(c)) value = c.unicode() - u'0', base = 10;
        else if (upper(c)) value = c.unicode() - u'A', base = hex ? 6 : 26;
        else if (lower(c)) value = c.unicode() - u'a', base = hex ? 6 : 26;
        else if (c.isLetterOrNumber() || c.isSurrogate()) value = c == u'x' ? 0 : 1, base = 1;
        else continue;
        if (value >= base) return false;
        if (value > 0 && weight > std::numeric_limits<int>::max()) return false;
        n += value * weight;
        if (n > std::numeric_limits<int>::max()) return false;
        if (weight <= std::numeric_limits<int>::max()) weight *= base;
    }
    return redact::placeholder(x, int(n)) == x;
}

bool wordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Whether `what` occurs in `text` as a whole value.
bool occursWhole(const QString &text, const QString &what) {
    for (qsizetype at = text.indexOf(what); at >= 0; at = text.indexOf(what, at + 1)) {
        const bool before = at == 0 || !wordChar(text.at(at - 1));
        const bool after = at + what.size() >= text.size() || !wordChar(text.at(at + what.size()));
        if (before && after) return true;
    }
    return false;
}

// The MAC addresses in a text: six hexadecimal pairs joined by ":" or "-" (or "%3A"), three
// groups of four joined by ".", twelve digits with a letter and a digit, in no longer run.
QStringList macs(const QString &text) {
    static const QRegularExpression re(QStringLiteral(
        "(?<![0-9A-Za-z:])[0-9A-Fa-f]{2}(?::[0-9A-Fa-f]{2}){5}(?![0-9A-Za-z:])|"
        "(?<![0-9A-Za-z-])[0-9A-Fa-f]{2}(?:-[0-9A-Fa-f]{2}){5}(?![0-9A-Za-z-])|"
        "(?<![0-9A-Za-z%])[0-9A-Fa-f]{2}(?:%3[Aa][0-9A-Fa-f]{2}){5}(?![0-9A-Za-z%])|"
        "(?<![0-9A-Za-z._])[0-9A-Fa-f]{4}(?:\\.[0-9A-Fa-f]{4}){2}(?![0-9A-Za-z._])|"
        "(?<![0-9A-Za-z._])(?=[0-9A-Fa-f]*[0-9])(?=[0-9A-Fa-f]*[A-Fa-f])[0-9A-Fa-f]{12}(?![0-9A-Za-z._])"));
    QStringList out;
    for (auto it = re.globalMatch(text); it.hasNext();) out << it.next().captured();
    return out;
}

// Whether position `k` of `text` is within a JSON escape: a backslash at most five before.
bool inEscape(const QString &text, qsizetype k) {
    for (qsizetype j = k; j >= 0 && j >= k - 5; --j)
        if (text.at(j) == u'\\') return true;
    return false;
}

// The positions of `text` inside a tag's markup ("<...>", quotes respected).
QList<bool> insideTags(const QString &text) {
    QList<bool> inside(text.size(), false);
    bool in = false;
    QChar quote;
    for (qsizetype k = 0; k < text.size(); ++k) {
        const QChar c = text.at(k);
        if (in) {
            inside[k] = true;
            if (!quote.isNull()) {
                if (c == quote) quote = QChar();
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u'>') {
                in = false;
            }
        } else if (c == u'<') {
            in = true;
        }
    }
    return inside;
}

// No digit run of six or more that an element named for an IMEI, IMSI, ICCID or phone number
// holds stays in `out` where it was in `in` (placeholders' own form aside).
void checkPrivateElements(const QString &in, const QString &out) {
    static const QRegularExpression start(
        // ASCII letters of either case only, as the redaction's lower-casing of a name finds them.
        QStringLiteral("<(?![?!])([^\\s/>=<\"']*(?:[Ii][Mm][Ee][Ii]|[Ii][Mm][Ss][Ii]|[Ii][Cc][Cc][Ii][Dd]|"
                       "[Mm][Ss][Ii][Ss][Dd][Nn]|[Pp][Hh][Oo][Nn][Ee])[^\\s/>=<\"']*)"));
    static const QRegularExpression run(QStringLiteral("[0-9]{6,}"));
    const QList<bool> inside = insideTags(in);
    for (auto it = start.globalMatch(in); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedStart() > 0 && inside.at(m.capturedStart() - 1)) continue;
        const QString name = m.captured(1);
        const QRegularExpression endTag(QStringLiteral("</") + QRegularExpression::escape(name) + QStringLiteral("\\s*>"));
        // The start tag's end; an element of the form "<Imei/>" holds nothing.
        qsizetype tagEnd = m.capturedEnd();
        while (tagEnd < in.size() && inside.at(tagEnd) &&
               !(in.at(tagEnd) == u'>' && (tagEnd + 1 >= in.size() || !inside.at(tagEnd + 1))))
            ++tagEnd;
        if (tagEnd < in.size() && in.at(tagEnd) == u'>' && in.at(tagEnd - 1) == u'/') continue;
        const QRegularExpressionMatch e = endTag.match(in, m.capturedEnd());
        const qsizetype to = e.hasMatch() ? e.capturedStart() : in.size();
        const QString content = in.mid(m.capturedEnd(), to - m.capturedEnd());
        for (auto r = run.globalMatch(content); r.hasNext();) {
            const QRegularExpressionMatch d = r.next();
            const qsizetype at = m.capturedEnd() + d.capturedStart();
            if (inside.at(at)) continue;   // markup: attributes are the unit tests' part
            FUZZ_CHECK(out.mid(at, d.capturedLength()) != d.captured() || placeholderLike(d.captured()),
                       show(in, out));
        }
    }
}

struct Answer {
    bool header;
    QString path, name, value;
};

struct Result {
    QStringList texts;
    QList<redact::Removal> removals;
    QList<redact::Redactor::Learned> learned;
};

Result redactAll(const QList<Answer> &answers) {
    redact::Redactor r;
    for (const Answer &a : answers) {
        if (a.header) r.learnHeader(a.path, a.name, a.value);
        else r.learnBody(a.value);
    }
    Result out;
    for (const Answer &a : answers)
        out.texts << (a.header ? r.header(a.path, a.name, a.value) : r.body(a.path, a.value));
    if (!answers.isEmpty()) out.texts << r.text(QStringLiteral("/error"), answers.first().value);
    out.removals = r.removals();
    out.learned = r.learned();
    return out;
}

bool identifierKind(redact::Kind k) {
    return k == redact::Kind::SessionId || k == redact::Kind::Token || k == redact::Kind::Cookie;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString all = fuzz::deviceText(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    QList<Answer> answers;
    int n = 0;
    for (const QString &piece : all.split(QChar(0))) {
        Answer a{piece.startsWith(u'@'), QStringLiteral("/p%1").arg(++n), QString(), piece};
        if (a.header) {
            const qsizetype colon = piece.indexOf(u':');
            a.name = piece.mid(1, colon < 0 ? -1 : colon - 1);
            a.value = colon < 0 ? QString() : piece.mid(colon + 1);
        }
        answers << a;
    }

    // Placeholders of the texts themselves (of the sizes of values).
    for (const Answer &a : answers) {
        if (a.value.size() > 256) continue;
        for (const int ordinal : {1, 37, 1000003}) {
            const QString p = redact::placeholder(a.value, ordinal);
            checkShape(a.value, p, false);
            FUZZ_CHECK(redact::placeholder(sameShape(a.value), ordinal) == p, show(a.value, p));
        }
    }

    const Result once = redactAll(answers);
    QList<Answer> inputs = answers;
    inputs << answers.first();   // the text() of the first one
    FUZZ_CHECK(once.texts.size() == inputs.size(), QString());
    QSet<QString> given;
    for (const redact::Redactor::Learned &l : once.learned) given.insert(l.placeholder);
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        const QString &in = inputs.at(i).value, &out = once.texts.at(i);
        FUZZ_CHECK(out.size() == in.size(), show(in, out));
        for (qsizetype k = 0; k < in.size(); ++k) {
            const QChar c = in.at(k), d = out.at(k);
            if (c == d) continue;
            const bool ok = digit(c) ? digit(d)
                : (upper(c) || lower(c)) ? ascii(d)
                : (c.isLetterOrNumber() || c.isSurrogate()) ? d == u'x' || (digit(d) && inEscape(in, k))
                : digit(d) && inEscape(in, k);
            FUZZ_CHECK(ok, show(in, out));
        }
        if (!inputs.at(i).header && i < answers.size()) checkPrivateElements(in, out);   // bodies, not text()
        for (const QString &mac : macs(in)) {
            // The form of a query stands for the address with ":" (one placeholder for both).
            QString address = mac;
            address.replace(QLatin1String("%3A"), QLatin1String(":"), Qt::CaseInsensitive);
            if (!given.contains(address) && !placeholderLike(address)) FUZZ_CHECK(!occursWhole(out, mac), show(mac, out));
        }
    }
    for (const redact::Redactor::Learned &l : once.learned) {
        checkShape(l.original, l.placeholder, identifierKind(l.kind));
        if (!l.swept || given.contains(l.original) || placeholderLike(l.original)) continue;
        for (const QString &out : once.texts) FUZZ_CHECK(!occursWhole(out, l.original), show(l.original, out));
    }

    const Result again = redactAll(answers);
    FUZZ_CHECK(again.texts == once.texts, QString());
    FUZZ_CHECK(again.removals == once.removals, QString());
    return 0;
}
