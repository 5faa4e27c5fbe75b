/*
 * Builds the login document for either method and turns the device's answer text into an Outcome.
 * The token matters only to the New method, where it is hashed together with the password.
 */
#include "auth/login_request.h"
#include "api/text.h"
#include "auth/base64.h"
#include "auth/sha256.h"

namespace login {

QString newPasswordValue(const QString &password, const QString &token) {
    const CSHA256 sha;
    const QString first = sha.SHA256(password);
    // The first hash is encoded as the text SHA256 returned, not as raw digest bytes, and the
    // token goes last, so each new token changes the value.
    const QString second = sha.SHA256(QStringLiteral("admin") + Base64Encode(first) + token);
    return Base64Encode(second);
}

QString requestBody(Method method, const QString &password, const QString &token) {
    QString body = RequestProlog + QStringLiteral("<Username>admin</Username><Password>");
    if (method == Method::Old)
        return body + Base64Encode(password) + QStringLiteral("</Password></request>");
    return body + newPasswordValue(password, token) +
           QStringLiteral("</Password><password_type>4</password_type></request>");
}

Outcome judge(const QString &answer) {
    struct Refusal { const char *code; const char *message; };
    static const Refusal refusals[] = {
        {"108001", QT_TRANSLATE_NOOP("messages", "登录失败！用户名无效")},
        {"108002", QT_TRANSLATE_NOOP("messages", "登录失败！密码错误")},
        {"108003", QT_TRANSLATE_NOOP("messages", "登录失败！当前登录操作太频繁，请稍后重试！")},
        {"108006", QT_TRANSLATE_NOOP("messages", "登录失败！登录无效，可能密码无效或登录方式不对！")},
        {"108007", QT_TRANSLATE_NOOP("messages", "登录失败！多次登录失败，已经被禁止登录，请稍后或重启设备后再试！")},
    };
    const bool isError = answer.contains(QLatin1String("<error>"));
    if (!isError && answer.contains(QLatin1String("OK"))) return {true, QString(), true};
    // The codes are looked for anywhere in the answer, and the first match in table order decides.
    for (const Refusal &r : refusals)
        if (answer.contains(QLatin1String(r.code))) return {false, QString::fromUtf8(r.message), false};
    // An empty answer also ends here, which gives callers their message for a silent device; the
    // buttons are enabled so that the user can try again.
    return {false, QStringLiteral(QT_TRANSLATE_NOOP("messages", "登录失败！登录入口选择错误或当前网络中没有Brelin设备！")), true};
}

} // namespace login
