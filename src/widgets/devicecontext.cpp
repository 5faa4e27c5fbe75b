/*
 * Locks the action buttons while a device operation runs and unlocks them when the outermost one
 * finishes. A handler holds an Operation, calls setFalse, then ensureLogin, and ends with SetTrue;
 * a failed login has already called SetTrue.
 */
#include "widgets/devicecontext.h"
#include "widgets/loginguard.h"
#include <QCoreApplication>
#include <QPushButton>

DeviceContext::DeviceContext(Prompter &prompter, QLabel *resultLabel, QObject *parent)
    : QObject(parent), prompter_(prompter), resultLabel_(resultLabel) {}

void DeviceContext::setModel(const api::DeviceModel &model) {
    model_ = model;
    emit modelChanged(model_);
}

bool DeviceContext::isLoggedIn() { return login_ && login_->isLoggedIn(); }

void DeviceContext::logIn() {
    if (login_) login_->logIn();
}

bool DeviceContext::ensureLoggedIn() { return ensureLogin() == LoginCheck::LoggedIn; }

LoginCheck DeviceContext::ensureLogin() {
    // Without a login guard the result is NoAnswer, so the operation is abandoned.
    const LoginCheck check = login_ ? login_->loggedInOrLogIn() : LoginCheck::NoAnswer;
    if (check != LoginCheck::LoggedIn) SetTrue();
    return check;
}

DeviceContext::Operation::Operation(DeviceContext &context) : context_(context) {
    ++context_.operationDepth_;
}

DeviceContext::Operation::~Operation() {
    // Nested operations take the depth from 2 to 1 and emit nothing; only reaching 0 signals.
    if (--context_.operationDepth_ == 0) emit context_.operationsEnded();
}

void DeviceContext::setEnableCondition(QPushButton *button, std::function<bool()> allowed) {
    conditions_.append({button, std::move(allowed)});
}

void DeviceContext::setFalse() {
    for (QPushButton *b : actionButtons_) b->setEnabled(false);
    QCoreApplication::processEvents();
}

void DeviceContext::SetTrue() {
    // Depth 1 is the caller's own Operation, so it must still be alive only once here.
    if (operationDepth_ > 1) return;   // inside another operation: the outer one unlocks
    const auto conditional = [this](QPushButton *b) {
        for (const auto &c : conditions_)
            if (c.first == b) return true;
        return false;
    };
    for (QPushButton *b : actionButtons_)
        if (!conditional(b)) b->setEnabled(true);
    QCoreApplication::processEvents();
    // A false condition leaves its button as it was, normally disabled by setFalse; with two
    // conditions on one button, either enables it.
    for (const auto &c : conditions_)
        if (c.second()) c.first->setEnabled(true);
}
