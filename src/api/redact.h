#pragma once
// Redaction of a diagnostics capture: the private data of the device and its owner replaced by
// placeholders of the same shape. Pure: text in, text out.
//
// A placeholder has the original's length and character classes: a digit stays a digit, a
// letter a letter (a hexadecimal one when the original is hexadecimal), every other character
// is kept as it is (":" of a MAC address, "." of an address, "+" of a phone number). An IPv4
// address stays an address whose octets have the originals' widths. The value carries nothing
// of the original: it is the first of its shape, counted up by the order in which the
// originals are found (the first IMEI "000000000000001", the second "000000000000002"), so the
// same capture always gives the same file and one original gives one placeholder everywhere.
// Session ids, tokens and cookie values holding digits become digits only (their pattern of
// letters and digits is as random as they are).
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace redact {

namespace detail {
struct Place;
}

enum class Kind { Imei, Imsi, Iccid, SerialNumber, PhoneNumber, MacAddress, WanAddress, SessionId, Token, Cookie };

struct KindInfo {
    Kind kind;
    const char *name;    // as the file, the help and the window list it
    const char *found;   // where it is found, for the help
};
// Every kind, in the order above.
const QList<KindInfo> &kinds();
QString nameOf(Kind kind);

// What was replaced, and where: one entry a place ("<Imei>", "Set-Cookie SessionID", "text").
struct Removal {
    Kind kind;
    QString path;
    QString where;
    bool operator==(const Removal &o) const { return kind == o.kind && path == o.path && where == o.where; }
};

// The placeholder of the `ordinal`-th (from 1) original of a kind, of the original's shape.
QString placeholder(const QString &original, int ordinal);

// Redacts the answers of one capture. Every answer is first learned (what it holds that is
// private), then redacted: an original found in one answer is replaced in all of them.
class Redactor {
public:
    // A document's body: the elements and attributes whose names say they hold private data
    // (by the rules of kinds(); names compared without letter case) and, in a JSON answer, the
    // members whose keys say so by the same rules. What such an element holds goes whatever
    // its form (text, CDATA, comments, elements and attributes within; an end tag may have
    // blanks before ">"), and so does such a member's value (a string, with escapes too, a
    // number, every string and number of an object or list). An answer the redaction cannot
    // read through where such a value may be (an element that never ends, JSON cut short
    // inside such a member) is replaced whole: every letter and digit of it.
    void learnBody(const QString &body);
    // A header field of an answer: cookies of Set-Cookie, a header named for a token, and the
    // parameters named for private data of a URL in any other field (Location: ...?token=...).
    void learnHeader(const QString &path, const QString &name, const QString &value);

    // The texts with every learned original, and every MAC address, replaced (written with
    // ":", "-" or "%3A" between pairs, "." between groups of four, or as twelve hexadecimal
    // digits holding a letter and a digit).
    QString body(const QString &path, const QString &body);
    QString header(const QString &path, const QString &name, const QString &value);
    // For texts that are neither (an error message): originals and MAC addresses only.
    QString text(const QString &path, const QString &text);

    // What was replaced, in the order found (each place once).
    const QList<Removal> &removals() const { return removals_; }

    // Every original learned or found so far with its placeholder; `swept`: replaced in every
    // text, not only where its element or header names it (long enough, within the bound).
    struct Learned {
        Kind kind;
        QString original, placeholder;
        bool swept;
    };
    QList<Learned> learned() const;

private:
    QString remember(Kind kind, const QString &original);
    // The placeholder of a MAC address in any of its forms, written in that form.
    QString macPlaceholder(const QString &found);
    // Learns (and, with `out`, replaces in it and notes) the value of one place named for
    // private data; false when its value is not of the kind's shape or empty.
    bool place(const QString &given, const detail::Place &place, QString *out, QList<bool> *placed);
    void note(Kind kind, const QString &path, const QString &where);
    // Replaces the originals and MAC addresses in `text` except where they lie within the
    // placeholders already put there (`placed`: one flag a character), so that a placeholder
    // is not taken apart for what it happens to spell.
    QString sweep(const QString &path, const QString &text, const QString &where, QList<bool> placed = {});
    // A Set-Cookie value with its cookie's value replaced ("SessionID=...; path=/"); `placed`
    // (when given) marks where the placeholder went.
    QString cookie(const QString &path, const QString &value, bool learning, QList<bool> *placed = nullptr);

    QHash<QString, QString> placeholders_;   // original -> placeholder
    QHash<QString, Kind> kindOf_;            // original -> its kind
    QList<QString> originals_;               // swept for, longest first (once sorted)
    bool sorted_ = true;
    QSet<QString> noted_;                    // the removals listed, as keys
    QSet<QString> given_;                    // the placeholders handed out
    int count_ = 0;                          // originals so far
    QList<Removal> removals_;
    QString path_;                           // of the text being redacted
};

} // namespace redact
