/*
 * Draws four stacked signal charts over one shared time axis, and a window with a span selector
 * and a line naming the current cell. The plot keeps no samples of its own: each paint reads the
 * history through a reference, derives the time axis from it, then works strip by strip through
 * value range, bands, grid, strokes and labels, with time labels and cell changes last. Setters
 * store their value and request a repaint. The window turns a chosen span into a call on the plot,
 * and its refresh must be called after the history changes, since nothing here watches it.
 */
#include "monitor/historyplot.h"
#include "widgets/bar.h"
#include "widgets/look.h"
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <vector>

namespace monitor {

namespace {

// Samples further apart than this are not joined by a line (a pause of automatic refresh).
constexpr qint64 kGapMs = 10 * 1000;
// The time axis never shows less than this, so the first samples are not stretched wide.
constexpr qint64 kMinAxisMs = 60 * 1000;
// The least value range of each strip (RSRP, RSRQ, SINR, RSSI), so noise stays small.
constexpr double kMinRange[kSeriesCount] = {10, 4, 6, 10};

// The margins around the strips hold text: value labels on the left, cell-change texts in the
// header, time labels at the bottom. kGap separates neighbouring strips, so four strips need three
// gaps.
constexpr int kLeft = 58, kRight = 14, kHeader = 20, kBottom = 24, kGap = 8;
const QColor kMarkColour(70, 70, 170);
const QColor kGridColour(220, 220, 220);
const QColor kFrameColour(150, 150, 150);
const QColor kNoClassColour(120, 120, 120);

QColor strokeColour(int cls) { return cls >= 0 && cls <= 4 ? Bar::classColour(cls) : kNoClassColour; }
// Classes outside 0 to 4 share slot 5. Passing 5 back to strokeColour gives the no-class colour,
// so the six slots can be drawn in one loop.
int strokeIndex(qint8 cls) { return cls >= 0 && cls <= 4 ? cls : 5; }

// A step of 1, 2 or 5 times a power of ten giving about `wanted` intervals over `range`.
double niceStep(double range, int wanted) {
    // For a range of 10 and 3 intervals, raw is 3.33 and magnitude 1, so 1 and 2 are too small and
    // the step is 5. The range must be above zero because of the logarithm; the strip's least
    // range sees to that.
    const double raw = range / std::max(1, wanted);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * magnitude >= raw) return m * magnitude;
    // Reached only if rounding in log10 or pow leaves ten times the magnitude just under raw.
    return 10 * magnitude;
}

// Picks the smallest step that puts grid lines at least 80 pixels apart, so time labels do not
// collide. With 828 pixels for 30 minutes, two minutes cover only 55 pixels and five minutes cover
// 138, so the step is five minutes. If none is wide enough, the largest is used.
qint64 timeStep(double pxPerMs) {
    static const qint64 steps[] = {5000, 10000, 15000, 30000, 60000, 120000, 300000,
                                   600000, 900000, 1800000};
    for (qint64 s : steps)
        if (s * pxPerMs >= 80) return s;
    return steps[std::size(steps) - 1];
}

QString valueText(double v) { return QString::number(v, 'g', 6); }

} // namespace

HistoryPlot::HistoryPlot(const SignalHistory &history, QWidget *parent)
    : QWidget(parent), history_(history) {
    setObjectName(QStringLiteral("picHistory"));
    // Qt does not clear the background for an opaque widget, so paintEvent has to fill the whole
    // rectangle itself, even when it then returns early.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(tr("信号历史图"));
    const char *titles[kSeriesCount] = {"RSRP", "RSRQ", "SINR", "RSSI"};
    const char *units[kSeriesCount] = {"dBm", "dB", "dB", "dBm"};
    for (int i = 0; i < kSeriesCount; ++i)
        looks_[size_t(i)] = {QLatin1String(titles[i]), QLatin1String(units[i]), {}, false};
}

void HistoryPlot::setSpanMs(qint64 ms) {
    // std::clamp needs its lower bound not to exceed the upper, so the history's window must be at
    // least kMinAxisMs long.
    spanMs_ = std::clamp<qint64>(ms, kMinAxisMs, history_.windowMs());
    update();
}

void HistoryPlot::setLooks(const std::array<SeriesLook, kSeriesCount> &looks) {
    looks_ = looks;
    update();
}

void HistoryPlot::paintEvent(QPaintEvent *) {
    // Cleared before the size check, so a paint that returns early reports zeros and not the
    // figures of an earlier one.
    drawn_ = {};
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    p.setFont(font());
    const QFontMetrics fm(font());

    const QRect area(kLeft, kHeader, width() - kLeft - kRight, height() - kHeader - kBottom);
    // At the least height of 80, three gaps take 24 and each strip still gets 14 pixels, so the
    // divisions and scales below stay valid.
    if (area.width() < 20 || area.height() < 4 * 20) return;

    // The time axis ends at the newest sample and shows the span chosen, or less while the
    // history is shorter (never less than a minute).
    const qint64 to = history_.empty() ? QDateTime::currentMSecsSinceEpoch()
                                       : history_.newest().msecs;
    const qint64 held = history_.empty() ? 0 : to - history_.at(0).msecs;
    // With 20 seconds held the axis spans 60 seconds and the samples fill its right third; with 12
    // minutes held and a 5 minute span it covers the last 5 minutes.
    const qint64 from = to - std::min(spanMs_, std::max(kMinAxisMs, held));
    const double pxPerMs = double(area.width()) / double(to - from);
    const auto xOf = [&](qint64 t) { return area.left() + (t - from) * pxPerMs; };
    drawn_.fromMs = from;
    drawn_.toMs = to;
    const int first = history_.lowerBound(from), count = history_.size();
    drawn_.samples = count - first;

    const int stripHeight = (area.height() - 3 * kGap) / kSeriesCount;
    const qint64 tStep = timeStep(pxPerMs);

    for (int s = 0; s < kSeriesCount; ++s) {
        const SeriesLook &look = looks_[size_t(s)];
        const QRect strip(area.left(), area.top() + s * (stripHeight + kGap), area.width(),
                          stripHeight);

        // The value range of what is shown, padded, at least the strip's least range.
        double lo = std::numeric_limits<double>::infinity(), hi = -lo;
        for (int i = first; i < count; ++i) {
            const SignalSample &sample = history_.at(i);
            if (!sample.hasValue(s)) continue;
            lo = std::min(lo, double(sample.values[size_t(s)]));
            hi = std::max(hi, double(sample.values[size_t(s)]));
        }
        // The limits start at plus and minus infinity, so lo stays above hi exactly when no sample
        // in view has a value for this strip.
        const bool any = lo <= hi;
        // The grid step is computed even without data, so the range has to be finite.
        if (!any) lo = hi = 0;
        // Values from -100 to -80 give 20 * 1.15 = 23, so the strip shows -101.5 to -78.5. A flat
        // RSRP of -90 gets the least range of 10, from -95 to -85. As the range is never zero, yOf
        // can divide by it.
        const double wanted = std::max(kMinRange[s], (hi - lo) * 1.15);
        const double mid = (lo + hi) / 2;
        lo = mid - wanted / 2;
        hi = mid + wanted / 2;
        const auto yOf = [&](double v) {
            // QRect::bottom() is the last pixel row inside the rectangle, so height - 1 maps lo to
            // the bottom row and hi to the top row.
            return strip.bottom() - (v - lo) * (strip.height() - 1) / (hi - lo);
        };

        p.setClipRect(strip);
        // The bar's classes as tinted bands: best above R4 down to worst below R1.
        if (look.hasThresholds && any) {
            // Walks down from hi. For a view of -78.5 to -101.5 and thresholds -80, -90, -100,
            // -110, classes 4, 3 and 2 end at the first three; class 1 is cut off at -101.5, and
            // class 0 falls below the view and is skipped.
            double upper = hi;
            for (int k = 0; k <= 4; ++k) {
                const double lower = k < 4 ? double(look.thresholds[size_t(k)]) : lo;
                if (upper > lo && lower < upper) {
                    QColor tint = strokeColour(4 - k);
                    tint.setAlpha(34);
                    const double top = yOf(upper), bottom = yOf(std::max(lower, lo));
                    p.fillRect(QRectF(strip.left(), top, strip.width(), bottom - top), tint);
                }
                // A threshold above the view leaves upper at hi, so the next class down starts at
                // the top edge.
                upper = std::min(upper, lower);
            }
        }
        // Grid: values and times.
        p.setPen(kGridColour);
        const double vStep = niceStep(hi - lo, std::max(2, strip.height() / 30));
        if (any)
            for (double v = std::ceil(lo / vStep) * vStep; v <= hi; v += vStep)
                p.drawLine(QPointF(strip.left(), yOf(v)), QPointF(strip.right(), yOf(v)));
        // Times are whole multiples of the step since the epoch, so grid lines stay on the same
        // clock times while the axis slides. The first lies strictly after the left edge.
        for (qint64 t = (from / tStep + 1) * tStep; t < to; t += tStep)
            p.drawLine(QPointF(xOf(t), strip.top()), QPointF(xOf(t), strip.bottom()));

        // The values: one stroke per colour class and pixel column, lines between columns.
        std::array<std::vector<QLineF>, 6> lines;
        // Collects the vertical extent of each class within one pixel column; an x of -1 means no
        // column is open.
        struct Column {
            int x = -1;
            std::array<double, 6> top{}, bottom{};
            std::array<bool, 6> has{};
        } col;
        const auto flush = [&] {
            for (size_t c = 0; c < 6; ++c) {
                if (!col.has[c]) continue;
                double a = col.top[c], b = col.bottom[c];
                // A column with a single value has no height, so it is widened to stay visible.
                if (b - a < 1) a -= 0.5, b += 0.5;
                lines[c].push_back(QLineF(col.x + 0.5, a, col.x + 0.5, b));
            }
            col = Column{};
        };
        bool havePrev = false;
        QPointF prev;
        qint64 prevT = 0;
        int prevClass = -1;
        for (int i = first; i < count; ++i) {
            const SignalSample &sample = history_.at(i);
            if (!sample.hasValue(s)) {
                // A sample without this value breaks the line, so neighbours on either side are
                // not joined across it.
                havePrev = false;
                continue;
            }
            const int x = int(std::floor(xOf(sample.msecs)));
            const double y = yOf(sample.values[size_t(s)]);
            const int c = strokeIndex(sample.classes[size_t(s)]);
            // Columns are closed as x changes, which relies on samples coming in time order.
            if (col.x != x) {
                if (col.x >= 0) flush();
                col.x = x;
            }
            const QPointF here(x + 0.5, y);
            // Within one column and class the vertical stroke already covers both points. A class
            // change inside a column still needs a joining line, drawn in the newer sample's
            // colour.
            if (havePrev && sample.msecs - prevT <= kGapMs &&
                (int(prev.x()) != x || prevClass != c))
                lines[size_t(c)].push_back(QLineF(prev, here));
            if (!col.has[size_t(c)]) {
                col.has[size_t(c)] = true;
                col.top[size_t(c)] = col.bottom[size_t(c)] = y;
            } else {
                col.top[size_t(c)] = std::min(col.top[size_t(c)], y);
                col.bottom[size_t(c)] = std::max(col.bottom[size_t(c)], y);
            }
            prev = here;
            prevT = sample.msecs;
            prevClass = c;
            havePrev = true;
        }
        // The loop closes a column only when the next begins, so the last one is closed here.
        if (col.x >= 0) flush();
        for (size_t c = 0; c < 6; ++c) {
            if (lines[c].empty()) continue;
            // Two pixels wide as two thin lines side by side: a thin line takes the painter's
            // fast path, a wide one goes through the stroker at several times the cost.
            p.setPen(QPen(strokeColour(int(c)), 0));
            p.drawLines(lines[c].data(), int(lines[c].size()));
            p.translate(1, 1);
            p.drawLines(lines[c].data(), int(lines[c].size()));
            p.translate(-1, -1);
            // Each line counts once, although it is drawn twice, and the total runs over all four
            // strips.
            drawn_.strokes += int(lines[c].size());
        }
        // The value labels lie left of the strip and would be cut off by its clip.
        p.setClipping(false);

        // Frame, value labels, title and the newest value.
        p.setPen(kFrameColour);
        p.drawRect(strip.adjusted(0, 0, -1, -1));
        p.setPen(palette().color(QPalette::Text));
        // Uses the grid's start and step, so each label sits on its grid line.
        for (double v = std::ceil(lo / vStep) * vStep; any && v <= hi; v += vStep) {
            const QRectF label(0, yOf(v) - fm.height() / 2.0, kLeft - 6, fm.height());
            p.drawText(label, Qt::AlignRight | Qt::AlignVCenter, valueText(v));
        }
        const QString title = look.unit.isEmpty() ? look.title
                                                  : look.title + QStringLiteral(" (") + look.unit + u')';
        // Texts on a veil, so the values running behind them do not hide them.
        QColor veil = palette().color(QPalette::Base);
        veil.setAlpha(200);
        const QRect box = strip.adjusted(6, 2, -6, -2);
        const int titleWidth = fm.horizontalAdvance(title);
        p.fillRect(QRect(box.left() - 3, box.top(), titleWidth + 6, fm.height()), veil);
        p.drawText(box, Qt::AlignLeft | Qt::AlignTop, title);
        if (!any) {
            p.drawText(strip, Qt::AlignCenter, tr("无数据"));
        } else if (count > 0 && history_.newest().hasValue(s)) {
            const SignalSample &last = history_.newest();
            const QString text = valueText(last.values[size_t(s)]) + look.unit;
            const int w = fm.horizontalAdvance(text);
            // From the right: the text, a 5 pixel space, then the 9 pixel class square, with the
            // veil reaching 3 pixels beyond both ends.
            p.fillRect(QRect(box.right() - w - 17, box.top(), w + 20, fm.height()), veil);
            p.drawText(box, Qt::AlignRight | Qt::AlignTop, text);
            p.fillRect(QRect(box.right() - w - 14, box.top() + fm.ascent() - 9, 9, 9),
                       strokeColour(last.classes[size_t(s)]));
        }
    }

    // Time labels.
    p.setPen(palette().color(QPalette::Text));
    const QString format = tStep < 60000 ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm");
    for (qint64 t = (from / tStep + 1) * tStep; t < to; t += tStep) {
        const QString text = QDateTime::fromMSecsSinceEpoch(t).toString(format);
        const int w = fm.horizontalAdvance(text);
        const double left = xOf(t) - w / 2.0;
        if (left < 0 || left + w > width() - 1) continue;   // no room for the whole label
        p.drawText(QRectF(left, area.bottom() + 4, w + 2, fm.height()), Qt::AlignLeft | Qt::AlignTop,
                   text);
    }

    // Cell changes: a dashed line through every strip, and the text where it has room.
    QPen markPen(kMarkColour, 1, Qt::DashLine);
    int lastX = std::numeric_limits<int>::min();
    double textEnd = -1e9;
    for (const CellChange &change : history_.changes()) {
        if (change.msecs < from || change.msecs > to) continue;
        const int x = int(std::floor(xOf(change.msecs)));
        // Compares only with the previous mark, so changes have to come in time order. Marks
        // therefore counts lines, not changes.
        if (x == lastX) continue;   // one line a pixel column
        lastX = x;
        ++drawn_.marks;
        p.setPen(markPen);
        p.drawLine(QPointF(x + 0.5, area.top() - 4), QPointF(x + 0.5, area.bottom()));
        const QString text = fm.elidedText(CellChangeText(change), Qt::ElideRight, 240);
        const int w = fm.horizontalAdvance(text);
        double left = x + 3;
        if (left + w > width() - 2) left = x - 3 - w;   // near the right end: left of the line
        // The line is already drawn; only the text is dropped when it would come within 8 pixels
        // of the last one written or start off the widget.
        if (left < textEnd + 8 || left < 0) continue;
        p.setPen(kMarkColour);
        p.drawText(QRectF(left, 2, w + 2, kHeader - 2), Qt::AlignLeft | Qt::AlignVCenter, text);
        // Moves only for texts written, so a dropped text takes no room from the next.
        textEnd = left + w;
        drawn_.markTexts << text;
    }
}

// ---- the window

HistoryWindow::HistoryWindow(const SignalHistory &history, QWidget *parent)
    : QWidget(parent, Qt::Window), history_(history) {
    setObjectName(QStringLiteral("frmHistory"));
    setWindowTitle(tr("信号历史"));
    setFont(uiFont(9));

    auto *spanCaption = new QLabel(tr("时间范围："), this);
    span_ = new QComboBox(this);
    span_->setObjectName(QStringLiteral("cboSpan"));
    for (int minutes : {1, 5, 10, 30})
        span_->addItem(tr("%1 分钟").arg(minutes), qint64(minutes) * 60 * 1000);
    // Selected before the signal is connected, so this does not call setSpanMs and the plot starts
    // with its own default span.
    span_->setCurrentIndex(span_->count() - 1);
    cell_ = new QLabel(this);
    cell_->setObjectName(QStringLiteral("lblHistoryCell"));
    cell_->setTextFormat(Qt::PlainText);
    auto *hint = new QLabel(tr("竖线：小区变化（PCI、频段或制式）；颜色同信号条"), this);
    hint->setTextFormat(Qt::PlainText);

    plot_ = new HistoryPlot(history, this);
    connect(span_, &QComboBox::currentIndexChanged, this,
            [this] { plot_->setSpanMs(span_->currentData().toLongLong()); });

    auto *top = new QHBoxLayout;
    top->addWidget(spanCaption);
    top->addWidget(span_);
    top->addSpacing(16);
    top->addWidget(cell_, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(plot_, 1);
    layout->addWidget(hint);
    // Needs the label and the plot, so it comes after both are created.
    refresh();
}

void HistoryWindow::refresh() {
    QString text;
    if (!history_.empty()) {
        const CellIdentity &c = history_.currentCell();
        text = tr("当前小区：%1  PCI %2  %3")
                   .arg(TechnologyName(c.technology), shownText(c.pci.isEmpty() ? kNA : c.pci),
                        shownText(c.band.isEmpty() ? kNA : c.band));
    }
    // An empty history clears the line. The plot's update only schedules a paint, so several
    // refreshes in a row can end in one.
    cell_->setText(text);
    plot_->update();
}

} // namespace monitor
