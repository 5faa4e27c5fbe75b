#pragma once
// Every modal question and notice of the window goes through a Prompter, so tests can
// answer in advance and no test ever blocks on a dialog.
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

class Prompter {
public:
    virtual ~Prompter() = default;
    virtual bool askYesNo(QWidget *parent, const QString &title, const QString &text) = 0;
    virtual std::optional<QString> askText(QWidget *parent, const QString &title,
                                           const QString &prompt, const QString &initial) = 0;
    // A non-blocking notice (the window goes on).
    virtual void notice(QWidget *parent, const QString &title, const QString &text) = 0;
    // The name of a file to write, `suggested` first; nothing when cancelled. Unless a prompter
    // has a file dialog, the name is asked for as text.
    virtual std::optional<QString> askSaveFileName(QWidget *parent, const QString &title, const QString &suggested) {
        return askText(parent, title, QStringLiteral("文件："), suggested);
    }
};
