// The status readout, the operator readout and the mobile-data state on any answer: no
// fault, and the texts are pieces of the answer, "N/A", or names from the fixed tables.
// Input: the answer.
#include "api/text.h"
#include "control/commands.h"
#include "fuzz.h"
#include "monitor/format.h"
#include "monitor/readouts.h"

using namespace monitor;

namespace {

bool pieceOf(const QString &text, const QString &answer) {
    return text == kNA || (!text.isEmpty() && answer.contains(text));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString answer = fuzz::deviceText(QByteArray(reinterpret_cast<const char *>(data),
                                                       qsizetype(size)));
    const StatusReadout s = StatusFromAnswer(answer);
    FUZZ_CHECK(!s.batteryKnown || pieceOf(s.batteryVal, answer), s.batteryVal);
    FUZZ_CHECK(s.batteryKnown || s.chargeVisible, answer);
    FUZZ_CHECK(pieceOf(s.dns1, answer) && pieceOf(s.dns2, answer), s.dns1 + u' ' + s.dns2);
    const QString code = TextBetween(answer, QStringLiteral("<CurrentNetworkType>"),
                                     QStringLiteral("</CurrentNetworkType>"));
    FUZZ_CHECK(s.networkTypeName == NetworkTypeName(code), s.networkTypeName);
    FUZZ_CHECK(s.noService == (s.networkTypeName == QLatin1String("No Service")), s.networkTypeName);

    const OperatorReadout op = OperatorFromAnswer(answer);
    FUZZ_CHECK(op.name.size() <= answer.size() + 4, op.name);
    FUZZ_CHECK(!op.technology || (op.technology->type >= 2 && op.technology->type <= 4),
               op.technology->text);

    const std::optional<bool> on = control::DataSwitchState(answer);
    FUZZ_CHECK(!on || answer.contains(QStringLiteral("<dataswitch>%1</dataswitch>").arg(*on ? 1 : 0)),
               answer);
    return 0;
}
