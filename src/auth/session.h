#pragma once
// The login sequence and the login guard against a device, without a window: the window's
// handlers and the command-line tool run the same requests.
#include "api/paths.h"
#include "auth/login_request.h"
#include <QString>
#include <functional>

namespace login {

using api::kStatePath;
using api::kLoginPath;
using api::kLogoutPath;
using api::kHomePagePath;

// The device reports this client's session as logged in ("<State>0</State>").
bool IsLoggedIn(const QString &baseUrl);

// The "Old" or "New" login: the device's home page (its answer unused), a fresh session pair,
// then the login request with the POST headers (Referer the home page, Host the base without
// "http://"), its answer judged. The password is used exactly as given. No answer counts as
// the empty answer.
Outcome LogIn(const QString &baseUrl, Method method, const QString &password);

// The login guard of the device operations: true when the session is logged in, or is after
// `logIn` has run once.
bool EnsureLoggedIn(const QString &baseUrl, const std::function<void()> &logIn);

} // namespace login
