#pragma once
// The device's documents, each path written once: the window, the command-line tool and the
// login all read and post the same ones.
#include <QString>

namespace api {

// Monitoring
inline const QString kInformationPath = QStringLiteral("/api/device/information");
inline const QString kSignalPath = QStringLiteral("/api/device/signal");
inline const QString kStatusPath = QStringLiteral("/api/monitoring/status");
inline const QString kTrafficPath = QStringLiteral("/api/monitoring/traffic-statistics");
inline const QString kPlmnPath = QStringLiteral("/api/net/current-plmn");
// Bands and network mode
inline const QString kNetModeListPath = QStringLiteral("/api/net/net-mode-list");
inline const QString kNetModePath = QStringLiteral("/api/net/net-mode");
// Registration and device control
inline const QString kPlmnListPath = QStringLiteral("/api/net/plmn-list");
inline const QString kRegisterPath = QStringLiteral("/api/net/register");
inline const QString kControlPath = QStringLiteral("/api/device/control");
inline const QString kMobileDataPath = QStringLiteral("/api/dialup/mobile-dataswitch");
// Login
inline const QString kSessionTokenPath = QStringLiteral("/api/webserver/SesTokInfo");
inline const QString kStatePath = QStringLiteral("/api/user/state-login");
inline const QString kLoginPath = QStringLiteral("/api/user/login");
inline const QString kLogoutPath = QStringLiteral("/api/user/logout");
inline const QString kHomePagePath = QStringLiteral("/html/home.html");

} // namespace api
