#pragma once
// Small controls of the window's own: a bar of the signal icon, a label pressed like a button.
#include <QColor>
#include <QFrame>
#include <QLabel>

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
