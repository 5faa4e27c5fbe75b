#pragma once
// The pure rules of the signal bar: shared by the widget's drawing and the tests.
#include <QString>
#include <optional>

namespace bar {

// The value of a bar text, when it is a plain decimal number (surrounding blanks allowed).
std::optional<double> numericValue(const QString &val);

// Quality class 0 (worst) .. 4 (best) of v against the thresholds R4..R1 (first reached wins);
// with `inverted` (high values are bad) the classes run the other way.
int rankOf(double v, int r4, int r3, int r2, int r1, bool inverted);

// Fill width in twips for v on the scale L1..L2 inside a frame `frameWidth` twips wide,
// clamped to 0 .. frameWidth - 15; 0 when the scale or the frame is degenerate.
float fillWidthTwips(double v, int l1, int l2, int frameWidth);

} // namespace bar
