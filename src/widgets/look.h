#pragma once
// The window's look in one place: geometry in twips, the font family lists, control names,
// the free tag text of a control, and how device text is shown in a label.
#include "api/text.h"   // kNA, the text of a missing value
#include <QFont>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;

// Geometry of the window's design is in twips; 15 twips are one pixel at 96 dpi.
inline int px(double twips) { return static_cast<int>(twips / 15.0 + (twips >= 0 ? 0.5 : -0.5)); }
inline double twips(int pixels) { return pixels * 15.0; }
inline QRect twipsRect(int left, int top, int width, int height) {
    return QRect(px(left), px(top), px(width), px(height));
}

// "微软雅黑" and "Consolas" with the Linux fonts that stand in for them, picked on purpose.
QStringList uiFontFamilies();
QStringList monoFontFamilies();
QFont uiFont(qreal points, bool bold = false);
QFont monoFont(qreal points, bool bold = false);

// A palette whose window is darker than its text (a dark desktop theme).
bool isDarkPalette(const QPalette &palette);

// Text colour of a label, button or box: the design's colour on a light palette; on a dark one
// the palette's own, its link colour for the design's blues and its text colour for the rest,
// so that every caption keeps its contrast. Follows the application's palette when it changes.
void setTextColor(QWidget *w, const QColor &c);

// "chkLTE(5)": the object name of element i of a control array.
QString indexed(const char *name, int i);

// Gives the control its design name and places it (twips).
template <class W>
W *place(W *w, const QString &name, int left, int top, int width, int height) {
    w->setObjectName(name);
    w->setGeometry(twipsRect(left, top, width, height));
    return w;
}

// A caption or value label: plain text (never guessed as rich text), named and placed.
QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, int left, int top,
                  int width, int height);
// The same for a label made already (a label of a kind of its own).
QLabel *makeLabel(QLabel *label, const QString &name, const QString &text, int left, int top,
                  int width, int height);

// The width `control` needs to show its caption whole: a button's, check box's or option's
// text, a label's text, a group box's title; its own width when it shows none.
int captionWidth(const QWidget *control);

// Translated captions are longer or shorter than the design's: each child of `parent` (not
// deeper) whose caption needs more width than its box gives grows to captionWidth, into the
// strip beside it on its right, else on its left, where that strip lies inside the one of
// `areas` that holds the child and no other child of `parent`, shown or hidden, lies in it.
// Where neither side is free the child keeps its box.
void growToCaptions(QWidget *parent, const QList<QRect> &areas);

// The free tag text of a control ("Tag").
QString tagOf(const QWidget *w);
void setTag(QWidget *w, const QString &tag);

// Device text as a label shows it: shownText (api/text.h).
// Sets a label's text as plain text, cut to what a label can show.
void showText(QLabel *label, const QString &text);

// A message of the program (marked QT_TRANSLATE_NOOP("messages", ...) where it is defined) in
// the window's language; any other text, such as the device's own answer, stays as it is.
QString message(const QString &source);
// Shows a result or a message in a label as showText does, translated as message() does.
void showMessage(QLabel *label, const QString &text);
