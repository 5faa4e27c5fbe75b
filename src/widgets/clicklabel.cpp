#include "widgets/clicklabel.h"
#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QTimer>

namespace {

class ClickLabelAccessible : public QAccessibleWidget {
public:
    explicit ClickLabelAccessible(QWidget *w) : QAccessibleWidget(w, QAccessible::Button) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description && widget()->accessibleDescription().isEmpty())
            return static_cast<const QLabel *>(widget())->text();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override {
        if (action != pressAction()) return QAccessibleWidget::doAction(action);
        auto *label = static_cast<ClickLabel *>(widget());
        // After the tool's call has returned, as a button's press: what it does may wait for
        // the device.
        if (label->isEnabled()) QTimer::singleShot(0, label, [label] { emit label->activated(); });
    }
};

QAccessibleInterface *clickLabelAccessible(const QString &className, QObject *object) {
    if (className == QLatin1String("ClickLabel") && object && object->isWidgetType())
        return new ClickLabelAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

ClickLabel::ClickLabel(QWidget *parent) : QLabel(parent) {
    static const bool accessible = (QAccessible::installFactory(clickLabelAccessible), true);
    Q_UNUSED(accessible);
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::TabFocus);   // a click does not take the focus: its look stays as it was
    setCursor(Qt::PointingHandCursor);
}

void ClickLabel::keyPressEvent(QKeyEvent *e) {
    const bool press = e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (!press || (e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QLabel::keyPressEvent(e);
        return;
    }
    e->accept();
    if (!e->isAutoRepeat()) emit activated();
}

void ClickLabel::paintEvent(QPaintEvent *) {
    // The text drawn as a plain label that takes no focus draws it: one that takes the focus
    // lays its text out as a document, a pixel lower.
    QStylePainter p(this);
    drawFrame(&p);
    const int m = margin();
    const QRect room = contentsRect().adjusted(m, m, -m, -m);
    const int flags = QStyle::visualAlignment(layoutDirection(), alignment()) |
                      (text().isRightToLeft() ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
    p.drawItemText(room, flags, palette(), isEnabled(), text(), foregroundRole());
    if (!hasFocus()) return;
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    frame.backgroundColor = palette().color(backgroundRole());
    p.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
}
