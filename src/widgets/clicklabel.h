#pragma once
#include <QLabel>

// A label that is pressed like a button, showing plain text: by the keyboard (Tab reaches it; Space, Enter or
// Return presses it) and by an assistive tool's press action, which emit activated(). The
// mouse stays with the panel that owns it (its own button and moment of a click). It keeps a
// label's look; while the keyboard has brought the focus to it, it shows the style's focus
// frame. Assistive tools see a button: named by its accessible name, which says what pressing
// does, and described by the text it shows.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickLabel(QWidget *parent = nullptr);

signals:
    void activated();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
};
