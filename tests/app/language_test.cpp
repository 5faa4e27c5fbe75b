// The language of the window: chosen from the desktop's UI languages or --language, the
// program's translation and Qt's own loaded in it.
#include "language/language.h"
#include "widgets/bar.h"
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>
#include <vector>

namespace {

const QString kBuiltTranslations = QStringLiteral(BRELIN_BUILT_TRANSLATIONS_DIR);

// Removes what language::install put into the application.
struct Untranslated {
    ~Untranslated() {
        for (QTranslator *t : QCoreApplication::instance()->findChildren<QTranslator *>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }
};

TEST(Language, ChosenFromTheDesktopsUiLanguages) {
    struct Case { QStringList ui, translated; const char *lang; };
    const Case cases[] = {
        {{"en-US", "en-Latn-US", "en"}, {"en"}, "en"},
        {{"zh-CN", "zh-Hans-CN", "zh"}, {"en"}, "zh"},
        {{"zh-TW", "zh-Hant-TW"}, {"en"}, "zh"},          // every Chinese locale: the source texts
        {{"C"}, {"en"}, "en"},                            // minimal systems, containers, ssh logins
        {{"POSIX"}, {"en"}, "en"},
        {{"de-DE", "de-Latn-DE", "de"}, {"en"}, "en"},    // no German translation: English
        {{"fr", "fr-Latn-FR", "fr-FR", "zh-CN", "zh"}, {"en"}, "zh"},   // LANGUAGE=fr:zh_CN
        {{"de-AT", "de"}, {"en", "de"}, "de"},            // a translation added later is taken
        {{"pt-BR"}, {"en", "pt_BR"}, "pt_BR"},
        {{}, {"en"}, "en"},
        {{"en-GB"}, {}, "en"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ui.join(u',').toStdString());
        EXPECT_EQ(language::choose(c.ui, c.translated), QString::fromLatin1(c.lang));
    }
}

TEST(Language, OptionValue) {
    struct Case { std::vector<const char *> args; std::optional<QString> value; QString lang; };
    const Case cases[] = {
        {{"brelin-monitor"}, std::nullopt, {}},
        {{"brelin-monitor", "--language", "en"}, QStringLiteral("en"), QStringLiteral("en")},
        {{"brelin-monitor", "--demo", "--language=zh"}, QStringLiteral("zh"), QStringLiteral("zh")},
        {{"brelin-monitor", "--language", "fr"}, QStringLiteral("fr"), {}},
        {{"brelin-monitor", "--language"}, QString(), {}},
        {{"brelin-monitor", "--", "--language", "en"}, std::nullopt, {}},
        {{"brelin-monitor", "--languages=en"}, std::nullopt, {}},
    };
    for (const Case &c : cases) {
        std::vector<char *> argv;
        for (const char *a : c.args) argv.push_back(const_cast<char *>(a));
        const std::optional<QString> value = language::optionValue(int(argv.size()), argv.data());
        EXPECT_EQ(value, c.value) << argv.size();
        if (value) {
            EXPECT_EQ(language::fromOption(*value), c.lang);
        }
    }
}

// The English translation is built with the program and translates what the bars explain;
// the source language needs no file of its own.
TEST(Language, EnglishTranslationLoadsAndTranslates) {
    ASSERT_TRUE(language::translatedLanguages({kBuiltTranslations}).contains(QStringLiteral("en")));
    const Untranslated restore;
    EXPECT_FALSE(language::install(QStringLiteral("de"), {kBuiltTranslations}));
    ASSERT_TRUE(language::install(QStringLiteral("en"), {kBuiltTranslations}));
    QWidget host;
    Bar *rsrp = makeBar(&host, mainWindowBars()[1]);
    ASSERT_EQ(rsrp->objectName(), QStringLiteral("barRSRP"));
    EXPECT_EQ(rsrp->toolTip(),
              QString::fromUtf8("RSRP, the reference signal's received power\n"
                                "≥ -85 dBm good, ≥ -95 dBm fair, ≥ -105 dBm moderate, "
                                "≥ -115 dBm poor, < -115 dBm very poor"));
}

// Qt's dialogs speak the window's language: "是"/"否" with the Chinese texts.
TEST(Language, QtsDialogButtonsFollowTheLanguage) {
    struct Case { const char *lang, *yes, *no; };
    for (const Case &c : {Case{"zh", "是", "否"}, Case{"en", "Yes", "No"}}) {
        SCOPED_TRACE(c.lang);
        const Untranslated restore;
        ASSERT_TRUE(language::install(QString::fromLatin1(c.lang), {kBuiltTranslations}));
        QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("q"),
                        QMessageBox::Yes | QMessageBox::No);
        EXPECT_TRUE(box.button(QMessageBox::Yes)->text().contains(QString::fromUtf8(c.yes)))
            << box.button(QMessageBox::Yes)->text().toStdString();
        EXPECT_TRUE(box.button(QMessageBox::No)->text().contains(QString::fromUtf8(c.no)))
            << box.button(QMessageBox::No)->text().toStdString();
    }
}

} // namespace
