#include "app/instancelock.h"
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

namespace instance {
namespace {

// A folder of this user's that only this user can write to; `repair` takes the write access of
// others away from such a folder of the user's own.
bool privateFolder(const QString &path, bool repair) {
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || QDir::cleanPath(path) == QLatin1String("/")) return false;
    const QByteArray native = QFile::encodeName(QDir::cleanPath(path));
    struct stat st {};
    if (::stat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) == 0) return true;
    return repair && ::chmod(native.constData(), st.st_mode & 0700) == 0;
}

} // namespace

QString lockFolder(const QString &runtimeDir, const QString &fallbackDir) {
    if (privateFolder(runtimeDir, false)) return QDir::cleanPath(runtimeDir);
    if (fallbackDir.isEmpty() || !QDir::isAbsolutePath(fallbackDir)) return QString();
    const QString folder = QDir::cleanPath(fallbackDir);
    if (folder == QLatin1String("/")) return QString();
    QDir().mkpath(QFileInfo(folder).path());
    ::mkdir(QFile::encodeName(folder).constData(), 0700);   // fails harmlessly when it exists
    return privateFolder(folder, true) ? folder : QString();
}

} // namespace instance
