/*
 * Turns stored readings and minute summaries into what a strip chart draws. loadSeries takes the
 * rows of a span and pushes their levels as points into four strips; columnsOf then folds one
 * strip's points into one stroke per pixel column. The vectors of a strip are filled together and
 * in time order, which columnsOf relies on for its binary search.
 */
#include "history/series.h"
#include <algorithm>
#include <cmath>
#include <limits>

namespace history {
namespace {

constexpr float kNone = std::numeric_limits<float>::quiet_NaN();

float value(const std::optional<double> &v) { return v ? float(*v) : kNone; }

// The strip values of a technology: on 3G the first two strips show RSCP and EC/IO.
std::array<int, kStripCount> levelsFor(const std::optional<int> &technology) {
    if (technology && *technology == 3) return {Rscp, Ecio, Sinr, Rssi};
    return {Rsrp, Rsrq, Sinr, Rssi};
}

} // namespace

bool SeriesData::empty() const {
    for (const Strip &s : strips)
        if (!s.t.empty()) return false;
    return true;
}

SeriesData loadSeries(const Store &store, const QString &device, qint64 fromMs, qint64 toMs, bool perMinute) {
    SeriesData d;
    d.fromMs = fromMs;
    d.toMs = toMs;
    d.perMinute = perMinute;
    // Adds a point unless it has neither mean nor minimum. A missing bound falls back to the mean,
    // a missing mean to the middle of lo and hi, so -100 and -90 give -95.
    auto push = [&](qint64 t, int strip, float lo, float mean, float hi) {
        if (std::isnan(mean) && std::isnan(lo)) return;
        Strip &s = d.strips[size_t(strip)];
        s.t.push_back(t);
        s.lo.push_back(std::isnan(lo) ? mean : lo);
        s.mean.push_back(std::isnan(mean) ? (lo + hi) / 2 : mean);
        s.hi.push_back(std::isnan(hi) ? mean : hi);
    };
    qint64 rawFrom = fromMs;
    if (perMinute) {
        // Starts a minute early, since a summary that began before fromMs can still reach into the
        // span; columnsOf leaves out its point if that lies too early.
        for (const MinuteRow &m : store.minutes(device, fromMs - 60000, toMs)) {
            if (m.technology == 3) d.threeG = true;
            const auto levels = levelsFor(m.technology);
            for (int i = 0; i < kStripCount; ++i) {
                const size_t l = size_t(levels[size_t(i)]);
                // A summary stands for its whole minute, so its point sits in the middle, 30
                // seconds in.
                push(m.utcMs + 30000, i, value(m.min[l]), value(m.mean[l]), value(m.max[l]));
            }
            rawFrom = std::max(rawFrom, m.utcMs + 60000);
        }
    }
    // The raw readings: all of them, or those after the newest summary (the minute running, or
    // one a killed program had no time to summarise).
    if (!perMinute || rawFrom < toMs) {
        store.forEachReading(device, rawFrom, toMs, [&](const Reading &r) {
            if (r.technology == 3) d.threeG = true;
            const auto levels = levelsFor(r.technology);
            for (int i = 0; i < kStripCount; ++i) {
                const float v = value(r.levels[size_t(levels[size_t(i)])]);
                push(r.utcMs, i, v, v, v);
            }
            return true;
        });
    }
    d.events = store.events(device, fromMs, toMs);
    return d;
}

void columnsOf(const Strip &s, qint64 fromMs, qint64 toMs, int width, qint64 gapMs, std::vector<Column> *out) {
    out->assign(size_t(std::max(0, width)), Column());
    if (width <= 0 || toMs <= fromMs || s.t.empty()) return;
    const double perPixel = double(toMs - fromMs) / width;
    auto first = std::lower_bound(s.t.begin(), s.t.end(), fromMs);
    const size_t begin = size_t(first - s.t.begin());
    // The last point before the span, kept so that a gap across the left edge is measured from it;
    // the lowest qint64 means there is none.
    qint64 previous = begin > 0 ? s.t[begin - 1] : std::numeric_limits<qint64>::min();
    std::vector<double> sums(size_t(width), 0.0);
    for (size_t i = begin; i < s.t.size() && s.t[i] < toMs; ++i) {
        // An hour over 600 pixels is 6000 ms a pixel, so a point 9000 ms in falls into column 1.
        const int x = std::clamp(int((s.t[i] - fromMs) / perPixel), 0, width - 1);
        Column &c = (*out)[size_t(x)];
        const float lo = s.lo[i], hi = s.hi[i], mean = s.mean[i];
        if (c.points == 0) {
            c.lo = lo;
            c.hi = hi;
            c.gapBefore = previous == std::numeric_limits<qint64>::min() || s.t[i] - previous > gapMs;
        } else {
            c.lo = std::min(c.lo, lo);
            c.hi = std::max(c.hi, hi);
        }
        sums[size_t(x)] += mean;
        ++c.points;
        previous = s.t[i];
    }
    for (int x = 0; x < width; ++x)
        if (Column &c = (*out)[size_t(x)]; c.points) c.mean = float(sums[size_t(x)] / c.points);
}

} // namespace history
