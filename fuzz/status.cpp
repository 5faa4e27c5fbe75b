// The status readout, the operator readout and the mobile-data state on any answer: no
// fault, and the texts are pieces of the answer, "N/A", or names from the fixed tables.
// Input: the answer.
#include "api/text.h"
#include "control/commands.h"
#include "fuzz.h"
#include "monitor/format.h"
#include "monitor/readings.h"

using namespace monitor;

namespace {

bool pieceOf(const QString &text, const QString &answer) {
    return text == kNA || (!text.isEmpty() && answer.contains(text));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString answer = fuzz::deviceText(QByteArray(reinterpret_cast<const char *>(data),
                                                       qsizetype(size)));
    const StatusReading s = ReadStatus(answer);
    FUZZ_CHECK(!s.batteryReported || pieceOf(s.batteryText, answer), s.batteryText);
    FUZZ_CHECK(s.batteryReported || s.charging, answer);
    FUZZ_CHECK(!s.batteryPercent || s.batteryReported, answer);
    FUZZ_CHECK(pieceOf(s.dns1, answer) && pieceOf(s.dns2, answer), s.dns1 + u' ' + s.dns2);
    const QString code = TextBetween(answer, QStringLiteral("<CurrentNetworkType>"),
                                     QStringLiteral("</CurrentNetworkType>"));
    FUZZ_CHECK(s.networkTypeName == NetworkTypeName(code), s.networkTypeName);
    FUZZ_CHECK(s.noService == (s.networkTypeName == QLatin1String("No Service")), s.networkTypeName);

    const OperatorReading op = ReadOperator(answer);
    FUZZ_CHECK(op.name.size() <= answer.size() + 4, op.name);
    FUZZ_CHECK(!op.technology || (*op.technology >= 2 && *op.technology <= 4), op.name);

    const std::optional<bool> on = control::DataSwitchState(answer);
    FUZZ_CHECK(!on || answer.contains(QStringLiteral("<dataswitch>%1</dataswitch>").arg(*on ? 1 : 0)),
               answer);
    return 0;
}
