// Cell-id normalisation and split on any id text and device name: the normalised id is
// "N/A" or a decimal integer, the split is "N/A" or "a/b" with a * divisor + b giving the
// id back, and a plain decimal id on an ordinary device reads as itself (+65536 when negative,
// "N/A" when still negative).
// Input: device name NUL cell id (otherwise the whole input is the id, an ordinary name).
#include "api/text.h"
#include "fuzz.h"
#include "monitor/readouts.h"
#include <QRegularExpression>
#include <limits>

using namespace monitor;

namespace {

void checkSplit(const QString &id, int divisor) {
    const QString s = SplitCellId(id, divisor);
    if (s == kNA) return;
    const qsizetype slash = s.indexOf(u'/');
    FUZZ_CHECK(slash > 0, s);
    bool ok1 = false, ok2 = false;
    const qint64 a = s.left(slash).toLongLong(&ok1), b = s.mid(slash + 1).toLongLong(&ok2);
    bool ok = false;
    const qint64 n = id.toLongLong(&ok);
    FUZZ_CHECK(ok1 && ok2 && ok, s);
    FUZZ_CHECK(n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max(), s);
    FUZZ_CHECK(a * divisor + b == n && b > -divisor && b < divisor, id + u' ' + s);
}

void check(const QString &id, const QString &deviceName) {
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    const QString n = NormaliseCellId(id, api::DeviceModel{deviceName});
    FUZZ_CHECK(n == kNA || integer.match(n).hasMatch(), n);
    if (n != kNA) {
        bool ok = false;
        n.toLongLong(&ok);
        FUZZ_CHECK(ok, n);
    }
    const QString t = id.trimmed();
    bool ok = false;
    const qint64 v = t.toLongLong(&ok, 10);
    if (ok && integer.match(t).hasMatch() && !t.startsWith(u'0') && !deviceName.contains(QLatin1String("TR90")))
        // Still negative after the +65536 rule: out of range, "N/A".
        FUZZ_CHECK(v < -65536 ? n == kNA : n.toLongLong() == (v < 0 ? v + 65536 : v), id + u' ' + n);
    for (int divisor : {256, 65536}) {
        checkSplit(n, divisor);
        checkSplit(id, divisor);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const fuzz::Input in = fuzz::split(data, size, {"Brelin monitor"});
    const QString id = fuzz::deviceText(in.text);
    check(id, fuzz::deviceText(in.params[0]));
    check(id, QStringLiteral("TR90"));
    check(fuzz::rawUtf16(in.text), QString());
    return 0;
}
