#include "widgets/look.h"
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

namespace {
const char *const kTagProperty = "brelinTag";
const char *const kDesignColourProperty = "brelinTextColour";
}

namespace {
// The families of a list that this computer has, in the list's order. A family that is not
// installed costs a fontconfig fall-back search for every size and script it is asked in, and
// ends with the next family that is installed anyway. Without a font database (no GUI
// application) the list stays whole.
// The font database's own list is compared by name: QFontDatabase::hasFamily would also ask
// fontconfig to resolve every missing name as an alias, a substitution and a match each.
QStringList installed(const QStringList &families) {
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) return families;
    const QStringList all = QFontDatabase::families();
    QStringList have;
    for (const QString &family : families)
        if (all.contains(family, Qt::CaseInsensitive)) have.append(family);
    return have.isEmpty() ? families : have;
}
} // namespace

QStringList uiFontFamilies() {
    static const QStringList families = installed(
        {QStringLiteral("Microsoft YaHei"), QStringLiteral("微软雅黑"),
         QStringLiteral("Noto Sans CJK SC"), QStringLiteral("DejaVu Sans")});
    return families;
}

QStringList monoFontFamilies() {
    // Inconsolata is narrow enough for "-64.5dBm" at 12 pt in a 65-pixel bar. Where none of
    // them is installed, the style hint (monoFont) picks the system's monospace font.
    static const QStringList families = installed(
        {QStringLiteral("Consolas"), QStringLiteral("Inconsolata"),
         QStringLiteral("DejaVu Sans Mono")});
    return families;
}

namespace {
QFont fontOf(const QStringList &families, qreal points, bool bold) {
    QFont f;
    f.setFamilies(families);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}
} // namespace

QFont uiFont(qreal points, bool bold) {
    if (!bold) return fontOf(uiFontFamilies(), points, false);
    // Bold text (the operator name and technology) takes its Latin letters from DejaVu Sans
    // Bold: the CJK face's bold weight (some 2 MB in memory) is then loaded only when a bold
    // text has CJK characters in it.
    // (Where either is not installed the list stays as it is.)
    QStringList families = uiFontFamilies();
    const qsizetype latin = families.indexOf(QStringLiteral("DejaVu Sans"));
    const qsizetype cjk = families.indexOf(QStringLiteral("Noto Sans CJK SC"));
    if (cjk >= 0 && latin > cjk) families.move(latin, cjk);
    return fontOf(families, points, true);
}

QFont monoFont(qreal points, bool bold) {
    QFont f = fontOf(monoFontFamilies(), points, bold);
    f.setStyleHint(QFont::Monospace);
    return f;
}

bool isDarkPalette(const QPalette &palette) {
    return palette.color(QPalette::Window).lightness() <
           palette.color(QPalette::WindowText).lightness();
}

namespace {

// The colours a control with the design colour `design` shows, role by role.
QColor shownColour(const QColor &design, QPalette::ColorRole role) {
    const QPalette app = QGuiApplication::palette();
    if (!isDarkPalette(app)) return design;
    if (design.blue() > design.red() && design.blue() > design.green())
        return app.color(QPalette::Link);
    return app.color(role);
}

constexpr QPalette::ColorRole kTextRoles[] = {QPalette::WindowText, QPalette::ButtonText,
                                              QPalette::Text};

void applyTextColor(QWidget *w, const QColor &design) {
    QPalette p = w->palette();
    bool changed = false;
    for (const auto role : kTextRoles) {
        const QColor c = shownColour(design, role);
        if (p.color(role) == c && p.isBrushSet(QPalette::Active, role)) continue;
        p.setColor(role, c);
        changed = true;
    }
    if (changed) w->setPalette(p);
}

// Gives the coloured controls their colours again when the desktop's palette changes (the
// windows are told, their controls see their palette change).
class PaletteFollower : public QObject {
public:
    bool eventFilter(QObject *o, QEvent *e) override {
        if ((e->type() == QEvent::PaletteChange || e->type() == QEvent::ApplicationPaletteChange) &&
            o->isWidgetType()) {
            const QColor design = o->property(kDesignColourProperty).value<QColor>();
            if (design.isValid()) applyTextColor(static_cast<QWidget *>(o), design);
        }
        return false;
    }
};

} // namespace

void setTextColor(QWidget *w, const QColor &c) {
    static PaletteFollower *const follower = new PaletteFollower;   // lives with the program
    const bool followed = w->property(kDesignColourProperty).isValid();
    w->setProperty(kDesignColourProperty, c);
    if (!followed) w->installEventFilter(follower);
    applyTextColor(w, c);
}

QString indexed(const char *name, int i) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, int left, int top,
                  int width, int height) {
    return makeLabel(new QLabel(parent), name, text, left, top, width, height);
}

QLabel *makeLabel(QLabel *label, const QString &name, const QString &text, int left, int top,
                  int width, int height) {
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return place(label, name, left, top, width, height);
}

int captionWidth(const QWidget *control) {
    if (qobject_cast<const QCheckBox *>(control) || qobject_cast<const QRadioButton *>(control))
        return control->sizeHint().width();   // indicator, spacing and text
    if (auto *button = qobject_cast<const QPushButton *>(control)) {
        if (button->text().isEmpty()) return button->width();
        // The style's frame around the text, not its size hint: that has a least width of its
        // own for every button.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        if (button->autoDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
        if (button->isFlat()) option.features |= QStyleOptionButton::Flat;
        const QRect text = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        return button->width() - text.width() +
               button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width();
    }
    if (auto *label = qobject_cast<const QLabel *>(control)) {
        if (label->text().isEmpty() || label->wordWrap()) return label->width();
        return label->sizeHint().width();
    }
    if (auto *group = qobject_cast<const QGroupBox *>(control))
        return group->title().isEmpty() ? group->width() : group->minimumSizeHint().width();
    return control->width();
}

void growToCaptions(QWidget *parent, const QList<QRect> &areas) {
    const QList<QWidget *> children = parent->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    const auto isFree = [&children](const QRect &strip, const QWidget *self) {
        return std::none_of(children.begin(), children.end(), [&](const QWidget *other) {
            return other != self && !other->isWindow() && other->geometry().intersects(strip);
        });
    };
    for (QWidget *child : children) {
        if (child->isWindow()) continue;
        const int more = captionWidth(child) - child->width();
        if (more <= 0) continue;
        const QRect box = child->geometry();
        const auto area = std::find_if(areas.begin(), areas.end(), [&box](const QRect &a) { return a.contains(box); });
        if (area == areas.end()) continue;
        const QRect right(box.right() + 1, box.top(), more, box.height());
        const QRect left(box.left() - more, box.top(), more, box.height());
        if (area->contains(right) && isFree(right, child))
            child->setGeometry(box.adjusted(0, 0, more, 0));
        else if (area->contains(left) && isFree(left, child))
            child->setGeometry(box.adjusted(-more, 0, 0, 0));
    }
}

QString tagOf(const QWidget *w) { return w->property(kTagProperty).toString(); }
void setTag(QWidget *w, const QString &tag) { w->setProperty(kTagProperty, tag); }

void showText(QLabel *label, const QString &text) {
    label->setTextFormat(Qt::PlainText);
    label->setText(shownText(text));
}

QString message(const QString &source) {
    if (source.isEmpty()) return source;
    return QCoreApplication::translate("messages", source.toUtf8().constData());
}

void showMessage(QLabel *label, const QString &text) { showText(label, message(text)); }
