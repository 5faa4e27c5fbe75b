// Building the address frame.
#include "app/addresspanel.h"
#include "widgets/look.h"
#include <QButtonGroup>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>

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
