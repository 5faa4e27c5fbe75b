// The band masks on any text: HexToBinary, BinaryToHex, the boxes from a mask (MaskPositions)
// and the mask from boxes (MaskFromBoxes).
// Checks: HexToBinary gives binary digits without a leading zero, and BinaryToHex of it gives
// back the text's hex digits (upper case, leading zeros dropped); HexToBinary(BinaryToHex(b))
// gives back a binary text b without its leading zeros; MaskPositions is the reversed
// HexToBinary cut to its limit; boxes ticked from a mask give that mask back.
// Input: limit NUL text (otherwise the whole input is the text, limit 64).
#include "bands/catalogue.h"
#include "fuzz.h"
#include <algorithm>

using namespace bands;

namespace {

bool isBinary(const QString &t) {
    return std::all_of(t.begin(), t.end(), [](QChar c) { return c == u'0' || c == u'1'; });
}

// The hex digits of a text as HexToBinary reads them (after upper-casing), leading zeros dropped.
QString hexDigits(const QString &text) {
    QString out;
    for (QChar c : text.toUpper())
        if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')) out += c;
    qsizetype n = 0;
    while (n < out.size() && out.at(n) == u'0') ++n;
    return out.mid(n);
}

QString reversed(QString t) {
    std::reverse(t.begin(), t.end());
    return t;
}

void checkText(const QString &text, int limit) {
    const QString bits = HexToBinary(text);
    FUZZ_CHECK(isBinary(bits) && !bits.startsWith(u'0'), bits);
    const QString digits = hexDigits(text);
    FUZZ_CHECK(bits.size() <= 4 * digits.size(), text);
    FUZZ_CHECK(BinaryToHex(bits) == digits, text);

    const QString positions = MaskPositions(text, limit);
    FUZZ_CHECK(positions == reversed(bits).left(std::max(limit, 0)), text);

    // Read as binary digits: back through hex to themselves.
    if (isBinary(text)) {
        const QString hex = BinaryToHex(text);
        qsizetype n = 0;
        while (n < text.size() && text.at(n) == u'0') ++n;
        FUZZ_CHECK(HexToBinary(hex) == text.mid(n), text);
    }
    BinaryToHex(text);   // any text: no fault
}

// The boxes ticked by the low bits of the input give a mask that reads back to them.
template <std::size_t N> void checkBoxes(const QByteArray &bytes) {
    std::array<Box, N> boxes{};
    for (std::size_t i = 0; i < N; ++i)
        boxes[i].ticked = i / 8 < std::size_t(bytes.size()) && (uchar(bytes[qsizetype(i / 8)]) >> (i % 8)) & 1;
    const QString mask = MaskFromBoxes(boxes);
    FUZZ_CHECK(!mask.startsWith(u'0'), mask);
    const QString back = MaskPositions(mask, int(N));
    for (std::size_t i = 0; i < N; ++i)
        FUZZ_CHECK(boxes[i].ticked == (qsizetype(i) < back.size() && back.at(qsizetype(i)) == u'1'), mask);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const fuzz::Input in = fuzz::split(data, size, {"64"});
    bool ok = false;
    int limit = in.params[0].toInt(&ok);
    if (!ok) limit = 64;
    limit = std::clamp(limit, -1, 4096);
    checkText(fuzz::deviceText(in.text), limit);
    checkText(fuzz::rawUtf16(in.text), limit);
    checkBoxes<kBandCount>(in.text);
    checkBoxes<kLteCount>(in.text);
    return 0;
}
