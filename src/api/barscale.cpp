// The pure rules of the signal bar.
#include "api/barscale.h"
#include "api/text.h"
#include <cmath>

namespace bar {

std::optional<double> numericValue(const QString &val) { return PlainNumber(val); }

// The thresholds are tested from r4 down; NaN reaches none, so it ranks 0, or 4 when inverted.
int rankOf(double v, int r4, int r3, int r2, int r1, bool inverted) {
    int rank = 0;
    if (v >= r4) rank = 4;
    else if (v >= r3) rank = 3;
    else if (v >= r2) rank = 2;
    else if (v >= r1) rank = 1;
    return inverted ? 4 - rank : rank;
}

float fillWidthTwips(double v, int l1, int l2, int frameWidth) {
    const int inner = frameWidth - 15;
    const int span = l2 - l1;
    if (inner <= 0 || span == 0 || !std::isfinite(v)) return 0.0f;
    // The signs cancel on a falling scale: v 25 on 100..0 with inner 200 gives -75 * 200 / -100 =
    // 150.
    const double w = (v - l1) * inner / span;
    if (!(w > 0)) return 0.0f;                       // also catches NaN
    if (w > inner) return static_cast<float>(inner);
    return static_cast<float>(w);
}

} // namespace bar
