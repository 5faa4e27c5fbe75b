#pragma once
#include <QColor>
#include <QFrame>

// One bar of the signal icon: a box, filled when the signal reaches its level. The fill is
// black on a light palette, as designed, and the palette's text colour on a dark one, where
// black bars would vanish in the window's background; it follows the palette when the desktop
// changes it. An empty bar shows the window's background.
class IconBar : public QFrame {
public:
    explicit IconBar(QWidget *parent = nullptr);
    void setFilled(bool filled);
    bool filled() const { return filled_; }
    QColor fillColour() const;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    bool filled_ = false;
};
