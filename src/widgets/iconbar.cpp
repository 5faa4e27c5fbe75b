#include "widgets/iconbar.h"
#include "widgets/look.h"
#include <QPainter>

IconBar::IconBar(QWidget *parent) : QFrame(parent) {
    setFrameShape(QFrame::Box);
    setLineWidth(1);
}

void IconBar::setFilled(bool filled) {
    if (filled_ == filled) return;
    filled_ = filled;
    update();
}

QColor IconBar::fillColour() const {
    return isDarkPalette(palette()) ? palette().color(QPalette::WindowText) : QColor(Qt::black);
}

void IconBar::paintEvent(QPaintEvent *e) {
    if (filled_) {
        QPainter p(this);
        p.fillRect(rect(), fillColour());
    }
    QFrame::paintEvent(e);   // the box
}
