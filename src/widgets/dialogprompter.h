#pragma once
#include "widgets/prompter.h"

// The window's real dialogs.
class DialogPrompter : public Prompter {
public:
    bool askYesNo(QWidget *parent, const QString &title, const QString &text) override;
    std::optional<QString> askText(QWidget *parent, const QString &title, const QString &prompt,
                                   const QString &initial) override;
    void notice(QWidget *parent, const QString &title, const QString &text) override;
    std::optional<QString> askSaveFileName(QWidget *parent, const QString &title, const QString &suggested) override;
};
