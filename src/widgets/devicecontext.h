#pragma once
// What the panels of the window share, and all they know of each other: where the device is,
// what it said it is, the login guard, the busy rule with the action buttons it locks, the
// result label and the dialogs. A panel reaches another only through this or through signals.
#include "api/devicemodel.h"
#include "widgets/loginguard.h"
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <utility>

class Prompter;
class QLabel;
class QPushButton;

// What an operation says when the device answered none of its requests and no login was tried
// or failed: the device did not answer.
inline const QString kNoAnswerMessage = QStringLiteral(QT_TRANSLATE_NOOP("messages", "设备没有应答！"));

class DeviceContext : public QObject {
    Q_OBJECT
public:
    DeviceContext(Prompter &prompter, QLabel *resultLabel, QObject *parent = nullptr);

    QString baseUrl() const { return baseUrl_; }
    void setBaseUrl(const QString &url) { baseUrl_ = url; }

    // What the device's information answer said; empty until the first refresh read it.
    const api::DeviceModel &model() const { return model_; }
    void setModel(const api::DeviceModel &model);

    QLabel *resultLabel() const { return resultLabel_; }   // "lbl"
    Prompter &prompter() const { return prompter_; }

    // ---- the login
    void setLoginGuard(LoginGuard *guard) { login_ = guard; }
    bool isLoggedIn();
    void logIn();
    // The login guard of every device operation: after setFalse, makes sure of a login.
    // false: the login failed, SetTrue has been called and the operation is abandoned.
    bool ensureLoggedIn();
    // The same guard, telling a refused login (the device answered) from a device that did not
    // answer. Anything but LoggedIn: SetTrue has been called.
    LoginCheck ensureLogin();

    // ---- the busy rule. Every handler that locks the buttons runs as an Operation; operations
    // nest (the login inside a refresh, the band read inside a refresh), and only the end of the
    // outermost one re-enables the buttons (SetTrue does nothing inside a nested one).
    class Operation {
    public:
        explicit Operation(DeviceContext &context);
        ~Operation();
        Operation(const Operation &) = delete;
        Operation &operator=(const Operation &) = delete;
    private:
        DeviceContext &context_;
    };
    int operationDepth() const { return operationDepth_; }

    // The action buttons, in the order setFalse and SetTrue go through them.
    void setActionButtons(const QList<QPushButton *> &buttons) { actionButtons_ = buttons; }
    const QList<QPushButton *> &actionButtons() const { return actionButtons_; }
    // A button SetTrue enables only when `allowed` says so, after the others.
    void setEnableCondition(QPushButton *button, std::function<bool()> allowed);

    void setFalse();   // every action button disabled
    void SetTrue();    // enabled again, unless inside another operation

signals:
    // The outermost operation has ended.
    void operationsEnded();
    void modelChanged(const api::DeviceModel &model);

private:
    Prompter &prompter_;
    QLabel *resultLabel_;
    QString baseUrl_;
    api::DeviceModel model_;
    LoginGuard *login_ = nullptr;
    int operationDepth_ = 0;
    QList<QPushButton *> actionButtons_;
    QList<std::pair<QPushButton *, std::function<bool()>>> conditions_;
};
