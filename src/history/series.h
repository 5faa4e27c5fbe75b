#pragma once
// What the history window draws, read from the store: four strips of levels over time (RSRP,
// RSRQ, SINR, RSSI; on 3G RSCP and EC/IO in the first two, as the bars show them), each point
// with its minimum, mean and maximum (equal for a raw reading), and the events of the span.
// Per pixel column the points that fall into it become one stroke from the lowest to the
// highest value and one mean, so a frame costs the same for an hour or for thirty days.
#include "history/events.h"
#include "history/store.h"
#include <QtGlobal>
#include <array>
#include <vector>

namespace history {

inline constexpr int kStripCount = 4;

struct Strip {
    std::vector<qint64> t;                 // sorted
    std::vector<float> lo, mean, hi;       // NaN: no value at this point
};

struct SeriesData {
    qint64 fromMs = 0, toMs = 0;           // what was asked for
    bool perMinute = false;                // summaries (else raw readings)
    std::array<Strip, kStripCount> strips;
    std::vector<Event> events;
    bool threeG = false;                   // a point of the span is on 3G (the first strips' names)
    bool empty() const;
};

// Raw readings for spans up to this long, per-minute summaries beyond.
inline constexpr qint64 kRawSpanMs = 6 * 3600 * 1000LL;

// Reads the span [from, to) of `device` (every device when empty).
SeriesData loadSeries(const Store &store, const QString &device, qint64 fromMs, qint64 toMs, bool perMinute);

// One pixel column of a strip.
struct Column {
    float lo = 0, hi = 0, mean = 0;
    int points = 0;                        // 0: nothing in this column
    bool gapBefore = false;                // no point for a while before it: the line breaks
};

// The columns of `strip` over [from, to) drawn `width` pixels wide. A time without points
// longer than `gapMs` breaks the line.
void columnsOf(const Strip &strip, qint64 fromMs, qint64 toMs, int width, qint64 gapMs, std::vector<Column> *out);

} // namespace history
