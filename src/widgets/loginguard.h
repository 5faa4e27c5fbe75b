#pragma once
// The login as the other panels need it (the login panel provides it).
class LoginGuard {
public:
    virtual ~LoginGuard() = default;
    // The device reports this client's session as logged in.
    virtual bool isLoggedIn() = 0;
    // Logs in with the method and password the window shows (the login button's handler).
    virtual void logIn() = 0;
    // True when the session is logged in, or is after one login.
    virtual bool loggedInOrLogIn() = 0;
};
