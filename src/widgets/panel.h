#pragma once
// A panel: the controls of one subsystem on the window, their handlers and their state. Its
// controls are children of the window (positions in the window's twips); the panel sees the
// window only as the widget they are placed on, and the other panels only through the device
// context.
#include "widgets/devicecontext.h"
#include <QHash>
#include <QObject>
#include <functional>

class QEvent;
class QPushButton;
class QRect;
class QWidget;

class Panel : public QObject {
    Q_OBJECT
public:
    Panel(DeviceContext &context, QWidget *window);

protected:
    DeviceContext &context() const { return context_; }
    QWidget *window() const { return window_; }   // the widget the controls are placed on
    using Operation = DeviceContext::Operation;

    // The panel's own event dispatch: `handler` sees the events of `control` first and returns
    // true when it has consumed one.
    void onEvent(QObject *control, std::function<bool(QEvent *)> handler);
    bool eventFilter(QObject *watched, QEvent *event) override;

    // An action button (locked by setFalse, unlocked by SetTrue) on the window.
    QPushButton *makeActionButton(const QString &name, const QString &caption, const QRect &geometry);

private:
    DeviceContext &context_;
    QWidget *window_;
    QHash<QObject *, std::function<bool(QEvent *)>> eventHandlers_;
};
