// Every caption of the window shows whole, in Chinese and in English: the text of each button,
// check box, option, label and group title is measured with its font against the room its
// control gives it (the style's contents rectangle), at the window's default size and after
// the clicks that change a caption.
#include "support/fixtures.h"
#include "api/http.h"
#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTranslator>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>

namespace {

const QString kBuiltTranslations = QStringLiteral(BRELIN_BUILT_TRANSLATIONS_DIR);

// The program's English translation in the application while it lives.
class English {
public:
    English() {
        ok_ = translator_.load(QStringLiteral("brelin_en"), kBuiltTranslations) &&
              QCoreApplication::installTranslator(&translator_);
    }
    ~English() { QCoreApplication::removeTranslator(&translator_); }
    bool ok() const { return ok_; }

private:
    QTranslator translator_;
    bool ok_ = false;
};

// The window as start-up builds it, in the language installed at the time.
struct Fresh {
    CountingPasswordStore store;
    QueuedPrompter prompter;
    std::unique_ptr<Form1> form;
    Fresh() {
        Form1Options o;
        o.passwordStore = &store;
        o.prompter = &prompter;
        form = std::make_unique<Form1>(o);
        QObject::connect(form.get(), &Form1::closed, [] { api::allowRequests(); });
    }
};

// The widest line of `text` in the control's font (a mnemonic's "&" is not drawn).
int textWidth(const QWidget *w, QString text) {
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    const QFontMetrics fm = w->fontMetrics();
    int widest = 0;
    for (const QString &line : text.split(u'\n')) widest = qMax(widest, fm.horizontalAdvance(line));
    return widest;
}

struct Room {
    QString caption;
    int needed = 0;   // pixels the caption's text takes
    int given = 0;    // pixels the control draws its text in
};

// The caption of a control and the room it gets, the way the style lays the control out;
// nullopt for a control that shows no caption.
std::optional<Room> roomOf(const QWidget *w) {
    QStyle *style = w->style();
    if (auto *b = qobject_cast<const QAbstractButton *>(w)) {
        if (b->text().isEmpty()) return std::nullopt;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        QStyle::SubElement element = QStyle::SE_PushButtonContents;
        if (qobject_cast<const QCheckBox *>(w)) {
            element = QStyle::SE_CheckBoxContents;
        } else if (qobject_cast<const QRadioButton *>(w)) {
            element = QStyle::SE_RadioButtonContents;
        } else if (auto *p = qobject_cast<const QPushButton *>(w)) {
            if (p->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
            if (p->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
            if (p->isFlat()) opt.features |= QStyleOptionButton::Flat;
        }
        return Room{b->text(), textWidth(w, b->text()), style->subElementRect(element, &opt, w).width()};
    }
    if (auto *l = qobject_cast<const QLabel *>(w)) {
        if (l->text().isEmpty() || l->wordWrap()) return std::nullopt;
        const int indent = qMax(l->indent(), 0);
        return Room{l->text(), textWidth(w, l->text()), l->contentsRect().width() - 2 * l->margin() - indent};
    }
    if (auto *g = qobject_cast<const QGroupBox *>(w)) {
        if (g->title().isEmpty()) return std::nullopt;
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        opt.textAlignment = g->alignment();
        opt.lineWidth = 1;
        // The title's own rectangle starts where the style puts it; its room ends at the box's
        // right edge.
        const QRect label = style->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
        return Room{g->title(), textWidth(w, g->title()), g->rect().right() + 1 - label.left()};
    }
    return std::nullopt;
}

// "Check1 "Auto refresh": needs 68 pixels, has 56" for each control of `window` whose caption
// does not fit.
QStringList cutCaptions(const QWidget &window) {
    QStringList cut;
    for (const QWidget *w : window.findChildren<QWidget *>()) {
        if (w->window() != &window) continue;   // another window (a dialog, the history)
        const std::optional<Room> room = roomOf(w);
        if (room && room->needed > room->given)
            cut << QStringLiteral("%1 \"%2\": needs %3 pixels, has %4")
                       .arg(w->objectName(), room->caption)
                       .arg(room->needed)
                       .arg(room->given);
    }
    return cut;
}

// The captions that change at run time by a click, in their other states: cmdAll's "全选",
// Command5's "<". (The display modes' titles follow in expectAllCaptionsFit.)
void changeCaptions(Form1 &w) {
    click(w, QStringLiteral("cmdAll"));
    click(w, QStringLiteral("Command5"));
}

void expectAllCaptionsFit(Form1 &w) {
    EXPECT_EQ(cutCaptions(w), QStringList()) << "at start-up";
    changeCaptions(w);
    EXPECT_EQ(cutCaptions(w), QStringList()) << "after cmdAll and Command5";
    for (short type : {3, 2, 4}) {
        Form1Probe::readouts(w).ToType(type);
        EXPECT_EQ(cutCaptions(w), QStringList()) << "in display mode " << type;
    }
}

// The measure sees a cut: a check box with the design's width and a caption longer than it.
TEST(Captions, MeasureSeesACutCaption) {
    QWidget window;
    auto *box = new QCheckBox(QStringLiteral("Auto refresh, every tenth of a second"), &window);
    box->setObjectName(QStringLiteral("box"));
    box->setGeometry(0, 0, 76, 20);
    EXPECT_EQ(cutCaptions(window).size(), 1);
    box->resize(box->sizeHint().width(), 20);
    EXPECT_EQ(cutCaptions(window), QStringList());
}

// The window in its source language is the design, box for box: its one tight caption is the
// password box's "Password" (two pixels wider than its box, as drawn); every other fits.
TEST(Captions, EveryChineseCaptionShowsWholeButTheDesignsOwn) {
    Fresh f;
    Form1 &w = *f.form;
    const QStringList designs = {QStringLiteral("Label4 \"Password\": needs 54 pixels, has 52")};
    EXPECT_EQ(cutCaptions(w), designs) << "at start-up";
    changeCaptions(w);
    EXPECT_EQ(cutCaptions(w), designs) << "after cmdAll and Command5";
    EXPECT_EQ(child<QLabel>(w, "Label4")->geometry(), QRect(4, 336, 52, 20));
}

TEST(Captions, EveryEnglishCaptionShowsWhole) {
    const English english;
    ASSERT_TRUE(english.ok());
    Fresh f;
    ASSERT_EQ(child<QPushButton>(*f.form, "cmdRefresh")->text(), QStringLiteral("Refresh"));
    expectAllCaptionsFit(*f.form);
}

// In English every control keeps its design box or grows into free space beside it: no box
// moves, none changes its height, and a grown box meets no control its design box did not.
TEST(Captions, EnglishCaptionsGrowOnlyIntoFreeSpace) {
    std::map<QString, QRect> design;
    {
        Fresh chinese;
        for (const QWidget *c : chinese.form->findChildren<QWidget *>())
            if (!c->objectName().isEmpty()) design[c->objectName()] = c->geometry();
    }
    const English english;
    ASSERT_TRUE(english.ok());
    Fresh f;
    QStringList grown;
    for (const QWidget *c : f.form->findChildren<QWidget *>()) {
        const QString name = c->objectName();
        if (name.isEmpty() || c->isWindow()) continue;
        ASSERT_TRUE(design.count(name)) << name.toStdString();
        const QRect was = design[name], now = c->geometry();
        if (now == was) continue;
        grown << name;
        EXPECT_TRUE(now.contains(was)) << name.toStdString();
        EXPECT_EQ(now.top(), was.top()) << name.toStdString();
        EXPECT_EQ(now.height(), was.height()) << name.toStdString();
        for (const QWidget *other : c->parentWidget()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (other == c || other->objectName().isEmpty() || other->isWindow()) continue;
            if (other->geometry().intersects(now)) {
                EXPECT_TRUE(design[other->objectName()].intersects(was))
                    << name.toStdString() << " runs into " << other->objectName().toStdString();
            }
        }
    }
    // The auto-refresh box grows to the left (the battery bar is beside it on the right), the
    // password caption too (the password box is beside it).
    EXPECT_TRUE(grown.contains(QStringLiteral("Check1"))) << grown.join(u' ').toStdString();
    EXPECT_TRUE(grown.contains(QStringLiteral("Label4"))) << grown.join(u' ').toStdString();
    EXPECT_EQ(child<QCheckBox>(*f.form, "Check1")->geometry().right(), design["Check1"].right());
}

} // namespace
