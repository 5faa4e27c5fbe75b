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

// What the device says of this client's session.
enum class SessionState {
    LoggedIn,    // "<State>0</State>"
    LoggedOut,   // any other answer
    NoAnswer,    // the request got no answer (time-out, refused, reset)
};
SessionState sessionState(const QString &baseUrl);

// The device reports this client's session as logged in.
bool IsLoggedIn(const QString &baseUrl);

// The "Old" or "New" login: the device's home page (its answer unused), a fresh session pair,
// then the login request with the POST headers (Referer the home page, Host the base without
// "http://"), its answer judged. The password is used exactly as given. A request that gets no
// answer ends the login there, judged as the empty answer (`answered` false): the next request
// would only wait out its time-out as well.
Outcome LogIn(const QString &baseUrl, Method method, const QString &password);

// The login guard of the device operations: logged in already, or after `logIn` has run once.
// `logIn` returns false when a request of the login got no answer. A device that does not
// answer is not asked again: no login after an unanswered state request, no second state
// request after an unanswered login.
enum class Guard { LoggedIn, LoggedOut, NoAnswer };
Guard EnsureLoggedIn(const QString &baseUrl, const std::function<bool()> &logIn);

} // namespace login
