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
};

// Real dialogs.
class DialogPrompter : public Prompter {
public:
    bool askYesNo(QWidget *parent, const QString &title, const QString &text) override;
    std::optional<QString> askText(QWidget *parent, const QString &title, const QString &prompt,
                                   const QString &initial) override;
    void notice(QWidget *parent, const QString &title, const QString &text) override;
};
