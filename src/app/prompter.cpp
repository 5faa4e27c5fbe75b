/*
 * Asks the user through Qt's message and input dialogs. The two questions block until answered and
 * return the answer, while the notice returns at once and leaves its box open.
 */
#include "app/prompter.h"
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>

bool DialogPrompter::askYesNo(QWidget *parent, const QString &title, const QString &text) {
    // No is the default button, so a bare Enter declines.
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

std::optional<QString> DialogPrompter::askText(QWidget *parent, const QString &title,
                                               const QString &prompt, const QString &initial) {
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(prompt);
    dialog.setTextValue(initial);
    // The prompt may hold device text (the network listing): plain text, never markup.
    for (QLabel *label : dialog.findChildren<QLabel *>()) label->setTextFormat(Qt::PlainText);
    // Cancelling gives nullopt, which callers can tell from an accepted empty text.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
}

void DialogPrompter::notice(QWidget *parent, const QString &title, const QString &text) {
    // On the heap because the box outlives this call; closing it frees it.
    auto *box = new QMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}
