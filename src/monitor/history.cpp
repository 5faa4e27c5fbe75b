/*
 * Keeps recent signal samples in a ring buffer, together with a queue of marks for the moves
 * between cells. Each add fixes the sample's time, compares its cell with the last known one,
 * stores it and then drops what is too old; marks leave along with the samples they belong to.
 * Times therefore never decrease from oldest to newest, which both the dropping and the binary
 * search depend on.
 */
#include "monitor/history.h"
#include "api/text.h"
#include <QCoreApplication>
#include <QStringList>
#include <algorithm>

namespace monitor {

namespace {

bool known(const QString &field) { return !field.isEmpty() && field != kNA; }

// Cuts device text before it is compared or stored, so both sides of a comparison have the same
// limit.
QString kept(const QString &field) { return field.left(kMaxCellFieldChars); }

QString shown(const QString &field) { return known(field) ? field : kNA; }

} // namespace

QString TechnologyName(short technology) {
    switch (technology) {
    case 4: return QStringLiteral("4G");
    case 3: return QStringLiteral("3G");
    case 2: return QStringLiteral("2G");
    case 0: return QCoreApplication::translate("messages", "无服务");
    default: return QString::number(technology);
    }
}

QString CellChangeText(const CellChange &c) {
    QStringList parts;
    const auto arrow = QStringLiteral("→");
    if (c.from.technology != c.to.technology)
        parts << TechnologyName(c.from.technology) + arrow + TechnologyName(c.to.technology);
    if (c.from.pci != c.to.pci)
        parts << QStringLiteral("PCI ") + shown(c.from.pci) + arrow + shown(c.to.pci);
    if (c.from.band != c.to.band) parts << shown(c.from.band) + arrow + shown(c.to.band);
    return parts.join(QStringLiteral("  "));
}

// Both limits are at least 1: a capacity of 0 would leave an empty ring and a modulo by zero in
// add.
SignalHistory::SignalHistory(qint64 windowMs, int capacity)
    : windowMs_(std::max<qint64>(1, windowMs)), capacity_(std::max(1, capacity)) {}

void SignalHistory::clear() {
    ring_.clear();
    start_ = count_ = 0;
    changes_.clear();
    cell_ = {};
    haveCell_ = false;
}

bool SignalHistory::add(SignalSample sample, const CellIdentity &cell) {
    // A clock set back from 1000 to 900 stores 1000, which keeps the times in order.
    if (count_ > 0) sample.msecs = std::max(sample.msecs, newest().msecs);

    // The cell: unknown fields keep the last known value; a new technology starts afresh.
    CellIdentity seen{cell.technology, kept(cell.pci), kept(cell.band)};
    bool changed = false;
    if (!haveCell_) {
        // The first sample has no cell to move from, so it sets the cell without a mark.
        haveCell_ = true;
    } else if (seen.technology == cell_.technology) {
        if (!known(seen.pci)) seen.pci = cell_.pci;
        if (!known(seen.band)) seen.band = cell_.band;
        changed = seen != cell_;
    } else {
        // Unknown fields stay unknown here, as the PCI and band of the old technology say nothing
        // about the new cell.
        changed = true;
    }
    if (changed) changes_.push_back({sample.msecs, cell_, seen});
    cell_ = seen;

    if (ring_.empty()) ring_.resize(size_t(capacity_));   // allocated once, at the first sample
    // Makes room before writing: with capacity 3, start 0 and count 3, start becomes 1 and count
    // 2, so the new sample goes to slot (1 + 2) % 3 = 0, the one just freed.
    if (count_ == ring_.size()) dropOldest();
    ring_[(start_ + count_) % ring_.size()] = sample;
    ++count_;
    // The new sample itself always survives, because the window is at least 1 ms.
    dropOlderThan(sample.msecs - windowMs_);
    return changed;
}

void SignalHistory::dropOldest() {
    // The sample stays in its slot until it is overwritten; only start_ and count_ say what is
    // held.
    start_ = (start_ + 1) % ring_.size();
    --count_;
    // A mark goes with the sample it was made on.
    while (!changes_.empty() && (count_ == 0 || changes_.front().msecs < at(0).msecs))
        changes_.pop_front();
}

void SignalHistory::dropOlderThan(qint64 msecs) {
    while (count_ > 0 && at(0).msecs < msecs) dropOldest();
}

// Halves the range [lo, hi), where samples before lo are earlier than msecs and those from hi on
// are not. Times 10, 20, 20, 30 with msecs 20 give index 1, the first of the equal ones.
int SignalHistory::lowerBound(qint64 msecs) const {
    int lo = 0, hi = size();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (at(mid).msecs < msecs) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

} // namespace monitor
