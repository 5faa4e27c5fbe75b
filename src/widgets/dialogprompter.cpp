#include "widgets/dialogprompter.h"
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>

// Dialog texts carry device text (an operator listing, a message of the device): plain text,
// never guessed as markup.

bool DialogPrompter::askYesNo(QWidget *parent, const QString &title, const QString &text) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> DialogPrompter::askText(QWidget *parent, const QString &title,
                                               const QString &prompt, const QString &initial) {
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(initial);
    for (QLabel *label : dialog.findChildren<QLabel *>()) label->setTextFormat(Qt::PlainText);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
}

void DialogPrompter::notice(QWidget *parent, const QString &title, const QString &text) {
    auto *box = new QMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

std::optional<QString> DialogPrompter::askSaveFileName(QWidget *parent, const QString &title,
                                                       const QString &suggested) {
    const QString name = QFileDialog::getSaveFileName(parent, title, suggested, QStringLiteral("JSON (*.json)"));
    if (name.isEmpty()) return std::nullopt;
    return name;
}
