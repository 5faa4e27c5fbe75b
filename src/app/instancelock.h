#pragma once
// Where the single-instance lock of brelin-monitor lives.
#include <QString>

namespace instance {

// The folder for the lock: `runtimeDir` (the user's runtime folder) when it is a usable private
// folder, else `fallbackDir`, created when missing and made private (owner only). Usable: an
// absolute path other than "/", a folder owned by this user that no one else may write to.
// Empty when neither is usable: the program then starts without the lock.
QString lockFolder(const QString &runtimeDir, const QString &fallbackDir);

inline const QString kLockFileName = QStringLiteral("brelin-monitor.lock");

} // namespace instance
