// The signal step of the full refresh and the two halves of the periodic tick on any signal
// answer, technology code and device name: no fault, only known fields, the full step
// ends on lblBand and lblNei, frequencies are "N/A" or end in "MHz", the split cell id is
// "N/A" or "a/b", and no text grows beyond what the answer can give.
// Input: type NUL device name NUL answer (otherwise the whole input is the answer, type 4).
#include "api/text.h"
#include "fuzz.h"
#include "monitor/readings.h"
#include "monitor/readouts.h"
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

using namespace monitor;

namespace {

void checkTexts(const Readouts &r, const QString &answer) {
    for (const Readout &x : r) {
        FUZZ_CHECK(int(x.field) >= 0 && int(x.field) <= int(Field::SetNA), x.text);
        FUZZ_CHECK(x.text.size() <= 2 * answer.size() + 32, x.text);
        if (x.field == Field::lblDLFreq || x.field == Field::lblULFreq)
            FUZZ_CHECK(x.text == kNA || x.text.endsWith(QLatin1String("MHz")), x.text);
    }
}

void checkCell(const Readouts &r, short type) {
    static const QRegularExpression split(QStringLiteral("^(N/A|-?[0-9]+/-?[0-9]+)$"));
    if (type != 4 && type != 3) return;
    if (const auto ci = lastText(r, Field::lblCI)) FUZZ_CHECK(split.match(*ci).hasMatch(), *ci);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const fuzz::Input in = fuzz::split(data, size, {"4", "Brelin monitor"});
    bool ok = false;
    short type = in.params[0].toShort(&ok);
    if (!ok) type = in.params[0].isEmpty() ? 0 : short(static_cast<signed char>(in.params[0][0]));
    const api::DeviceModel model{fuzz::deviceText(in.params[1])};
    const QString answer = fuzz::deviceText(in.text);

    const SignalReading reading = ReadSignal(answer, type, model);
    // Every level read is a finite number (the derived RSSI included), or no value.
    for (int series = 0; series < 4; ++series)
        if (const auto v = reading.level(series)) FUZZ_CHECK(std::isfinite(*v), QString::number(*v));
    const Readouts full = SignalReadouts(reading);
    checkTexts(full, answer);
    checkCell(full, type);
    FUZZ_CHECK(full.size() >= 8, answer);
    FUZZ_CHECK(full[full.size() - 2].field == Field::lblBand && full.last().field == Field::lblNei,
               answer);

    const Readouts head = TickSignalHead(reading);
    checkTexts(head, answer);
    FUZZ_CHECK(head.size() == 2 && head[0].field == Field::lblPLMN && head[1].field == Field::lblBand,
               answer);
    const Readouts body = TickSignalBody(reading);
    checkTexts(body, answer);
    checkCell(body, type);

    // The icon level from the bars the step wrote, with ranks taken from the input.
    std::array<BarState, 4> bars;
    const Field barFields[4] = {Field::barRSRP, Field::barRSRQ, Field::barRSSI, Field::barSINR};
    for (int i = 0; i < 4; ++i) {
        bars[i].val = lastText(full, barFields[i]).value_or(kNA);
        bars[i].rank = short(size > size_t(i) ? data[i] % 7 - 1 : 0);
    }
    const int level = SignalIconLevelFor(bars, type);
    FUZZ_CHECK(level >= 0 && level <= std::max(6, int(type) - 1), QString::number(level));
    return 0;
}
