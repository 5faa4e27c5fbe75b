// The CSV row on any fields: monitor::CsvLine, and LogFields of a record made of device text.
// Checks: one line ending in CRLF that an RFC 4180 reader splits back into the fields, each
// unchanged or, for a field that is no plain number and starts like a formula (blanks before
// it included), with one "'" in front; no field read back starts like a formula unless it is
// a plain number.
// Input: fields separated by NUL bytes.
#include "api/barscale.h"
#include "fuzz.h"
#include "monitor/csvlog.h"
#include <algorithm>

using namespace monitor;

namespace {

// An RFC 4180 reader for one record (the line without its CRLF); nothing when malformed.
std::optional<QStringList> parse(const QString &line) {
    QStringList out;
    QString field;
    qsizetype i = 0;
    for (;;) {
        field.clear();
        if (i < line.size() && line.at(i) == u'"') {
            ++i;
            for (;;) {
                if (i >= line.size()) return std::nullopt;
                if (line.at(i) == u'"') {
                    if (i + 1 < line.size() && line.at(i + 1) == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line.at(i++);
            }
            if (i < line.size() && line.at(i) != u',') return std::nullopt;
        } else {
            while (i < line.size() && line.at(i) != u',') {
                const QChar c = line.at(i++);
                if (c == u'"' || c == u'\r' || c == u'\n') return std::nullopt;
                field += c;
            }
        }
        out << field;
        if (i >= line.size()) return out;
        ++i;   // the comma
    }
}

// A tab or carriage return first, or, after any blanks and invisible (format) characters, one
// of = + - @ or a character whose compatibility form is one of them (＝ ＋ － ＠ ﹦ ﹢ ﹣ ﹫).
bool formulaStart(const QString &f) {
    if (f.isEmpty()) return false;
    if (f.at(0) == u'\t' || f.at(0) == u'\r') return true;
    const auto first = std::find_if(f.begin(), f.end(),
                                    [](QChar c) { return !c.isSpace() && c.category() != QChar::Other_Format; });
    if (first == f.end()) return false;
    const QString folded = QString(*first).normalized(QString::NormalizationForm_KC);
    return folded == u"=" || folded == u"+" || folded == u"-" || folded == u"@";
}

void check(const QStringList &fields) {
    const QString line = CsvLine(fields);
    FUZZ_CHECK(line.endsWith(QLatin1String("\r\n")), line);
    const std::optional<QStringList> back = parse(line.chopped(2));
    FUZZ_CHECK(back.has_value(), line);
    FUZZ_CHECK(back->size() == std::max<qsizetype>(fields.size(), 1), line);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString &f = fields[i], &b = back->at(i);
        const bool guarded = formulaStart(f) && !bar::numericValue(f);
        FUZZ_CHECK(b == (guarded ? u'\'' + f : f), b);
        FUZZ_CHECK(!formulaStart(b) || bar::numericValue(b), b);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QStringList fields, raw;
    for (const QByteArray &part : bytes.split('\0')) {
        fields << fuzz::deviceText(part);
        raw << fuzz::rawUtf16(part);
    }
    check(fields);
    check(raw);

    // A record of device text: the sixteen columns come back.
    LogRecord r;
    const auto at = [&](int i) { return i < fields.size() ? fields[i] : QString(); };
    r.technology = at(0);
    r.plmn = at(1);
    r.band = at(2);
    r.earfcn = at(3);
    r.pci = at(4);
    r.cellId = at(5);
    r.setLevels(short(at(6).size() % 5), {at(7), at(8), at(9), at(10)});
    r.networkType = at(11);
    bool ok = false;
    const double rate = at(12).toDouble(&ok);
    if (ok) r.dlRate = rate;
    const QStringList logged = LogFields(r);
    FUZZ_CHECK(logged.size() == LogColumns().size(), QString::number(logged.size()));
    check(logged);
    return 0;
}
