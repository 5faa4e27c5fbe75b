/*
 * Keeps one event handler for each registered control and, installed as that control's event
 * filter, looks the handler up when an event arrives; buttons made here belong to the window.
 */
#include "widgets/panel.h"
#include <QEvent>
#include <QPushButton>
#include <QRect>
#include <QWidget>
#include <utility>

Panel::Panel(DeviceContext &context, QWidget *window)
    : QObject(window), context_(context), window_(window) {}

void Panel::onEvent(QObject *control, std::function<bool(QEvent *)> handler) {
    eventHandlers_.insert(control, std::move(handler));
    control->installEventFilter(this);
}

bool Panel::eventFilter(QObject *watched, QEvent *event) {
    const auto it = eventHandlers_.constFind(watched);
    // True ends the event here, so the control itself does not get it.
    if (it != eventHandlers_.constEnd() && (*it)(event)) return true;
    return QObject::eventFilter(watched, event);
}

QPushButton *Panel::makeActionButton(const QString &name, const QString &caption, const QRect &geometry) {
    auto *button = new QPushButton(caption, window_);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setCursor(Qt::PointingHandCursor);
    // Otherwise Enter could press it in a dialog.
    button->setAutoDefault(false);
    return button;
}
