#pragma once
// The login request and how its answer is judged; no window, no network.
#include <QString>

namespace login {

enum class Method { Old, New };

// The "New" password value: Base64(SHA256("admin" + Base64(SHA256(password)) + token)).
QString newPasswordValue(const QString &password, const QString &token);

// The complete login request document for a method.
QString requestBody(Method method, const QString &password, const QString &token);

struct Outcome {
    bool success = false;     // logged in
    QString message;          // for the result label; empty on success
    bool enableButtons = false;
    bool answered = true;     // false: a request of the login got no answer
};

// Judges a login answer. An error document is never a success, even when it contains "OK"
// somewhere (inside "TOKEN", say); the known refusal codes keep the buttons disabled.
Outcome judge(const QString &answer);

inline const QString kLoggedInText = QStringLiteral(QT_TRANSLATE_NOOP("messages", "已登录！"));
inline const QString kLoggedOutText = QStringLiteral(QT_TRANSLATE_NOOP("messages", "未登录！"));

} // namespace login
