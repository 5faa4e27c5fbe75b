// Finding and loading the browser plugin. Nothing of the browser engine is touched here: the
// engine's libraries come into the process only with the plugin, on the first Web login.
#include "auth/webbrowser.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

#ifndef BRELIN_PLUGIN_DIR
#define BRELIN_PLUGIN_DIR ""
#endif

namespace weblogin {
namespace {

QStringList &chosenDirs() {
    static QStringList dirs;
    return dirs;
}

} // namespace

QString pluginFileName() { return QStringLiteral("brelin_web.so"); }

QStringList pluginDirectories() {
    if (!chosenDirs().isEmpty()) return chosenDirs();
    // Beside the executable first: a build tree always runs its own plugin, while an
    // installed program has none beside it and uses the folder chosen at build time, which
    // is relative to the executable's own (wherever the files were installed).
    const QString exeDir = QCoreApplication::applicationDirPath();
    QStringList dirs{exeDir};
    const QString installed = QStringLiteral(BRELIN_PLUGIN_DIR);
    if (!installed.isEmpty()) dirs << QDir::cleanPath(QDir(exeDir).filePath(installed));
    return dirs;
}

void setPluginDirectories(const QStringList &dirs) { chosenDirs() = dirs; }

QString missingPluginText() {
    return QStringLiteral(QT_TRANSLATE_NOOP("messages", "网页登录组件未安装，请安装软件包 brelin-monitor-weblogin"));
}

Browser *createBrowser(QWidget *parent, const QRect &geometry, QString *error) {
    static BrowserFactory *factory = nullptr;
    QString reasons;
    if (!factory) {
        for (const QString &dir : pluginDirectories()) {
            const QString file = QDir(dir).filePath(pluginFileName());
            if (!QFileInfo::exists(file)) {
                reasons += file + QStringLiteral(": not found\n");
                continue;
            }
            // The loader is kept: the plugin stays loaded for the life of the program.
            auto *loader = new QPluginLoader(file, QCoreApplication::instance());
            factory = qobject_cast<BrowserFactory *>(loader->instance());
            if (factory) break;
            reasons += file + QStringLiteral(": ") +
                       (loader->errorString().isEmpty() ? QStringLiteral("not a browser plugin")
                                                        : loader->errorString()) +
                       QLatin1Char('\n');
            loader->unload();
            delete loader;
        }
    }
    if (!factory) {
        if (error) *error = reasons.trimmed();
        return nullptr;
    }
    return factory->create(parent, geometry);
}

} // namespace weblogin
