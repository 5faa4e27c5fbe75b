#pragma once
// The login as the other panels need it (the login panel provides it).

// What the login guard found: the session logged in; refused (the device answered, and the
// session is still logged out after one login); or no answer (the state request or a request of
// the login got none: the device is not known to be there).
enum class LoginCheck { LoggedIn, Refused, NoAnswer };

class LoginGuard {
public:
    virtual ~LoginGuard() = default;
    // The device reports this client's session as logged in.
    virtual bool isLoggedIn() = 0;
    // Logs in with the method and password the window shows (the login button's handler).
    virtual void logIn() = 0;
    // The session logged in already, or after one login; else why not.
    virtual LoginCheck loggedInOrLogIn() = 0;
};
