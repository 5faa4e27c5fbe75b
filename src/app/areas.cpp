// Building the login row and the address and login-method frames.
#include "app/form1.h"
#include "widgets/look.h"
#include <QButtonGroup>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>

namespace {
// The host name under which the device's own web interface answers ("Auto URL").
const QString kAutoUrlHost = QStringLiteral("brelin.home.arpa");
} // namespace

// Fills login_ with widgets owned by their Qt parents, so the pointers in the struct need no
// deleting. Positions are in the design's own units, relative to the parent: the row sits on the
// window, the radio buttons inside Frame2.
void Form1::setupLoginArea() {
    LoginArea &a = login_;
    a.Label4 = makeLabel(this, QStringLiteral("Label4"), QStringLiteral("Password"), 60, 5040, 780, 300);
    a.txtPassword = place(new QLineEdit(this), QStringLiteral("txtPassword"), 840, 5040, 1320, 300);
    a.txtPassword->setEchoMode(QLineEdit::Password);
    a.txtPassword->setToolTip(QStringLiteral("Brelin管理员登录密码"));
    // textChanged also fires when code sets the text, so filling the box from the program runs
    // txtPassword_Change as typing does.
    connect(a.txtPassword, &QLineEdit::textChanged, this, [this] { txtPassword_Change(); });

    // One row per button: the LoginArea field to fill, the object name, caption, left edge and
    // click handler. The object names must stay as they are, because form1.cpp finds these buttons
    // by name.
    static const struct {
        QPushButton *LoginArea::*member;
        const char *name, *caption;
        int left;
        void (Form1::*handler)();
    } buttons[] = {
        {&LoginArea::cmdLogin, "cmdLogin", "登录", 2220, &Form1::cmdLogin_Click},
        {&LoginArea::cmdLogOut, "cmdLogOut", "注销", 3000, &Form1::cmdLogOut_Click},
        {&LoginArea::cmdLoginState, "cmdLoginState", "Login State", 3780, &Form1::cmdLoginState_Click},
    };
    for (const auto &b : buttons) {
        // The wider third button ends the row at 3780 + 1260 = 5040; the other two are 720 wide,
        // which leaves a gap of 60 after each (2220 + 720 = 2940, next at 3000).
        const int width = b.member == &LoginArea::cmdLoginState ? 1260 : 720;
        QPushButton *button = makeActionButton(QLatin1String(b.name), QString::fromUtf8(b.caption),
                                               twipsRect(b.left, 5040, width, 300));
        connect(button, &QPushButton::clicked, this, b.handler);
        a.*b.member = button;
    }

    // Frame2: the login method, read at each login.
    a.Frame2 = place(new QGroupBox(QStringLiteral("LoginMode"), this), QStringLiteral("Frame2"),
                     3360, 5400, 1740, 1170);
    a.grpOption3 = new QButtonGroup(this);
    static const struct { const char *caption, *tooltip; } methods[] = {
        {"Old", "某些少数设备，例如MX310，需要使用旧方法登录"},
        {"New", "推荐大部分设备使用该方法登录"},
        {"Web", "适用于各种老版UI设备登录"}};
    for (int i = 0; i < 3; ++i) {
        a.Option3[i] = place(new QRadioButton(QString::fromUtf8(methods[i].caption), a.Frame2),
                             indexed("Option3", i), 150, 300 + i * 255, 1500, 255);
        a.Option3[i]->setToolTip(QString::fromUtf8(methods[i].tooltip));
        // The id equals the index in Option3, so the group's checked id is directly the chosen
        // method: 0, 1 or 2.
        a.grpOption3->addButton(a.Option3[i], i);
    }
    a.Option3[1]->setChecked(true);
}

void Form1::setupAddressArea() {
    AddressArea &a = address_;
    // Frame1: the custom address (four octet boxes laid over the dots of Option2(1)'s caption)
    // or the device's web host name.
    a.Frame1 = place(new QGroupBox(QStringLiteral("Brelin Login URL"), this),
                     QStringLiteral("Frame1"), 60, 5400, 3240, 1170);
    a.grpOption2 = new QButtonGroup(this);
    a.Option2[1] = place(new QRadioButton(QStringLiteral("    .    .    ."), a.Frame1),
                         indexed("Option2", 1), 120, 300, 3060, 330);
    a.Option2[2] = place(new QRadioButton(QStringLiteral("Auto URL"), a.Frame1),
                         indexed("Option2", 2), 120, 720, 1500, 300);
    // Must come before the font is measured below: the boxes are placed by this font's widths and
    // would miss the dots if it changed later.
    a.Option2[1]->setFont(monoFont(12));
    setTag(a.Option2[2], kAutoUrlHost);
    a.Option2[2]->setToolTip(QStringLiteral("使用") + kAutoUrlHost +
                             QStringLiteral("作为登录入口，比较方便，但是处于二级路由下将无法登录！"));

    // Each box covers the four blanks before a dot of the caption; the last follows the last dot.
    QRadioButton *custom = a.Option2[1];
    const QFontMetricsF fm(custom->font());
    const qreal cell = fm.horizontalAdvance(QStringLiteral("    ."));
    const qreal dot = fm.horizontalAdvance(QLatin1Char('.'));
    QStyleOptionButton opt;
    opt.initFrom(custom);
    // Where the caption's text begins, past the radio indicator and its spacing. It is in Frame1's
    // coordinates, which the boxes share as children of the same frame.
    const int textStart = custom->x() +
                          custom->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &opt, custom) +
                          custom->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &opt, custom);
    static const char *const octets[] = {"192", "168", "8", "1"};
    for (int i = 0; i < 4; ++i) {
        auto *box = new QLineEdit(QString::fromLatin1(octets[i]), a.Frame1);
        box->setObjectName(indexed("txtHL", i));
        box->setAlignment(Qt::AlignCenter);
        // Each offset is rounded from the exact product, so errors don't add up: a cell of 48.4
        // gives 0, 48, 97 and 145, where a rounded cell would end at 144.
        box->setGeometry(textStart + qRound(i * cell), custom->y(), qRound(cell - dot), custom->height());
        a.txtHL[i] = box;
        onEvent(box, [this, i](QEvent *e) { return txtHL_Event(i, e); });
        // Connected after the constructor has set the octet, so the starting values don't run
        // txtHL_Change while later boxes are still null.
        connect(box, &QLineEdit::textChanged, this, [this, i] { txtHL_Change(i); });
    }
    // Starts at 1 because Option2[0] stays null.
    for (int i = 1; i <= 2; ++i) {
        a.grpOption2->addButton(a.Option2[i], i);
        // A switch toggles both buttons, one off and one on; only the one going on acts.
        connect(a.Option2[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) Option2_Click(i);
        });
    }
    // Comes last because it fires toggled and so runs Option2_Click(1) at once, when all four
    // boxes exist.
    a.Option2[1]->setChecked(true);
}
