#pragma once
// The language of the window and the command-line tool. Each program has a catalogue of its
// own: the window's source texts are the design's Chinese, the command-line tool's are English;
// every other language comes from a translation file <catalogue>_<language>.qm (Chinese:
// <catalogue>_zh_CN.qm), with Qt's own translations (its dialog buttons) in the same language.
#include <QString>
#include <QStringList>
#include <optional>

namespace language {

// The source language of the window: the design's texts, shown without a translation.
inline const QString kSource = QStringLiteral("zh");
inline const QString kEnglish = QStringLiteral("en");

// A program's translations.
struct Catalogue {
    QString name;         // the files' name before "_<language>.qm"
    QString source;       // the language of the source texts (no file: shown as they are)
    QString sourceName;   // that language, named in the notice of a missing translation
};
// The window: brelin_<language>.qm, Chinese source texts.
const Catalogue &window();
// brelin-cli: brelin-cli_<language>.qm, English source texts.
const Catalogue &tool();

// C or POSIX as the locale of messages (LC_ALL, else LC_MESSAGES, else LANG; none set counts
// as C) gives English in both programs whatever LANGUAGE says, as gettext gives untranslated
// messages: minimal systems, containers and ssh logins run C.UTF-8, and Chinese is shown only
// when the locale or --language asks for it.
bool messagesLocaleIsC();

// The language to show for the desktop's UI languages in order of preference
// (QLocale::uiLanguages(): "en-US", "zh-Hans-CN", "C"...): Chinese ("zh") for a Chinese
// locale, English for C or POSIX, else the first preferred language that has a translation in
// `translated` ("en", "de"...), else English.
QString choose(const QStringList &uiLanguages, const QStringList &translated,
               const Catalogue &catalogue = window());

// The value of a `--language` option, "zh" or "en"; empty when it is neither.
QString fromOption(const QString &value);

// Where the translations are looked for: beside the program (the build tree), then the folder
// chosen at build time (BRELIN_TRANSLATIONS_DIR, relative to the program's folder).
QStringList translationDirs();
// The languages that have a translation file of `catalogue` in `dirs`.
QStringList translatedLanguages(const QStringList &dirs, const Catalogue &catalogue = window());

// Installs the translators of `lang` into the application: the program's own from `dirs` and
// Qt's. False when `lang` is not the source language and its translation was not found (the
// source texts are shown then).
bool install(const QString &lang, const QStringList &dirs, const Catalogue &catalogue = window());

// The language a program shows: `requested` (from --language) when given, else English for a
// C or POSIX locale of messages, else choose() over the desktop's UI languages.
QString pick(const QString &requested, const QStringList &translated, const Catalogue &catalogue = window());

// For a program at its start, after the application object is made: the language `requested`
// (from --language; empty for the desktop's), installed. Returns the language shown. The tool
// also installs the window's catalogue of that language: the message table both programs
// show (the device's error codes, a request's verdict, the login's outcomes) is the window's,
// in the context "messages", with Chinese source texts.
QString setUp(const QString &requested, const Catalogue &catalogue = window());

// A text of the window's catalogue in English, whatever language the program shows (for what
// a script reads, as --json's messages): from brelin_en.qm of translationDirs(), loaded once;
// the text as it is when it has no translation there.
QString english(const char *context, const QString &source);

// The `--language` value among a program's arguments ("--language X" or "--language=X"), read
// before the application object and its parser exist; nothing when it is not given.
std::optional<QString> optionValue(int argc, char **argv);

} // namespace language
