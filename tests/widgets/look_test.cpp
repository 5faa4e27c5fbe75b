// The window's fonts: the family lists name only fonts this computer has, and pick the same
// font the whole list would.
#include "widgets/iconbar.h"
#include "widgets/look.h"
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

TEST(Look, FontListsHoldInstalledFamiliesAndPickWhatTheWholeListWould) {
    struct Case { QStringList families, whole; bool mono; };
    const Case cases[] = {
        {uiFontFamilies(), {"Microsoft YaHei", "微软雅黑", "Noto Sans CJK SC", "DejaVu Sans"}, false},
        {monoFontFamilies(), {"Consolas", "Inconsolata", "DejaVu Sans Mono"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.whole.join(u',').toStdString());
        ASSERT_FALSE(c.families.isEmpty());
        qsizetype at = -1;
        for (const QString &family : c.families) {
            EXPECT_TRUE(QFontDatabase::hasFamily(family)) << family.toStdString();
            const qsizetype next = c.whole.indexOf(family);
            EXPECT_GT(next, at) << family.toStdString();   // a part of the list, in its order
            at = next;
        }
        for (const bool bold : {false, true})
            for (const qreal points : {9.0, 10.5, 12.0}) {
                if (!c.mono && bold) continue;   // bold captions prefer DejaVu Sans on purpose
                QFont whole;
                whole.setFamilies(c.whole);
                whole.setPointSizeF(points);
                whole.setBold(bold);
                if (c.mono) whole.setStyleHint(QFont::Monospace);
                const QFont ours = c.mono ? monoFont(points, bold) : uiFont(points, bold);
                EXPECT_EQ(QFontInfo(ours).family(), QFontInfo(whole).family()) << points << bold;
            }
    }
}

// The design's text colours stay on the light palette; on a dark one they come from the
// palette (its link colour for the design's blues), also when the desktop turns dark later.
// The signal icon's filled bars are black on the light palette and the palette's text colour
// on the dark one, where black would vanish in the background.
TEST(Look, TextColoursFollowADarkPalette) {
    const QPalette light = QApplication::palette();
    QPalette dark(QColor(53, 53, 53), QColor(42, 42, 42));   // button, window
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::ButtonText, QColor(231, 231, 231));
    dark.setColor(QPalette::Text, QColor(232, 232, 232));
    dark.setColor(QPalette::Link, QColor(120, 170, 255));
    ASSERT_FALSE(isDarkPalette(light));
    ASSERT_TRUE(isDarkPalette(dark));

    QWidget window;
    window.resize(200, 100);
    auto *filled = new IconBar(&window), *empty = new IconBar(&window);
    filled->setGeometry(150, 50, 5, 18);   // clear of the labels at the top left
    empty->setGeometry(160, 50, 5, 18);
    filled->setFilled(true);
    // The inside of a bar as the window draws it.
    const auto inside = [&window](const IconBar *bar) {
        const QImage drawn = window.grab().toImage();
        return drawn.pixelColor(bar->geometry().center());
    };
    const QColor lightBackground = inside(empty);
    EXPECT_EQ(inside(filled), QColor(Qt::black));
    EXPECT_EQ(lightBackground, light.color(QPalette::Window));
    auto *grey = new QLabel(QStringLiteral("CDMA"), &window);
    auto *blue = new QLabel(QStringLiteral("NetMode-List"), &window);
    setTextColor(grey, QColor(64, 64, 64));
    setTextColor(blue, QColor(0, 0, 255));
    EXPECT_EQ(grey->palette().color(QPalette::WindowText), QColor(64, 64, 64));
    EXPECT_EQ(blue->palette().color(QPalette::WindowText), QColor(0, 0, 255));

    QApplication::setPalette(dark);
    QCoreApplication::processEvents();   // the palette reaches the controls as an event
    EXPECT_EQ(grey->palette().color(QPalette::WindowText), QColor(230, 230, 230));
    EXPECT_EQ(grey->palette().color(QPalette::ButtonText), QColor(231, 231, 231));
    EXPECT_EQ(grey->palette().color(QPalette::Text), QColor(232, 232, 232));
    EXPECT_EQ(blue->palette().color(QPalette::WindowText), QColor(120, 170, 255));
    auto *later = new QLabel(QStringLiteral("GSM"), &window);   // coloured while dark
    setTextColor(later, QColor(64, 64, 64));
    EXPECT_EQ(later->palette().color(QPalette::WindowText), QColor(230, 230, 230));
    EXPECT_EQ(inside(filled), QColor(230, 230, 230));
    EXPECT_EQ(inside(empty), QColor(42, 42, 42));

    QApplication::setPalette(light);
    QCoreApplication::processEvents();
    EXPECT_EQ(inside(filled), QColor(Qt::black));
    EXPECT_EQ(inside(empty), lightBackground);
    EXPECT_EQ(grey->palette().color(QPalette::WindowText), QColor(64, 64, 64));
    EXPECT_EQ(blue->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(later->palette().color(QPalette::WindowText), QColor(64, 64, 64));
}

} // namespace
