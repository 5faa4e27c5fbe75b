// Where the device is: the four octet boxes or the device's web host name.
#include "app/addresspanel.h"
#include "widgets/look.h"
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <optional>

namespace {
QString numericBaseUrl(const std::array<QLineEdit *, 4> &boxes) {
    QStringList octets;
    for (const QLineEdit *box : boxes) octets << box->text();
    return QStringLiteral("http://") + octets.join(QLatin1Char('.'));
}

// The character code of a key press, as the octet rules see it; nothing for keys that type
// no character (arrows, Home, ...), for Tab (focus travel) and for shortcuts (copy, paste).
std::optional<int> typedCode(const QKeyEvent *e) {
    if (e->key() == Qt::Key_Backspace) return 8;
    if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) return std::nullopt;
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    const QString text = e->text();
    if (text.isEmpty()) return std::nullopt;
    return text.size() == 1 ? int(text.at(0).unicode()) : 0;   // composed text: not a digit
}
} // namespace

void AddressPanel::Option2_Click(int index) {
    const auto &Option2 = area_.Option2;
    if (Option2[1]->isChecked()) context().setBaseUrl(numericBaseUrl(area_.txtHL));
    if (Option2[2]->isChecked()) context().setBaseUrl(QStringLiteral("http://") + tagOf(Option2[index]));
}

void AddressPanel::txtHL_Change(int index) {
    const auto &txtHL = area_.txtHL;
    QLineEdit *box = txtHL[index];
    if (box->text().size() > 3) box->setText(QString());   // a paste of four or more
    if (box->text().size() == 3 && index <= 2) {
        CaretToEndOnFocus = false;
        txtHL[index + 1]->setFocus();
    }
    context().setBaseUrl(numericBaseUrl(txtHL));
}

void AddressPanel::txtHL_KeyPress(int index, int &keyAscii) {
    const auto &txtHL = area_.txtHL;
    const bool empty = txtHL[index]->text().isEmpty();
    if (keyAscii == 46 && !empty && index <= 2) {
        keyAscii = 0;
        CaretToEndOnFocus = false;
        txtHL[index + 1]->setFocus();
        return;
    }
    if (keyAscii == 8 && empty && index >= 1) {
        CaretToEndOnFocus = true;
        txtHL[index - 1]->setFocus();
        return;   // the backspace still reaches the empty box, where it changes nothing
    }
    if (!((keyAscii >= 48 && keyAscii <= 57) || keyAscii == 8)) keyAscii = 0;
}

void AddressPanel::txtHL_GotFocus(int index) {
    QLineEdit *box = area_.txtHL[index];
    if (!CaretToEndOnFocus) {
        box->selectAll();
    } else {
        box->deselect();
        box->end(false);
    }
}

bool AddressPanel::txtHL_Event(int index, QEvent *event) {
    QLineEdit *box = area_.txtHL[index];
    if (event->type() == QEvent::KeyPress) {
        const std::optional<int> code = typedCode(static_cast<QKeyEvent *>(event));
        if (!code) return false;
        int keyAscii = *code;
        txtHL_KeyPress(index, keyAscii);
        return keyAscii == 0;   // swallowed
    }
    if (event->type() == QEvent::FocusIn) {
        // The box's own focus handling first (it selects all on Tab), then the rule.
        box->event(event);
        txtHL_GotFocus(index);
        // A mouse press places the caret after the focus arrived: apply the rule after it.
        if (static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason)
            QTimer::singleShot(0, box, [this, index] {
                if (area_.txtHL[index]->hasFocus()) txtHL_GotFocus(index);
            });
        return true;
    }
    return false;
}
