#pragma once
// The signal history: the last half hour of the four level readouts, with the moves between
// cells marked on the time axis. A ring buffer of fixed capacity, so memory stays bounded
// however long automatic refresh runs; samples older than the window are dropped too.
#include <QString>
#include <QtGlobal>
#include <array>
#include <cmath>
#include <deque>
#include <limits>
#include <vector>

namespace monitor {

// The four series, in the order of the bars on the window: on 3G the first two hold RSCP and
// EC/IO (barRSRP and barRSRQ show them there).
enum class Series { Rsrp, Rsrq, Sinr, Rssi };
inline constexpr int kSeriesCount = 4;

inline constexpr qint64 kHistoryWindowMs = 30 * 60 * 1000;
// Ten samples a second (a tick every 100 ms) for the whole window, and room for the full
// refreshes between them.
inline constexpr int kHistoryCapacity = 20000;
// Longest text of a cell field kept in a mark; device text is never trusted for size.
inline constexpr int kMaxCellFieldChars = 32;

// The bar class of a value: 0 (worst) .. 4 (best), kNoClass without a value.
inline constexpr qint8 kNoClass = 6;

struct SignalSample {
    qint64 msecs = 0;                       // wall clock, ms since the epoch
    short technology = 0;                   // CurrentType when it was taken
    std::array<float, kSeriesCount> values{ // NaN: no value
        std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN(),
        std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()};
    std::array<qint8, kSeriesCount> classes{kNoClass, kNoClass, kNoClass, kNoClass};

    bool hasValue(int series) const { return !std::isnan(values[size_t(series)]); }
};

// What identifies the serving cell for the marks: the technology, the physical cell code
// (PCI; the scrambling code on 3G) and the band, as the window shows them.
struct CellIdentity {
    short technology = 0;
    QString pci, band;                      // "N/A" (or empty): not known in this sample
    bool operator==(const CellIdentity &o) const {
        return technology == o.technology && pci == o.pci && band == o.band;
    }
    bool operator!=(const CellIdentity &o) const { return !(*this == o); }
};

struct CellChange {
    qint64 msecs = 0;                       // the time of the first sample in the new cell
    CellIdentity from, to;
};

// "PCI 337→120", "B3→B1", "4G→3G", joined by two spaces when several changed.
QString CellChangeText(const CellChange &change);
// "4G", "3G", "2G"; "无服务" (no service) for 0; the number for any other code.
QString TechnologyName(short technology);

class SignalHistory {
public:
    explicit SignalHistory(qint64 windowMs = kHistoryWindowMs, int capacity = kHistoryCapacity);

    // Adds a sample taken in `cell`. A time earlier than the newest sample's (the clock was set
    // back) counts as the newest time. Drops what falls out of the window or the capacity.
    // Returns true when the sample marks a cell change.
    //
    // A change is a new technology, or a PCI or band that is known and differs from the last
    // known one; a field that is not known ("N/A", empty: a device error, a tick that does not
    // read it) keeps the last known value, so an unanswered tick draws no mark.
    bool add(SignalSample sample, const CellIdentity &cell);
    void clear();

    int size() const { return int(count_); }
    int capacity() const { return capacity_; }
    qint64 windowMs() const { return windowMs_; }
    bool empty() const { return count_ == 0; }
    // Sample i, 0 the oldest.
    const SignalSample &at(int i) const { return ring_[(start_ + size_t(i)) % ring_.size()]; }
    const SignalSample &newest() const { return at(size() - 1); }
    // The first sample at or after `msecs` (size() when none).
    int lowerBound(qint64 msecs) const;

    // The cell changes of the samples held, oldest first.
    const std::deque<CellChange> &changes() const { return changes_; }
    // The cell of the newest sample, with unknown fields filled from earlier ones.
    const CellIdentity &currentCell() const { return cell_; }

private:
    void dropOlderThan(qint64 msecs);
    void dropOldest();

    qint64 windowMs_;
    int capacity_;
    std::vector<SignalSample> ring_;        // capacity_ samples from the first add on
    size_t start_ = 0, count_ = 0;
    std::deque<CellChange> changes_;
    CellIdentity cell_;
    bool haveCell_ = false;
};

} // namespace monitor
