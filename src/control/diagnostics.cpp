// "导出诊断数据" (Export diagnostics): the device's answers, private data removed, in the file
// brelin-cli capture writes, by the same code (api/capture.h).
#include "api/capture.h"
#include "control/consolepanel.h"
#include "widgets/look.h"
#include "widgets/prompter.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <algorithm>

namespace control {
namespace {

const char *const kTitle = QT_TRANSLATE_NOOP("messages", "导出诊断数据");
// The notice lists at most this many places; the file lists them all.
constexpr int kNoticeLines = 30;

} // namespace

// As brelin-cli capture: a device that refuses the login is captured all the same (its refusals
// are what the owner needs to show); the network scan is left out (it drops the connection).
void ConsolePanel::cmdExportDiagnostics_Click() {
    const Operation operation(context());
    context().setFalse();
    QLabel *lbl = context().resultLabel();
    const QDateTime now = QDateTime::currentDateTime();
    const QString suggested = QDir::home().filePath(
        QStringLiteral("brelin-diagnostics-%1.json").arg(now.toString(QStringLiteral("yyyyMMdd-HHmmss"))));
    const std::optional<QString> file = context().prompter().askSaveFileName(window(), message(QString::fromUtf8(kTitle)), suggested);
    if (!file || file->isEmpty()) {
        context().SetTrue();
        return;
    }

    QString login = QStringLiteral("logged in");
    if (!context().isLoggedIn()) {
        context().logIn();
        if (!context().isLoggedIn()) login = QStringLiteral("login failed: ") + lbl->text();
    }
    const QList<capture::Exchange> exchanges = capture::read(context().baseUrl(), false);
    if (std::none_of(exchanges.cbegin(), exchanges.cend(), [](const capture::Exchange &e) { return e.answered; })) {
        showText(lbl, QCoreApplication::translate("messages", "导出失败！设备未应答"));   // export failed: the device did not answer
        context().SetTrue();
        return;
    }
    capture::About about;
    about.login = login;
    about.time = now.toUTC();
    const capture::File written = capture::write(exchanges, about);
    QString error;
    if (!capture::save(*file, written.json, &error)) {
        showText(lbl, QCoreApplication::translate("messages", "导出失败！无法写入文件：") + error);   // export failed: cannot write the file
        context().SetTrue();
        return;
    }
    showText(lbl, QCoreApplication::translate("messages", "诊断数据已导出"));   // diagnostics exported

    // What was removed, for the owner to see before sharing the file.
    QStringList lines = capture::removedLines(written.removed);
    if (lines.size() > kNoticeLines) {
        const qsizetype more = lines.size() - kNoticeLines;
        lines = lines.mid(0, kNoticeLines);
        lines << QCoreApplication::translate("messages", "……另有%1处").arg(more);   // ... and N more places
    }
    // "Written to FILE. Removed (replaced by placeholders of the same length and shape):" / "Nothing private found".
    const QString removed = lines.isEmpty()
                                ? QCoreApplication::translate("messages", "未发现需要移除的隐私数据。")
                                : QCoreApplication::translate("messages", "已移除以下隐私数据（替换为同样长度和形式的占位符）：\n") +
                                      lines.join(u'\n');
    context().prompter().notice(window(), message(QString::fromUtf8(kTitle)),
                                QCoreApplication::translate("messages", "诊断数据已写入：\n%1\n\n%2").arg(QDir::toNativeSeparators(*file), removed));
    context().SetTrue();
}

} // namespace control
