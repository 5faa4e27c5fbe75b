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

const QString kEnglish = QStringLiteral("en");

QString fileName(const QString &lang) { return QStringLiteral("brelin_%1.qm").arg(lang); }

// Qt's translation of a language: the Chinese one is the mainland's, as the source texts are.
QString qtLanguage(const QString &lang) {
    return lang == kSource ? QStringLiteral("zh_CN") : lang;
}

} // namespace

QString choose(const QStringList &uiLanguages, const QStringList &translated) {
    for (const QString &ui : uiLanguages) {
        if (ui == QLatin1String("C") || ui == QLatin1String("POSIX")) return kSource;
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
    if (!installed.isEmpty()) dirs << QDir::cleanPath(QDir(exeDir).filePath(installed));
    return dirs;
}

QStringList translatedLanguages(const QStringList &dirs) {
    QStringList langs;
    for (const QString &dir : dirs)
        for (const QFileInfo &file :
             QDir(dir).entryInfoList({QStringLiteral("brelin_*.qm")}, QDir::Files)) {
            const QString lang = file.completeBaseName().mid(int(std::strlen("brelin_")));
            if (!langs.contains(lang)) langs << lang;
        }
    return langs;
}

bool install(const QString &lang, const QStringList &dirs) {
    QCoreApplication *app = QCoreApplication::instance();
    // Qt's own texts (the dialogs' buttons), where Qt has them in this language.
    auto *qt = new QTranslator(app);
    if (qt->load(QStringLiteral("qtbase_") + qtLanguage(lang),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    if (lang == kSource) return true;
    for (const QString &dir : dirs) {
        auto *own = new QTranslator(app);
        if (own->load(fileName(lang), dir)) {
            QCoreApplication::installTranslator(own);
            return true;
        }
        delete own;
    }
    return false;
}

QString setUp(const QString &requested) {
    const QStringList dirs = translationDirs();
    const QString lang = requested.isEmpty()
                             ? choose(QLocale::system().uiLanguages(), translatedLanguages(dirs))
                             : requested;
    if (install(lang, dirs)) return lang;
    std::fprintf(stderr, "%s: no translation %s in %s; the texts stay in Chinese\n",
                 qPrintable(QCoreApplication::applicationName()), qPrintable(fileName(lang)),
                 qPrintable(dirs.join(QStringLiteral(", "))));
    return kSource;
}

std::optional<QString> optionValue(int argc, char **argv) {
    static const char option[] = "--language";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) break;
        if (std::strcmp(argv[i], option) == 0) return i + 1 < argc ? QString::fromLocal8Bit(argv[i + 1]) : QString();
        if (std::strncmp(argv[i], option, sizeof option - 1) == 0 && argv[i][sizeof option - 1] == '=')
            return QString::fromLocal8Bit(argv[i] + sizeof option);
    }
    return std::nullopt;
}

} // namespace language
