// The window's fonts: the family lists name only fonts this computer has, and pick the same
// font the whole list would.
#include "widgets/look.h"
#include <QFontDatabase>
#include <QFontInfo>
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

} // namespace
