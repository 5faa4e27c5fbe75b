// The address panel: building the address frame; where the device is, the four octet boxes
// or the device's web host name.
#include "app/addresspanel.h"
#include "widgets/look.h"
#include <QButtonGroup>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <optional>

namespace {
// The host name under which the device's own web interface answers ("Auto URL").
const QString kAutoUrlHost = QStringLiteral("brelin.home.arpa");
} // namespace

AddressPanel::AddressPanel(DeviceContext &context, QWidget *window) : Panel(context, window) {
    AddressArea &a = area_;
    // Frame1: the custom address (four octet boxes laid over the dots of Option2(1)'s caption)
    // or the device's web host name.
    a.Frame1 = place(new QGroupBox(tr("Brelin Login URL"), window),
                     QStringLiteral("Frame1"), 60, 5400, 3240, 1170);
    a.grpOption2 = new QButtonGroup(this);
    a.Option2[1] = place(new QRadioButton(QStringLiteral("    .    .    ."), a.Frame1),
                         indexed("Option2", 1), 120, 300, 3060, 330);
    a.Option2[2] = place(new QRadioButton(tr("Auto URL"), a.Frame1),
                         indexed("Option2", 2), 120, 720, 1500, 300);
    a.Option2[1]->setFont(monoFont(12));
    setTag(a.Option2[2], kAutoUrlHost);
    a.Option2[2]->setToolTip(tr("使用") + kAutoUrlHost +
                             tr("作为登录入口，比较方便，但是处于二级路由下将无法登录！"));
    // The custom address's caption is only the dots between the boxes.
    a.Option2[1]->setAccessibleName(tr("自定义设备地址"));

    // Each box covers the four blanks before a dot of the caption; the last follows the last dot.
    QRadioButton *custom = a.Option2[1];
    const QFontMetricsF fm(custom->font());
    const qreal cell = fm.horizontalAdvance(QStringLiteral("    ."));
    const qreal dot = fm.horizontalAdvance(QLatin1Char('.'));
    QStyleOptionButton opt;
    opt.initFrom(custom);
    const int textStart = custom->x() +
                          custom->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &opt, custom) +
                          custom->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &opt, custom);
    static const char *const octets[] = {"192", "168", "8", "1"};
    for (int i = 0; i < 4; ++i) {
        auto *box = new QLineEdit(QString::fromLatin1(octets[i]), a.Frame1);
        box->setObjectName(indexed("txtHL", i));
        box->setAlignment(Qt::AlignCenter);
        box->setAccessibleName(tr("设备地址，第 %1 段").arg(i + 1));
        box->setGeometry(textStart + qRound(i * cell), custom->y(), qRound(cell - dot), custom->height());
        a.txtHL[i] = box;
        onEvent(box, [this, i](QEvent *e) { return txtHL_Event(i, e); });
        connect(box, &QLineEdit::textChanged, this, [this, i] { txtHL_Change(i); });
    }
    for (int i = 1; i <= 2; ++i) {
        a.grpOption2->addButton(a.Option2[i], i);
        connect(a.Option2[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) Option2_Click(i);
        });
    }
    a.Option2[1]->setChecked(true);
}

QList<QWidget *> AddressPanel::tabStops() const {
    const AddressArea &a = area_;
    return {a.Option2[1], a.txtHL[0], a.txtHL[1], a.txtHL[2], a.txtHL[3], a.Option2[2]};
}

// Where the device is: the four octet boxes or the device's web host name.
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
