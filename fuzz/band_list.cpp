// The band list and the bands in force on any answer: ReadSupportedList, ReadInForce, and the
// boxes they give (ApplySupportedList, ApplyInForce).
// Checks: the bands in force are "N/A" or pieces of the answer; the options enabled are those
// whose codes the access list holds; after applying both answers a ticked box is enabled and a
// disabled box hidden; with a real LTE list an unlisted LTE box is never shown or ticked; a NetworkBand
// box is enabled exactly when the list names its bit.
// Input: net-mode-list answer NUL net-mode answer (otherwise the whole input is both).
#include "api/text.h"
#include "bands/read.h"
#include "fuzz.h"

using namespace bands;

namespace {

void check(const QString &list, const QString &inForceAnswer) {
    const SupportedList supported = ReadSupportedList(list);
    const InForce inForce = ReadInForce(inForceAnswer);
    for (const QString *t : {&inForce.mode, &inForce.networkBand, &inForce.lteBand})
        FUZZ_CHECK(*t == kNA || (!t->isEmpty() && inForceAnswer.contains(*t)), *t);

    Boxes boxes = Boxes::atStart();
    ApplySupportedList(boxes, supported);
    for (int i = 0; i < kBandCount; ++i)
        FUZZ_CHECK(boxes.band[std::size_t(i)].enabled == supported.bands[std::size_t(i)], QString::number(i));
    ApplyInForce(boxes, inForce, supported.lteListUnavailable);
    const auto checkBox = [](const Box &b, const QString &what) {
        FUZZ_CHECK(!b.ticked || b.enabled, what);
        FUZZ_CHECK(b.enabled || !b.visible, what);
    };
    for (int i = 0; i < kBandCount; ++i) checkBox(boxes.band[std::size_t(i)], QStringLiteral("band %1").arg(i));
    for (int i = 0; i < kLteCount; ++i) {
        const Box &b = boxes.lte[std::size_t(i)];
        checkBox(b, QStringLiteral("lte %1").arg(i));
        // A band in force that a real list does not name stays hidden and unticked (it is
        // enabled, as on the device's own pages).
        if (!supported.lteListUnavailable && !supported.lte[std::size_t(i)])
            FUZZ_CHECK(!b.visible && !b.ticked, QStringLiteral("lte %1").arg(i));
    }
    SelectAll(boxes);
    SelectNoLte(boxes);

    // The options follow the access list (every two-digit part of an option's code in it).
    const QString access = TextBetween(list, QStringLiteral("<AccessList>"), QStringLiteral("</AccessList>"));
    FUZZ_CHECK(ModesSupported(access) == supported.modes, access);
    if (inForce.mode != kNA) {
        const int option = OptionForMode(inForce.mode);
        FUZZ_CHECK(option >= -1 && option < kOptionCount, inForce.mode);
        if (option >= 0) FUZZ_CHECK(QString::fromLatin1(modeEntry(option).code) == inForce.mode, inForce.mode);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const fuzz::Input in = fuzz::split(data, size, {QByteArray()});
    const QByteArray list = in.defaulted ? in.text : in.params[0];
    check(fuzz::deviceText(list), fuzz::deviceText(in.text));
    check(fuzz::rawUtf16(list), fuzz::rawUtf16(in.text));
    return 0;
}
