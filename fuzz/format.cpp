// Value formatting and channel conversion on any number: the input is read as a text number
// (as the readouts read device text: "1e309", "NaN", "-0", 2^63 ...) and, 8 bytes at a time,
// as raw doubles and 32-bit integers, so every bit pattern reaches the functions.
// Checks: NumberText gives "N/A" or a "."-decimal that reads back to the value (15 digits);
// FormatDuration reads back to its seconds; FormatBytes/FormatBits cut (never round up) and
// carry their unit; FrequencyText ends in "MHz"; a channel is 0 MHz exactly when it is in no
// row of its table, otherwise within the row's range.
// Input: any bytes.
#include "fuzz.h"
#include "monitor/earfcn.h"
#include "monitor/format.h"
#include <QRegularExpression>
#include <cmath>
#include <cstring>

namespace {

void checkNumber(double v) {
    const QString t = NumberText(v);
    if (!std::isfinite(v)) {
        FUZZ_CHECK(t == QLatin1String("N/A"), t);
        return;
    }
    FUZZ_CHECK(!t.contains(u',') && !t.endsWith(QLatin1String(".0")), t);
    bool ok = false;
    const double back = t.toDouble(&ok);
    // Fifteen digits of a value next to the largest double round beyond it: such a text is
    // right but does not read back.
    if (std::fabs(v) > 1.7976931348623e308) return;
    FUZZ_CHECK(ok && std::fabs(back - v) <= 1e-14 * std::fabs(v), t);
}

void checkDuration(qint32 s) {
    static const QRegularExpression form(
        QStringLiteral("^(?:(\\d+)d )?(?:(\\d+):)?(?:(\\d+):)?(\\d+)$"));
    const QString t = FormatDuration(s);
    if (s < 60) {
        FUZZ_CHECK(t == QString::number(s), t);
        return;
    }
    const QRegularExpressionMatch m = form.match(t);
    FUZZ_CHECK(m.hasMatch(), t);
    // Right to left: seconds, minutes, hours, days.
    static const QRegularExpression separator(QStringLiteral("d |:"));
    const QStringList parts = t.split(separator);
    const qint64 weights[] = {1, 60, 3600, 86400};
    qint64 total = 0;
    for (int i = 0; i < parts.size(); ++i) total += parts[parts.size() - 1 - i].toLongLong() * weights[i];
    FUZZ_CHECK(total == s && parts.size() <= 4, t);
}

void checkScaled(const QString &t, double v, const char *const units[5]) {
    if (!std::isfinite(v)) {
        FUZZ_CHECK(t.isEmpty(), t);
        return;
    }
    int step = -1;
    for (int i = 0; i < 5; ++i)
        if (t.endsWith(QLatin1String(units[i]))) step = i;
    FUZZ_CHECK(step >= 0, t);
    bool ok = false;
    const double shown = t.chopped(2).toDouble(&ok);
    if (std::fabs(v) > 1.7976931348623e308) return;   // see checkNumber
    FUZZ_CHECK(ok, t);
    if (step == 0) {
        FUZZ_CHECK(v < 1024 && std::fabs(shown - v) <= 1e-14 * std::fabs(v), t);
        return;
    }
    const double exact = v / std::ldexp(1.0, 10 * step);
    FUZZ_CHECK(exact >= 1 && (step == 4 || exact < 1024), t);   // every value from 2^40 on in TB
    // Cut, never rounded up (beyond the 15 digits NumberText writes).
    FUZZ_CHECK(shown <= exact * (1 + 1e-12) && shown > exact - 0.01 - 1e-9 - 1e-14 * exact, t);
}

void checkFrequency(double mhz) {
    const QString t = FrequencyText(mhz);
    FUZZ_CHECK(std::isfinite(mhz) ? t.endsWith(QLatin1String("MHz")) &&
                                        (t.contains(u'.') || t.contains(u'e'))
                                  : t == QLatin1String("N/A"),
               t);
}

void checkChannel(qint32 n, double mhz, const EarfcnTable &table) {
    const EarfcnRow *row = nullptr;
    for (const EarfcnRow &r : table)
        if (n >= r.first && n <= r.last) row = &r;
    if (!row) {
        FUZZ_CHECK(mhz == 0, QString::number(n));
        return;
    }
    const double lo = row->fLow + double(row->first - row->nOffs) / 10;
    const double hi = row->fLow + double(row->last - row->nOffs) / 10;
    FUZZ_CHECK(mhz >= lo - 1e-9 && mhz <= hi + 1e-9, QString::number(n));
    checkFrequency(mhz);
}

void checkDouble(double v) {
    static const char *const bytes[5] = {" B", "KB", "MB", "GB", "TB"};
    static const char *const bits[5] = {" b", "Kb", "Mb", "Gb", "Tb"};
    checkNumber(v);
    checkScaled(FormatBytes(v), v, bytes);
    checkScaled(FormatBits(v), v * 8, bits);
    checkFrequency(v);
}

void checkInt(qint32 n) {
    checkDuration(n);
    checkChannel(n, EarfcnToDownlinkMHz(n), downlinkRows());
    checkChannel(n, EarfcnToUplinkMHz(n), uplinkRows());
    checkDouble(double(n));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = fuzz::deviceText(bytes);
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (ok) checkDouble(v);
    const qint32 n = text.toInt(&ok);
    if (ok) checkInt(n);
    NetworkTypeName(text);
    for (size_t at = 0; at + 8 <= size && at < 64; at += 8) {
        double d;
        std::memcpy(&d, data + at, 8);
        checkDouble(d);
        qint32 i;
        std::memcpy(&i, data + at, 4);
        checkInt(i);
    }
    return 0;
}
