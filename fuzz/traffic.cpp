// The traffic readouts on any traffic answer and any rate unit tag: always the eight
// readouts in their order, each "N/A" or a number with its unit (from 2^40 bytes on in
// TB, with an exponent when huge), a time "N/A" or digits with ":" and "d ".
// Input: rateTag NUL answer (otherwise the whole input is the answer, tag "0").
#include "api/text.h"
#include "fuzz.h"
#include "monitor/readings.h"
#include "monitor/readouts.h"
#include <QRegularExpression>

using namespace monitor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const QRegularExpression volume(
        QStringLiteral("^(N/A|-?[0-9][0-9.e+-]* B|[0-9][0-9.]*[KMG]B|[0-9][0-9.e+]*TB|)$"));
    static const QRegularExpression rate(
        QStringLiteral("^(N/A|-?[0-9][0-9.e+-]* (B/s|bps)|[0-9][0-9.]*[KMG](B/s|bps)|[0-9][0-9.e+]*T(B/s|bps)|(/s|ps))$"));
    static const QRegularExpression duration(
        QStringLiteral("^(N/A|-?[0-9]+|[0-9]+:-?[0-9]+(:-?[0-9]+)?|-?[0-9]+d -?[0-9]+:-?[0-9]+:-?[0-9]+)$"));
    const Field order[] = {Field::lblTotalUL, Field::lblTotalDL, Field::lblCurrentUL,
                           Field::lblCurrentDL, Field::lblDLRate, Field::lblULRate,
                           Field::lblTotalTime, Field::lblCurrentTime};

    const fuzz::Input in = fuzz::split(data, size, {"0"});
    const QString answer = fuzz::deviceText(in.text);
    for (const QString &tag : {fuzz::deviceText(in.params[0]), QStringLiteral("0"), QStringLiteral("1")}) {
        const Readouts r = TrafficReadouts(ReadTraffic(answer), tag);
        FUZZ_CHECK(r.size() == 8, answer);
        for (int i = 0; i < 8; ++i) {
            FUZZ_CHECK(r[i].field == order[i], r[i].text);
            const QRegularExpression &form = i < 4 ? volume : i < 6 ? rate : duration;
            FUZZ_CHECK(form.match(r[i].text).hasMatch(),
                       QStringLiteral("%1 = [%2]").arg(QLatin1String(fieldName(r[i].field)), r[i].text));
        }
    }
    return 0;
}
