/*
 * Paints a window of time as strips of levels with event marks, and lets mouse and keys move that
 * window. Zooming, panning, centring and the input handlers all go through setView, which limits
 * the span, asks for a repaint and tells listeners. Each paint reduces the shared, read-only data
 * afresh to one column a pixel for the window shown, and records what it drew. Painting and input
 * share one conversion between pixels and time, so its two directions must stay matched. Press,
 * move and release work together through the remembered press position and the view at that
 * moment.
 */
#include "history/daysplot.h"
#include <QDateTime>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <array>
#include <QWheelEvent>
#include <cmath>

namespace history {
namespace {

constexpr int kLeft = 64, kRight = 12, kTop = 8, kBottom = 34, kGap = 10;
// The lower limit also keeps the span above zero, which the conversions between time and pixels
// divide by.
constexpr qint64 kMinSpanMs = 60 * 1000;
constexpr qint64 kMaxSpanMs = 3LL * 366 * 86400 * 1000;

struct StripLook {
    const char *name, *nameThreeG, *unit;
    float floor, ceiling;   // the least range shown
};
// The order must be that of the strips in the data: one index picks both the look and the
// readings.
const StripLook kLooks[kStripCount] = {
    {"RSRP", "RSRP/RSCP", "dBm", -110, -80},
    {"RSRQ", "RSRQ/EC/IO", "dB", -15, -5},
    {"SINR", "SINR", "dB", 0, 20},
    {"RSSI", "RSSI", "dBm", -90, -60},
};

// A tick step for the span: round minutes, hours or days.
qint64 tickStep(qint64 span, int width) {
    static const qint64 steps[] = {60000, 300000, 600000, 1800000, 3600000, 3 * 3600000, 6 * 3600000,
                                   12 * 3600000, 86400000, 2 * 86400000, 7 * 86400000, 30 * 86400000LL};
    // Leaves about 110 pixels for each label. A day over 880 pixels wants 10800000 ms, so the
    // three-hour step is taken. The steps must stay in rising order, since the first one large
    // enough wins.
    const qint64 wanted = span * 110 / std::max(1, width);
    for (qint64 s : steps)
        if (s >= wanted) return s;
    // Spans that want more than the longest step get 30 days, with labels closer together.
    return steps[std::size(steps) - 1];
}

} // namespace

QColor eventColour(EventKind kind) {
    switch (kind) {
    case EventKind::ServiceLost:
    case EventKind::DeviceSilent: return QColor(200, 40, 40);
    case EventKind::ServiceRegained:
    case EventKind::DeviceAnswering: return QColor(30, 150, 60);
    case EventKind::CellChanged:
    case EventKind::TechnologyChanged: return QColor(220, 130, 0);
    case EventKind::DeviceRestarted:
    case EventKind::Reconnected: return QColor(130, 60, 180);
    case EventKind::LoginLost: return QColor(110, 110, 110);
    }
    return Qt::gray;
}

DaysPlot::DaysPlot(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("historyDaysPlot"));
    // Without tracking, moves arrive only while a button is held, and the values under the cursor
    // would not follow the mouse.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background, so paintEvent must fill the whole widget itself before
    // drawing.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DaysPlot::setData(std::shared_ptr<const SeriesData> data) {
    // A null pointer is allowed: the strips, scales and time axis are still drawn, without
    // readings or events.
    data_ = std::move(data);
    update();
}

void DaysPlot::setView(qint64 fromMs, qint64 toMs) {
    // A span outside the limits is stretched or cut around its middle: ten seconds around noon
    // become 11:59:30 to 12:00:30.
    qint64 span = std::clamp(toMs - fromMs, kMinSpanMs, kMaxSpanMs);
    const qint64 mid = fromMs / 2 + toMs / 2;
    from_ = mid - span / 2;
    to_ = from_ + span;
    update();
    // Emitted on every call, even when the view stays the same, so a directly connected slot that
    // calls setView again would recurse.
    emit viewChanged(from_, to_);
}

void DaysPlot::setHome(qint64 fromMs, qint64 toMs) {
    // Home is kept as given; the limits are applied again each time setView goes back to it.
    homeFrom_ = fromMs;
    homeTo_ = toMs;
    setView(fromMs, toMs);
}

void DaysPlot::centreOn(qint64 ms) {
    const qint64 span = to_ - from_;
    setView(ms - span / 2, ms - span / 2 + span);
}

void DaysPlot::zoom(double factor, qint64 around) {
    const double span = double(to_ - from_) * factor;
    // The point zoomed around keeps its share of the width. With a view of 0 to 1000 s, factor 0.8
    // around 250 s gives 50 to 850 s, and 250 s is still a quarter of the way in.
    const double share = double(around - from_) / double(to_ - from_);
    const qint64 from = around - qint64(span * share);
    setView(from, from + qint64(span));
}

void DaysPlot::pan(qint64 by) { setView(from_ + by, to_ + by); }

// At least one pixel each way, so that a tiny widget does not lead to a division by zero in the
// conversions.
QRect DaysPlot::plotRect() const { return QRect(kLeft, kTop, std::max(1, width() - kLeft - kRight), std::max(1, height() - kTop - kBottom)); }

qint64 DaysPlot::timeAt(int x) const {
    const QRect r = plotRect();
    // Not limited to the plot: a pixel in the margin gives a time outside the view, which the
    // cursor lookup near the edges uses.
    return from_ + qint64(double(x - r.left()) * double(to_ - from_) / r.width());
}

int DaysPlot::xAt(qint64 ms) const {
    const QRect r = plotRect();
    return r.left() + int(double(ms - from_) * r.width() / double(to_ - from_));
}

void DaysPlot::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const QPalette pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Base));
    drawn_ = Drawn();
    const QRect area = plotRect();
    // The gaps lie between the strips only. At a height of 560 the plot has 518 pixels, less three
    // gaps of 10, which leaves 122 for each strip.
    const int stripHeight = (area.height() - kGap * (kStripCount - 1)) / kStripCount;
    const int w = area.width();
    drawn_.columns = w;
    // The gap in time handed to columnsOf: three minutes when the data is per minute, otherwise 30
    // seconds.
    const qint64 gap = data_ && data_->perMinute ? 3 * 60000 : 30000;
    const bool threeG = data_ && data_->threeG;
    std::vector<Column> cols;
    QFont small = font();
    small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.85));
    p.setFont(small);

    for (int s = 0; s < kStripCount; ++s) {
        const QRect strip(area.left(), area.top() + s * (stripHeight + kGap), w, stripHeight);
        p.setPen(pal.color(QPalette::Mid));
        p.drawRect(strip.adjusted(0, 0, -1, -1));
        const StripLook &look = kLooks[s];
        // Asked for w columns, so that the index of a column is its pixel offset in the strip.
        // Without data the columns are empty and the loops below need no case of their own.
        if (data_) columnsOf(data_->strips[size_t(s)], from_, to_, w, gap, &cols);
        else cols.assign(size_t(w), Column());
        // The scale starts at the least range and only grows, so a steady signal is not blown up
        // to full height, and hi stays above lo for the division in y.
        float lo = look.floor, hi = look.ceiling;
        for (const Column &c : cols)
            if (c.points) {
                lo = std::min(lo, c.lo);
                hi = std::max(hi, c.hi);
            }
        // RSRP values from -120 to -85 widen the range to -120 to -80; the padding of 3.2 then
        // makes it -123.2 to -76.8.
        const float pad = (hi - lo) * 0.08f;
        lo -= pad;
        hi += pad;
        // Pixels count downwards, so lo lands on the strip's bottom row and hi on its top row.
        auto y = [&](float v) { return strip.bottom() - double(v - lo) / double(hi - lo) * (strip.height() - 1); };
        // The scale: the top and bottom values and the strip's name.
        p.setPen(pal.color(QPalette::Text));
        p.drawText(QRect(2, strip.top(), kLeft - 6, 16), Qt::AlignRight | Qt::AlignTop, QString::number(hi, 'f', 0));
        p.drawText(QRect(2, strip.bottom() - 16, kLeft - 6, 16), Qt::AlignRight | Qt::AlignBottom, QString::number(lo, 'f', 0));
        p.drawText(QRect(2, strip.center().y() - 16, kLeft - 6, 32), Qt::AlignRight | Qt::AlignVCenter,
                   QLatin1String(threeG ? look.nameThreeG : look.name) + u'\n' + QLatin1String(look.unit));
        // The envelope: one stroke a column from the lowest to the highest value, drawn at once.
        QColor envelope = pal.color(QPalette::Highlight);
        envelope.setAlpha(70);
        QVector<QLineF> strokes;
        strokes.reserve(w);
        // A column with a single value has no height to stroke and is shown by the mean line
        // alone. The half pixel puts the stroke in the middle of its column.
        for (int x = 0; x < w; ++x)
            if (const Column &c = cols[size_t(x)]; c.points && c.hi > c.lo)
                strokes.append(QLineF(area.left() + x + 0.5, y(c.hi), area.left() + x + 0.5, y(c.lo)));
        p.setPen(QPen(envelope, 0));
        p.drawLines(strokes);
        drawn_.strokes += int(strokes.size());
        // The mean, broken where there were no readings.
        // A cosmetic pen: the raster engine's fast stroker, antialiased.
        p.setPen(QPen(pal.color(QPalette::Highlight).darker(130), 0));
        p.setRenderHint(QPainter::Antialiasing, true);
        QVector<QPointF> line;
        line.reserve(w);
        // Ends the current run. A polyline needs two points, so a lone column between two gaps is
        // drawn as a dot.
        auto flush = [&] {
            if (line.size() > 1) p.drawPolyline(line.constData(), int(line.size()));
            else if (line.size() == 1) p.drawPoint(line.front());
            line.clear();
        };
        for (int x = 0; x < w; ++x) {
            const Column &c = cols[size_t(x)];
            // An empty column does not break the line: zoomed in, readings lie several pixels
            // apart. Only gapBefore breaks it.
            if (!c.points) continue;
            if (c.gapBefore) flush();
            line.append(QPointF(area.left() + x + 0.5, y(c.mean)));
        }
        // The last run has no gap after it to end it.
        flush();
        p.setRenderHint(QPainter::Antialiasing, false);
        ++drawn_.strokes;
    }

    // The time axis.
    const qint64 step = tickStep(to_ - from_, w);
    const QDateTime startLocal = QDateTime::fromMSecsSinceEpoch(from_);
    const qint64 offset = startLocal.offsetFromUtc() * 1000LL;
    // Rounds up in local time and then shifts back, so that ticks fall on local hours and
    // midnights. At UTC+2 with a six-hour step, a view from 07:00 UTC (09:00 local) starts its
    // ticks at 12:00 local, 10:00 UTC.
    qint64 tick = ((from_ + offset) / step + 1) * step - offset;
    // Steps of a day or more need only the date; shorter steps show the time, with the date added
    // once the view is longer than a day.
    const QString format = step >= 86400000 ? QStringLiteral("MM-dd") : (to_ - from_) > 86400000 ? QStringLiteral("MM-dd HH:mm")
                                                                                             : QStringLiteral("HH:mm");
    p.setPen(pal.color(QPalette::Text));
    for (; tick < to_; tick += step) {
        const int x = xAt(tick);
        p.setPen(QPen(pal.color(QPalette::Midlight), 1, Qt::DotLine));
        p.drawLine(x, area.top(), x, area.bottom());
        p.setPen(pal.color(QPalette::Text));
        p.drawText(QRect(x - 50, area.bottom() + 4, 100, 14), Qt::AlignHCenter | Qt::AlignTop,
                   QDateTime::fromMSecsSinceEpoch(tick).toString(format));
    }
    // The events: a line through the strips and a mark on the axis, once a pixel column and
    // kind however many fall there (thirty days hold hundreds), each colour drawn at once.
    if (data_) {
        QSet<quint64> drawnAt;
        std::array<QVector<QRect>, kEventKindCount> lines;
        std::array<QPainterPath, kEventKindCount> marks;
        for (const Event &e : data_->events) {
            // The end is excluded: an event exactly at to_ would fall one pixel right of the plot.
            if (e.utcMs < from_ || e.utcMs >= to_) continue;
            const int x = xAt(e.utcMs);
            // Counted before duplicates are dropped, so this is the number of events in view, not
            // of marks painted.
            ++drawn_.marks;
            // The kind takes the low eight bits and the column the bits above, so two kinds in one
            // column stay apart.
            const quint64 key = quint64(x) << 8 | quint64(e.kind);
            if (drawnAt.contains(key)) continue;
            drawnAt.insert(key);
            const size_t k = size_t(e.kind);
            lines[k].append(QRect(x, area.top(), 1, area.height()));
            marks[k].addPolygon(QPolygonF({QPointF(x, area.bottom() + 1), QPointF(x - 4, area.bottom() + 8),
                                           QPointF(x + 4, area.bottom() + 8), QPointF(x, area.bottom() + 1)}));
        }
        // A line through the strips for each while they are few; beyond that only the marks
        // (a one-pixel column is a span a row to the raster engine: hundreds cost tens of ms).
        const bool withLines = drawnAt.size() <= 60;
        for (size_t k = 0; k < size_t(kEventKindCount); ++k) {
            if (lines[k].isEmpty()) continue;
            const QColor c = eventColour(EventKind(k));
            QColor faint = c;
            faint.setAlpha(70);
            if (withLines)
                for (const QRect &r : std::as_const(lines[k])) p.fillRect(r, faint);
            // With more than 60 pairs of column and kind, the stored lines only supply their x for
            // a bar one pixel wide and six high in place of the triangle.
            if (withLines) p.fillPath(marks[k], c);
            else
                for (const QRect &r : std::as_const(lines[k])) p.fillRect(QRect(r.left(), area.bottom() + 2, 1, 6), c);
        }
    }
    p.setBrush(Qt::NoBrush);
    // A zoom selection.
    if (selecting_ && pressX_ >= 0 && dragX_ >= 0) {
        QColor sel = pal.color(QPalette::Highlight);
        sel.setAlpha(50);
        p.fillRect(QRect(QPoint(std::min(pressX_, dragX_), area.top()), QPoint(std::max(pressX_, dragX_), area.bottom())), sel);
    }
    // The values under the cursor.
    if (cursorX_ >= area.left() && cursorX_ <= area.right()) {
        p.setPen(QPen(pal.color(QPalette::Text), 1));
        p.drawLine(cursorX_, area.top(), cursorX_, area.bottom());
        const qint64 t = timeAt(cursorX_);
        QStringList lines{QLocale().toString(QDateTime::fromMSecsSinceEpoch(t), QStringLiteral("yyyy-MM-dd HH:mm:ss"))};
        if (data_)
            for (int s = 0; s < kStripCount; ++s) {
                // The nearest column with points, a few pixels either way.
                columnsOf(data_->strips[size_t(s)], timeAt(cursorX_ - 3), timeAt(cursorX_ + 4), 1, gap, &cols);
                // This one column covers the time from three pixels left of the cursor to four
                // right, so the mean and range shown are over that whole stretch. A strip without
                // readings there adds no line to the box.
                const Column &c = cols[0];
                if (!c.points) continue;
                QString text = QLatin1String(threeG ? kLooks[s].nameThreeG : kLooks[s].name) + QStringLiteral(" ") +
                               QString::number(c.mean, 'f', 1);
                if (c.hi > c.lo) text += QStringLiteral(" (%1…%2)").arg(QString::number(c.lo, 'f', 1), QString::number(c.hi, 'f', 1));
                lines << text + u' ' + QLatin1String(kLooks[s].unit);
            }
        drawn_.cursorText = lines.join(u'\n');
        const QFontMetrics fm(small);
        const QRect box = fm.boundingRect(QRect(0, 0, 400, 200), Qt::AlignLeft, drawn_.cursorText).adjusted(-5, -4, 5, 4);
        QRect at = box.translated(cursorX_ + 10, area.top() + 6);
        // Near the right edge the box moves to the other side of the cursor.
        if (at.right() > area.right()) at.moveRight(cursorX_ - 10);
        QColor back = pal.color(QPalette::ToolTipBase);
        back.setAlpha(235);
        p.fillRect(at, back);
        p.setPen(pal.color(QPalette::ToolTipText));
        p.drawText(at.adjusted(5, 4, -5, -4), Qt::AlignLeft, drawn_.cursorText);
    }
}

void DaysPlot::wheelEvent(QWheelEvent *e) {
    const int steps = e->angleDelta().y() / 120;
    if (steps == 0) return;
    // Two steps forward leave 0.64 of the span, one step back makes it 1.25 times as long.
    zoom(std::pow(0.8, steps), timeAt(int(e->position().x())));
    e->accept();
}

void DaysPlot::mousePressEvent(QMouseEvent *e) {
    pressX_ = int(e->position().x());
    dragX_ = pressX_;
    // Panning works from the view at the press, not from the last move, so rounding does not add
    // up during a long drag.
    pressFrom_ = from_;
    pressTo_ = to_;
    selecting_ = e->button() == Qt::RightButton || (e->modifiers() & Qt::ShiftModifier);
}

void DaysPlot::mouseMoveEvent(QMouseEvent *e) {
    cursorX_ = int(e->position().x());
    if (pressX_ >= 0) {
        dragX_ = cursorX_;
        if (!selecting_) {
            const double perPixel = double(pressTo_ - pressFrom_) / plotRect().width();
            // Dragging right shows earlier times: at 1000 ms a pixel, 50 pixels right move the
            // view back by 50 seconds.
            const qint64 by = qint64(-(dragX_ - pressX_) * perPixel);
            setView(pressFrom_ + by, pressTo_ + by);
        }
    }
    update();
}

void DaysPlot::mouseReleaseEvent(QMouseEvent *) {
    // Four pixels or fewer count as a click with an unsteady hand and leave the view alone.
    if (selecting_ && std::abs(dragX_ - pressX_) > 4) {
        const qint64 a = timeAt(std::min(pressX_, dragX_)), b = timeAt(std::max(pressX_, dragX_));
        setView(a, b);
    }
    // A negative position means no button is down; mouseMoveEvent would otherwise go on panning
    // after the release.
    pressX_ = dragX_ = -1;
    selecting_ = false;
    update();
}

// Qt sends this in place of the second press, so pressX_ stays at -1 and the second click cannot
// start a drag.
void DaysPlot::mouseDoubleClickEvent(QMouseEvent *) { setView(homeFrom_, homeTo_); }

void DaysPlot::leaveEvent(QEvent *) {
    // Left of the plot area, so the next paint leaves out the cursor line and its box.
    cursorX_ = -1;
    update();
}

void DaysPlot::keyPressEvent(QKeyEvent *e) {
    const qint64 span = to_ - from_;
    switch (e->key()) {
    case Qt::Key_Plus:
    // 0.8 and 1.25 undo each other, so plus and then minus return to the same span, apart from
    // rounding and the limits.
    case Qt::Key_Equal: zoom(0.8, from_ + span / 2); break;
    case Qt::Key_Minus: zoom(1.25, from_ + span / 2); break;
    case Qt::Key_Left: pan(-span / 5); break;
    case Qt::Key_Right: pan(span / 5); break;
    case Qt::Key_Home: setView(homeFrom_, homeTo_); break;
    // Other keys go to the base class and skip the accept below, so that a parent widget can still
    // get them.
    default: QWidget::keyPressEvent(e); return;
    }
    e->accept();
}

} // namespace history
