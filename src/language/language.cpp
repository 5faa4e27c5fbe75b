#include "language/language.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <cstring>

#ifndef BRELIN_TRANSLATIONS_DIR
#define BRELIN_TRANSLATIONS_DIR ""
#endif

namespace language {

namespace {

// The file's language: Chinese is the mainland's, as the window's source texts are.
QString fileLanguage(const QString &lang) {
    return lang == kSource ? QStringLiteral("zh_CN") : lang;
}

QString fileName(const QString &lang, const Catalogue &catalogue) {
    return QStringLiteral("%1_%2.qm").arg(catalogue.name, fileLanguage(lang));
}

bool isCLocale(const QString &name) {
    // An encoding suffix does not change the answer: "C.UTF-8" counts as C through the "C."
    // prefix, while a bare prefix test on "C" would also catch other names.
    return name == QLatin1String("C") || name == QLatin1String("POSIX") ||
           name.startsWith(QLatin1String("C.")) || name.startsWith(QLatin1String("POSIX."));
}

// The locale of messages as the C library takes it: LC_ALL, else LC_MESSAGES, else LANG.
QString messagesLocale() {
    // An empty variable counts as unset: with LC_ALL empty and LANG=de_DE.UTF-8 the result is
    // de_DE.UTF-8.
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const QString value = qEnvironmentVariable(name); !value.isEmpty()) return value;
    return QStringLiteral("C");
}

} // namespace

const Catalogue &window() {
    static const Catalogue c{QStringLiteral("brelin"), kSource, QStringLiteral("Chinese")};
    return c;
}

const Catalogue &tool() {
    static const Catalogue c{QStringLiteral("brelin-cli"), kEnglish, QStringLiteral("English")};
    return c;
}

// One rule for both catalogues (the parameter stays for a catalogue whose rule differs).
QString choose(const QStringList &uiLanguages, const QStringList &translated, [[maybe_unused]] const Catalogue &catalogue) {
    for (const QString &ui : uiLanguages) {
        if (ui == QLatin1String("C") || ui == QLatin1String("POSIX")) return kEnglish;
        QString name = ui;
        name.replace(QLatin1Char('-'), QLatin1Char('_'));
        const QString base = name.section(QLatin1Char('_'), 0, 0).toLower();
        if (base == kSource) return kSource;
        for (const QString &candidate : {name, base})
            if (translated.contains(candidate)) return candidate;
    }
    return kEnglish;
}

QString fromOption(const QString &value) {
    return value == kSource || value == kEnglish ? value : QString();
}

QStringList translationDirs() {
    // Beside the program (a build tree), then the installed folder, which is relative to the
    // program's own (wherever the files were installed).
    const QString exeDir = QCoreApplication::applicationDirPath();
    QStringList dirs{exeDir + QStringLiteral("/translations")};
    const QString installed = QStringLiteral(BRELIN_TRANSLATIONS_DIR);
    // filePath() leaves an absolute folder as it is and puts a relative one under the program's
    // folder; cleanPath() then resolves any ".." in it.
    if (!installed.isEmpty()) dirs << QDir::cleanPath(QDir(exeDir).filePath(installed));
    return dirs;
}

QStringList translatedLanguages(const QStringList &dirs, const Catalogue &catalogue) {
    const QString prefix = catalogue.name + u'_';
    QStringList langs;
    for (const QString &dir : dirs)
        for (const QFileInfo &file :
             QDir(dir).entryInfoList({prefix + QStringLiteral("*.qm")}, QDir::Files)) {
            // For brelin the prefix "brelin_" is cut off, so brelin_zh_CN.qm leaves zh_CN, which
            // becomes "zh", the form that choose() and install() work with.
            QString lang = file.completeBaseName().mid(prefix.size());
            if (lang == fileLanguage(kSource)) lang = kSource;
            if (!langs.contains(lang)) langs << lang;
        }
    return langs;
}

namespace {

// The catalogue's own translation file for `lang` from the first of `dirs` that has it,
// installed; false when none has it.
bool installOwn(const QString &lang, const QStringList &dirs, const Catalogue &catalogue) {
    QCoreApplication *app = QCoreApplication::instance();
    for (const QString &dir : dirs) {
        auto *own = new QTranslator(app);
        if (own->load(fileName(lang, catalogue), dir)) {
            QCoreApplication::installTranslator(own);
            return true;
        }
        delete own;
    }
    return false;
}

} // namespace

bool install(const QString &lang, const QStringList &dirs, const Catalogue &catalogue) {
    QCoreApplication *app = QCoreApplication::instance();
    // Qt's own texts (the dialogs' buttons), where Qt has them in this language.
    auto *qt = new QTranslator(app);
    if (qt->load(QStringLiteral("qtbase_") + fileLanguage(lang),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    if (lang == catalogue.source) return true;
    return installOwn(lang, dirs, catalogue);
}

bool messagesLocaleIsC() { return isCLocale(messagesLocale()); }

QString pick(const QString &requested, const QStringList &translated, const Catalogue &catalogue) {
    if (!requested.isEmpty()) return requested;
    if (messagesLocaleIsC()) return kEnglish;
    return choose(QLocale::system().uiLanguages(), translated, catalogue);
}

QString setUp(const QString &requested, const Catalogue &catalogue) {
    const QStringList dirs = translationDirs();
    const QString lang = pick(requested, translatedLanguages(dirs, catalogue), catalogue);
    // The shared message table in the tool's language (nothing to load for Chinese, its source).
    if (&catalogue != &window() && lang != window().source) installOwn(lang, dirs, window());
    if (install(lang, dirs, catalogue)) return lang;
    std::fprintf(stderr, "%s: no translation %s in %s; the texts stay in %s\n",
                 qPrintable(QCoreApplication::applicationName()), qPrintable(fileName(lang, catalogue)),
                 qPrintable(dirs.join(QStringLiteral(", "))), qPrintable(catalogue.sourceName));
    return catalogue.source;
}

QString english(const char *context, const QString &source) {
    static QTranslator *const translator = [] {
        auto *t = new QTranslator(QCoreApplication::instance());
        for (const QString &dir : translationDirs())
            if (t->load(fileName(kEnglish, window()), dir)) break;
        return t;
    }();
    const QString translated = translator->translate(context, source.toUtf8().constData());
    return translated.isEmpty() ? source : translated;
}

std::optional<QString> optionValue(int argc, char **argv) {
    static const char option[] = "--language";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) break;
        // As the last argument, "--language" gives an empty string rather than nullopt, so the
        // caller can tell a missing value from a missing option.
        if (std::strcmp(argv[i], option) == 0) return i + 1 < argc ? QString::fromLocal8Bit(argv[i + 1]) : QString();
        // sizeof counts the closing NUL, so it is 11 for the 10 characters of "--language": index
        // 10 must hold '=', and the value starts at 11. "--languages" fails the test.
        if (std::strncmp(argv[i], option, sizeof option - 1) == 0 && argv[i][sizeof option - 1] == '=')
            return QString::fromLocal8Bit(argv[i] + sizeof option);
    }
    return std::nullopt;
}

} // namespace language
