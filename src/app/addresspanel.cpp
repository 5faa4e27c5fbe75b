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
    a.frame = place(new QGroupBox(tr("Brelin Login URL"), window),
                     QStringLiteral("Frame1"), 60, 5400, 3240, 1170);
    a.optionGroup = new QButtonGroup(this);
    a.options[AddressArea::kCustomAddress] = place(new QRadioButton(QStringLiteral("    .    .    ."), a.frame),
                         indexed("Option2", 1), 120, 300, 3060, 330);
    a.options[AddressArea::kAutoUrl] = place(new QRadioButton(tr("Auto URL"), a.frame),
                         indexed("Option2", 2), 120, 720, 1500, 300);
    a.options[AddressArea::kCustomAddress]->setFont(monoFont(12));
    setTag(a.options[AddressArea::kAutoUrl], kAutoUrlHost);
    a.options[AddressArea::kAutoUrl]->setToolTip(tr("使用") + kAutoUrlHost +
                             tr("作为登录入口，比较方便，但是处于二级路由下将无法登录！"));
    // The custom address's caption is only the dots between the boxes.
    a.options[AddressArea::kCustomAddress]->setAccessibleName(tr("自定义设备地址"));

    // Each box covers the four blanks before a dot of the caption; the last follows the last dot.
    QRadioButton *custom = a.options[AddressArea::kCustomAddress];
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
        auto *box = new QLineEdit(QString::fromLatin1(octets[i]), a.frame);
        box->setObjectName(indexed("txtHL", i));
        box->setAlignment(Qt::AlignCenter);
        box->setAccessibleName(tr("设备地址，第 %1 段").arg(i + 1));
        box->setGeometry(textStart + qRound(i * cell), custom->y(), qRound(cell - dot), custom->height());
        a.octetBoxes[i] = box;
        onEvent(box, [this, i](QEvent *e) { return octetBoxEvent(i, e); });
        connect(box, &QLineEdit::textChanged, this, [this, i] { octetChanged(i); });
    }
    for (int i = 1; i <= 2; ++i) {
        a.optionGroup->addButton(a.options[i], i);
        connect(a.options[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) optionChosen(i);
        });
    }
    a.options[AddressArea::kCustomAddress]->setChecked(true);
}

QList<QWidget *> AddressPanel::tabStops() const {
    const AddressArea &a = area_;
    return {a.options[AddressArea::kCustomAddress], a.octetBoxes[0], a.octetBoxes[1], a.octetBoxes[2], a.octetBoxes[3], a.options[AddressArea::kAutoUrl]};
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

void AddressPanel::optionChosen(int index) {
    const auto &options = area_.options;
    if (options[AddressArea::kCustomAddress]->isChecked()) context().setBaseUrl(numericBaseUrl(area_.octetBoxes));
    if (options[AddressArea::kAutoUrl]->isChecked()) context().setBaseUrl(QStringLiteral("http://") + tagOf(options[index]));
}

void AddressPanel::octetChanged(int index) {
    const auto &octetBoxes = area_.octetBoxes;
    QLineEdit *box = octetBoxes[index];
    if (box->text().size() > 3) box->setText(QString());   // a paste of four or more
    if (box->text().size() == 3 && index <= 2) {
        caretToEndOnFocus_ = false;
        octetBoxes[index + 1]->setFocus();
    }
    context().setBaseUrl(numericBaseUrl(octetBoxes));
}

void AddressPanel::octetKeyPress(int index, int &keyAscii) {
    const auto &octetBoxes = area_.octetBoxes;
    const bool empty = octetBoxes[index]->text().isEmpty();
    if (keyAscii == 46 && !empty && index <= 2) {
        keyAscii = 0;
        caretToEndOnFocus_ = false;
        octetBoxes[index + 1]->setFocus();
        return;
    }
    if (keyAscii == 8 && empty && index >= 1) {
        caretToEndOnFocus_ = true;
        octetBoxes[index - 1]->setFocus();
        return;   // the backspace still reaches the empty box, where it changes nothing
    }
    if (!((keyAscii >= 48 && keyAscii <= 57) || keyAscii == 8)) keyAscii = 0;
}

void AddressPanel::octetFocused(int index) {
    QLineEdit *box = area_.octetBoxes[index];
    if (!caretToEndOnFocus_) {
        box->selectAll();
    } else {
        box->deselect();
        box->end(false);
    }
}

bool AddressPanel::octetBoxEvent(int index, QEvent *event) {
    QLineEdit *box = area_.octetBoxes[index];
    if (event->type() == QEvent::KeyPress) {
        const std::optional<int> code = typedCode(static_cast<QKeyEvent *>(event));
        if (!code) return false;
        int keyAscii = *code;
        octetKeyPress(index, keyAscii);
        return keyAscii == 0;   // swallowed
    }
    if (event->type() == QEvent::FocusIn) {
        // The box's own focus handling first (it selects all on Tab), then the rule.
        box->event(event);
        octetFocused(index);
        // A mouse press places the caret after the focus arrived: apply the rule after it.
        if (static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason)
            QTimer::singleShot(0, box, [this, index] {
                if (area_.octetBoxes[index]->hasFocus()) octetFocused(index);
            });
        return true;
    }
    return false;
}
