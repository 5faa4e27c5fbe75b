#pragma once
// The language of the window and the command-line tool. The program's source texts are the
// design's Chinese; every other language comes from a translation file brelin_<language>.qm,
// with Qt's own translations (its dialog buttons) in the same language.
#include <QString>
#include <QStringList>
#include <optional>

namespace language {

// The source language: the design's texts, shown without a translation.
inline const QString kSource = QStringLiteral("zh");

// The language to show for the desktop's UI languages in order of preference
// (QLocale::uiLanguages(): "en-US", "zh-Hans-CN", "C"...): the source language for a Chinese
// locale and for C or POSIX, else the first preferred language that has a translation in
// `translated` ("en", "de"...), else English.
QString choose(const QStringList &uiLanguages, const QStringList &translated);

// The value of a `--language` option, "zh" or "en"; empty when it is neither.
QString fromOption(const QString &value);

// Where the translations are looked for: beside the program (the build tree), then the folder
// chosen at build time (BRELIN_TRANSLATIONS_DIR, relative to the program's folder).
QStringList translationDirs();
// The languages that have a translation file in `dirs`.
QStringList translatedLanguages(const QStringList &dirs);

// Installs the translators of `lang` into the application: the program's own from `dirs` and
// Qt's. False when `lang` is not the source language and its translation was not found (the
// source texts are shown then).
bool install(const QString &lang, const QStringList &dirs);

// For a program at its start, after the application object is made: the language `requested`
// (from --language; empty for the desktop's), installed. Returns the language shown.
QString setUp(const QString &requested);

// The `--language` value among a program's arguments ("--language X" or "--language=X"), read
// before the application object and its parser exist; nothing when it is not given.
std::optional<QString> optionValue(int argc, char **argv);

} // namespace language
