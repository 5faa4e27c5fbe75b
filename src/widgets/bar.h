#pragma once
// Bar: one measured value as a coloured horizontal bar with its value and unit in the middle.
// The caption is painted by the bar itself, in a box sized to its text as an auto-sized label
// would be: one widget a bar, and the text laid out once a change rather than on every paint.
#include <QColor>
#include <QList>
#include <QPair>
#include <QFont>
#include <QRect>
#include <QTextLayout>
#include <QVariant>
#include <QWidget>
#include <optional>
#include <tuple>
#include <vector>

class Bar : public QWidget {
    Q_OBJECT
public:
    explicit Bar(QWidget *parent = nullptr);   // a new instance: the InitProperties defaults

    short L1() const;  void setL1(short v);
    short L2() const;  void setL2(short v);
    QString Unit() const;  void setUnit(const QString &v);
    QString Val() const;   void setVal(const QString &v);
    short R4() const;  void setR4(short v);
    short R3() const;  void setR3(short v);
    short R2() const;  void setR2(short v);
    short R1() const;  void setR1(short v);
    bool vFan() const;  void setvFan(bool v);
    bool vBlue() const; void setvBlue(bool v);
    short Rank() const;
    // What the bar measures, as its title names it ("RSRP", "RSCP", "PUSCH"): assistive tools
    // read it before the caption ("RSRP -94dBm"), the tooltip explains it.
    QString measure() const;  void setMeasure(const QString &m);
    // What assistive tools read: the measure and the caption.
    QString accessibleNameText() const;
    // The tooltip and accessible description: what the measure is and its classes as this
    // bar's thresholds draw them, in the window's language.
    QString explanation() const;
    // The fill colour of a class (Rank 0 red .. 4 green); the no-value grey for any other.
    static QColor classColour(int rank);
    // Sizes and centres the caption as a number's caption is sized and centred, whatever it
    // shows. The no-value state keeps the caption's font and place from before; a bar that
    // starts without a value (the main window's, until the first reading) is given a place of
    // its own size this way, since the initial place suits only the control's default size.
    void placeCaption();

    // Saved settings, keys matched without regard to case; absent keys take their defaults.
    void readProperties(const QVariantMap &settings);
    // Settings to save, in the order L2, L1, Val, Unit, v4, v3, v2, v1, Fan, Blue, Rank;
    // values equal to their write default are left out.
    QList<QPair<QString, QVariant>> writeProperties() const;

    // What the last drawing produced, in twips relative to the control (for tests and the icon).
    QRect frameTwips() const;
    QRectF fillTwips() const;
    QColor fillColor() const;
    QString captionText() const;
    int captionPointSize() const;          // whole points (10.5 before the first drawing reads 11)
    qreal captionPointSizeF() const;       // exact points
    QPoint captionPosTwips() const;
    QSize captionSize() const;             // the caption box, pixels
    int drawCount() const;

protected:
    void resizeEvent(QResizeEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void draw();      // the drawing, and a repaint when it changed what is shown
    void layOut();    // the drawing's steps
    void setCaption(const QString &text);   // the text, and its box sized to it
    void placeCaptionOf(const QString &text);   // the text, sized and centred as a number's
    void explain();   // the tooltip, when what it says changed
    struct Props;
    // see bar.cpp
    short l1_ = 0, l2_ = 100, r4_ = 0, r3_ = 0, r2_ = 0, r1_ = 0, rank_ = 0;
    QString unit_, val_ = QStringLiteral("50"), measure_;
    bool fan_ = false, blue_ = false;
    // drawing results
    QRect frame_;
    QRectF fill_;
    QColor fillColor_;
    bool shown_ = false;
    QString captionText_;
    QFont captionFont_;                       // its font as painted
    QTextLayout caption_;                     // the caption laid out once a change
    QSizeF captionNatural_;                   // the size of its laid-out text
    QSize captionSize_;                       // its box, pixels
    int drawCount_ = 0;
    qreal captionPt_ = 10.5;                  // caption font size, points
    QPoint captionPos_{1080, 120};            // caption box top-left, twips
    QString explained_;                       // the tooltip
    std::optional<std::tuple<QString, QString, short, short, short, short, short, short, bool, bool>>
        explainedBy_;                         // what it was made from
};

// One bar of the main window: name, position and size in twips, and the settings it loads
// (lower-case keys, as the window stores them).
struct BarInstance {
    const char *name;
    int left, top, width, height;
    QVariantMap settings;
    const char *measure;   // what the bar measures (its title)
};
using BarSettings = BarInstance;

// The ten bars of the main window, barRSSI .. barBattery. Each loads "N/A": no bar shows a
// level before the device has reported one.
const std::vector<BarInstance> &mainWindowBars();

// A bar on `parent` named after the instance, with its settings read and its geometry set
// in pixels (twips / 15, rounded). It is not shown or hidden here.
Bar *makeBar(QWidget *parent, const BarInstance &instance);
