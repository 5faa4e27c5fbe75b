#pragma once
// The history over days on screen: four strips of levels over one time axis, a min/max stroke
// and the mean per pixel column, the events as marks on the axis, the values under the cursor.
// The wheel zooms around the cursor, a drag pans, a drag with the right button (or Shift)
// zooms to what it spans, a double click goes back to the range chosen.
#include "history/series.h"
#include <QWidget>
#include <memory>

namespace history {

class DaysPlot : public QWidget {
    Q_OBJECT
public:
    explicit DaysPlot(QWidget *parent = nullptr);

    void setData(std::shared_ptr<const SeriesData> data);
    const SeriesData *data() const { return data_.get(); }
    // The time axis shown.
    void setView(qint64 fromMs, qint64 toMs);
    qint64 viewFrom() const { return from_; }
    qint64 viewTo() const { return to_; }
    // The range chosen outside (a double click goes back to it).
    void setHome(qint64 fromMs, qint64 toMs);
    void centreOn(qint64 ms);
    void zoom(double factor, qint64 aroundMs);   // factor < 1 zooms in
    void pan(qint64 byMs);

    // What the last paint drew (tests, the benchmark).
    struct Drawn {
        int columns = 0, strokes = 0, marks = 0;
        QString cursorText;
    };
    const Drawn &drawn() const { return drawn_; }
    // The plot's area (without the axis labels).
    QRect plotRect() const;

    QSize sizeHint() const override { return {900, 560}; }
    QSize minimumSizeHint() const override { return {420, 300}; }

signals:
    void viewChanged(qint64 fromMs, qint64 toMs);

protected:
    void paintEvent(QPaintEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    qint64 timeAt(int x) const;
    int xAt(qint64 ms) const;
    std::shared_ptr<const SeriesData> data_;
    qint64 from_ = 0, to_ = 1, homeFrom_ = 0, homeTo_ = 1;
    int cursorX_ = -1;
    int pressX_ = -1, dragX_ = -1;
    qint64 pressFrom_ = 0, pressTo_ = 0;
    bool selecting_ = false;
    Drawn drawn_;
};

// The colour of an event's mark.
QColor eventColour(EventKind kind);

} // namespace history
