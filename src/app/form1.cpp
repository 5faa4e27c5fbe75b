// The window: construction of every control from the tables below, start-up, close, and the
// locking of the action buttons. Geometry is in twips and goes through px() once, here.
#include "app/form1.h"
#include "app/passwordstore.h"
#include "app/prompter.h"
#include "widgets/bar.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {

const char *const kTagProperty = "brelinTag";

// The host name under which the device's own web interface answers ("Auto URL").
const QString kAutoUrlHost = QStringLiteral("brelin.home.arpa");

// Shown after the version in the caption unless the caller brings its own.
const QString kDefaultSupportNotice = QStringLiteral("【非官方工具，仅供个人使用】");

QFont uiFont(qreal points, bool bold = false) {
    QFont f;
    f.setFamilies({QStringLiteral("Microsoft YaHei"), QStringLiteral("微软雅黑"),
                   QStringLiteral("Noto Sans CJK SC"), QStringLiteral("DejaVu Sans")});
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QFont monoFont(qreal points, bool bold = false) {
    QFont f;
    f.setFamilies({QStringLiteral("Consolas"), QStringLiteral("Inconsolata"),
                   QStringLiteral("DejaVu Sans Mono")});
    f.setStyleHint(QFont::Monospace);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

void setTextColor(QWidget *w, const QColor &c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::ButtonText, c);
    p.setColor(QPalette::Text, c);
    w->setPalette(p);
}

QRect twipsRect(int left, int top, int width, int height) {
    return QRect(px(left), px(top), px(width), px(height));
}

// Gives the control its design name and places it (twips).
template <class W>
W *place(W *w, const QString &name, int left, int top, int width, int height) {
    w->setObjectName(name);
    w->setGeometry(twipsRect(left, top, width, height));
    return w;
}

QString indexed(const char *name, int i) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}

// A label with its text, or its caption.
struct LabelSpec {
    QLabel *Form1::*member;
    const char *name;
    const char *text;
    int left, top, width, height;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
};

// The small charge symbol beside the battery bar: a lightning bolt, 10 x 19 pixels.
QPixmap chargePixmap() {
    QPixmap pm(10, 19);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(224, 170, 1));
    const QPointF bolt[] = {{6.5, 0}, {1, 10.5}, {4.5, 10.5}, {3, 19}, {9, 7.5}, {5.5, 7.5}, {7.5, 0}};
    p.drawPolygon(bolt, int(std::size(bolt)));
    return pm;
}

} // namespace

QString tagOf(const QWidget *w) { return w->property(kTagProperty).toString(); }
void setTag(QWidget *w, const QString &tag) { w->setProperty(kTagProperty, tag); }

Form1::Form1(const Form1Options &options, QWidget *parent) : QWidget(parent), options_(options) {
    setupWindow();
    setupSignalArea();
    setupCellArea();
    setupTrafficArea();
    setupLoginArea();
    setupAddressArea();
    setupActionButtons();
    setupAutoRefresh();
    setupConsole();
    setupNetModeOptions();
    startUp();
}

Form1::~Form1() = default;

Prompter &Form1::prompter() {
    if (options_.prompter) return *options_.prompter;
    if (!ownPrompter_) ownPrompter_ = std::make_unique<DialogPrompter>();
    return *ownPrompter_;
}

PasswordStore &Form1::passwordStore() {
    if (options_.passwordStore) return *options_.passwordStore;
    if (!ownStore_) ownStore_ = std::make_unique<KeyringPasswordStore>();
    return *ownStore_;
}

// ---- construction --------------------------------------------------------------------------

void Form1::setupWindow() {
    setObjectName(QStringLiteral("Form1"));
    setFont(uiFont(9));
    setFixedSize(px(10200), px(6615));   // client area; Command5 changes the width later

    lbl = place(new QLabel(this), QStringLiteral("lbl"), 5160, 5715, 4740, 240);
    lbl->setFont(uiFont(9));
    setTextColor(lbl, QColor(0, 0, 255));   // &H00FF0000& (BGR)

    Line1 = place(new QFrame(this), QStringLiteral("Line1"), 0, 1980, 5100, 30);
    Line2 = place(new QFrame(this), QStringLiteral("Line2"), 0, 3480, 5100, 30);
    for (QFrame *line : {Line1, Line2}) {
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
    }
}

void Form1::setupSignalArea() {
    static const std::pair<const char *, Bar *Form1::*> bars[] = {
        {"barRSSI", &Form1::barRSSI},     {"barRSRP", &Form1::barRSRP},
        {"barRSRQ", &Form1::barRSRQ},     {"barSINR", &Form1::barSINR},
        {"barPUSCH", &Form1::barPUSCH},   {"barPUCCH", &Form1::barPUCCH},
        {"barDLMCS", &Form1::barDLMCS},   {"barDLMCS2", &Form1::barDLMCS2},
        {"barULMCS", &Form1::barULMCS},   {"barBattery", &Form1::barBattery}};
    for (const BarInstance &instance : mainWindowBars()) {
        Bar *bar = makeBar(this, instance);
        for (const auto &[name, member] : bars)
            if (qstrcmp(name, instance.name) == 0) this->*member = bar;
    }
    barBattery->hide();

    // The signal icon: four rising bars ending on one bottom line.
    static const struct { int left, top, height; } shapes[] = {
        {60, 180, 135}, {180, 135, 180}, {300, 90, 225}, {420, 45, 270}};
    for (int i = 1; i <= 4; ++i) {
        const auto &s = shapes[i - 1];
        auto *shape = place(new QFrame(this), indexed("Shape1", i), s.left, s.top, 75, s.height);
        shape->setFrameShape(QFrame::Box);
        shape->setLineWidth(1);
        shape->setAutoFillBackground(true);   // black or the window's background, by level
        Shape1[i] = shape;
    }

    static const LabelSpec captions[] = {
        {&Form1::Label15, "Label15", "RSSI", 720, 360, 975, 240, Qt::AlignCenter},
        {&Form1::Label1, "Label1", "RSRP", 1800, 360, 975, 240, Qt::AlignCenter},
        {&Form1::Label23, "Label23", "RSRQ", 2880, 360, 975, 240, Qt::AlignCenter},
        {&Form1::Label3, "Label3", "SINR", 3960, 360, 975, 240, Qt::AlignCenter},
        {&Form1::Label27, "Label27", "PUSCH/PUCCH TxPower", 60, 1320, 2280, 255},
        {&Form1::Label30, "Label30", "PDSCH MCS", 60, 1680, 1110, 255},
        {&Form1::Label31, "Label31", "PUSCH MCS", 2520, 1680, 1170, 255},
    };
    for (const LabelSpec &c : captions) {
        auto *label = place(new QLabel(QString::fromUtf8(c.text), this), QLatin1String(c.name),
                            c.left, c.top, c.width, c.height);
        label->setAlignment(c.align);
        this->*c.member = label;
    }
}

namespace {
// One caption and value pair of a readout grid; column 0 or 1, row from the grid's top.
struct ReadoutSpec {
    QLabel *Form1::*caption;
    const char *captionName;
    const char *captionText;
    QLabel *Form1::*value;
    const char *valueName;
    int column, row;
};

// Two columns of caption and value, rows 240 twips apart.
constexpr int kRowPitch = 240;
constexpr int kCaptionLeft[2] = {60, 2760}, kValueLeft[2] = {1440, 3840};
constexpr int kCaptionWidth[2] = {1380, 1080}, kValueWidth[2] = {1320, 1260};

void buildReadouts(Form1 *form, const ReadoutSpec *specs, size_t count, int gridTop) {
    for (size_t i = 0; i < count; ++i) {
        const ReadoutSpec &s = specs[i];
        const int top = gridTop + s.row * kRowPitch, col = s.column;
        form->*s.caption = place(new QLabel(QString::fromUtf8(s.captionText), form),
                                 QLatin1String(s.captionName), kCaptionLeft[col], top,
                                 kCaptionWidth[col], kRowPitch);
        form->*s.value = place(new QLabel(QStringLiteral("0"), form), QLatin1String(s.valueName),
                               kValueLeft[col], top, kValueWidth[col], kRowPitch);
    }
}
} // namespace

void Form1::setupCellArea() {
    static const ReadoutSpec cells[] = {
        {&Form1::Label5, "Label5", "PLMN", &Form1::lblPLMN, "lblPLMN", 0, 0},
        {&Form1::Label7, "Label7", "Band", &Form1::lblBand, "lblBand", 1, 0},
        {&Form1::lARFCN, "lARFCN", "EARFCN", &Form1::lblARFCN, "lblARFCN", 0, 1},
        {&Form1::Label13, "Label13", "Band Width", &Form1::lblBW, "lblBW", 1, 1},
        {&Form1::Label25, "Label25", "DL Freq", &Form1::lblDLFreq, "lblDLFreq", 0, 2},
        {&Form1::Label2, "Label2", "UL Freq", &Form1::lblULFreq, "lblULFreq", 1, 2},
        {&Form1::lPCI, "lPCI", "PCI", &Form1::lblPCI, "lblPCI", 0, 3},
        {&Form1::Label9, "Label9", "TAC", &Form1::lblTAC, "lblTAC", 1, 3},
        {&Form1::Label11, "Label11", "ECellID", &Form1::lblCI, "lblCI", 0, 4},
        {&Form1::Label32, "Label32", "TDD Config", &Form1::lblTDD, "lblTDD", 1, 4},
        {&Form1::Label17, "Label17", "Neighbor PCI", &Form1::lblNei, "lblNei", 0, 5},
        {&Form1::Label34, "Label34", "RRC State", &Form1::lblRRC, "lblRRC", 1, 5},
    };
    buildReadouts(this, cells, std::size(cells), 2040);
}

void Form1::setupTrafficArea() {
    static const ReadoutSpec traffic[] = {
        {&Form1::Label24, "Label24", "NetType", &Form1::lblNetWorkType, "lblNetWorkType", 0, 0},
        {&Form1::Label37, "Label37", "Cur Time", &Form1::lblCurrentTime, "lblCurrentTime", 1, 0},
        {&Form1::Label28, "Label28", "Primary DNS", &Form1::lblDNS1, "lblDNS1", 0, 1},
        {&Form1::Label35, "Label35", "Total Time", &Form1::lblTotalTime, "lblTotalTime", 1, 1},
        {&Form1::Label26, "Label26", "Secondary DNS", &Form1::lblDNS2, "lblDNS2", 0, 2},
        {&Form1::lblCDL, "lblCDL", "Cur DL", &Form1::lblCurrentDL, "lblCurrentDL", 0, 3},
        {&Form1::lblCUL, "lblCUL", "Cur UL", &Form1::lblCurrentUL, "lblCurrentUL", 1, 3},
        {&Form1::lblTDL, "lblTDL", "Total DL", &Form1::lblTotalDL, "lblTotalDL", 0, 4},
        {&Form1::lblTUL, "lblTUL", "Total UL", &Form1::lblTotalUL, "lblTotalUL", 1, 4},
        {&Form1::lblUL, "lblUL", "DL Rate", &Form1::lblDLRate, "lblDLRate", 0, 5},
        {&Form1::lblDL, "lblDL", "UL Rate", &Form1::lblULRate, "lblULRate", 1, 5},
    };
    constexpr int gridTop = 3540;
    buildReadouts(this, traffic, std::size(traffic), gridTop);
    setTag(lblDLRate, QStringLiteral("0"));   // rate unit: bytes per second
    lblDLRate->setCursor(Qt::PointingHandCursor);

    // Mobile data, in the free cell of the grid. Disabled and unticked until a refresh reads it.
    Label33 = place(new QLabel(QStringLiteral("蜂窝数据："), this), QStringLiteral("Label33"),
                    kCaptionLeft[1], gridTop + 2 * kRowPitch, kCaptionWidth[1], kRowPitch);
    chkDataSwitch = place(new QCheckBox(QStringLiteral("启用"), this),
                          QStringLiteral("chkDataSwitch"), kValueLeft[1],
                          gridTop + 2 * kRowPitch, kValueWidth[1], kRowPitch);
    chkDataSwitch->setEnabled(false);

    // Operator and technology, beside the signal icon; the refresh moves lblType to follow
    // the operator name.
    lblOpeatorName = place(new QLabel(QStringLiteral("Unknown"), this),
                           QStringLiteral("lblOpeatorName"), 600, 30, 1200, 300);
    lblType = place(new QLabel(QStringLiteral("N/A"), this), QStringLiteral("lblType"), 0, 30,
                    600, 300);
    for (QLabel *l : {lblOpeatorName, lblType}) l->setFont(uiFont(10.5, true));
    lblOpeatorName->adjustSize();
    lblOpeatorName->resize(lblOpeatorName->width(), px(300));
    lblType->move(lblOpeatorName->x() + lblOpeatorName->width() + px(60), lblType->y());

    picCharge = place(new QLabel(this), QStringLiteral("picCharge"), 4755, 45, 150, 285);
    picCharge->setPixmap(chargePixmap());
    picCharge->hide();
}

void Form1::setupLoginArea() {
    Label4 = place(new QLabel(QStringLiteral("Password"), this), QStringLiteral("Label4"), 60,
                   5040, 780, 300);
    txtPassword = place(new QLineEdit(this), QStringLiteral("txtPassword"), 840, 5040, 1320, 300);
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setToolTip(QStringLiteral("Brelin管理员登录密码"));
    connect(txtPassword, &QLineEdit::textChanged, this, [this] { txtPassword_Change(); });
}

void Form1::setupAddressArea() {
    // Frame1: the custom address (four octet boxes laid over the dots of Option2(1)'s caption)
    // or the device's web host name.
    Frame1 = place(new QGroupBox(QStringLiteral("Brelin Login URL"), this),
                   QStringLiteral("Frame1"), 60, 5400, 3240, 1170);
    grpOption2 = new QButtonGroup(this);
    Option2[1] = place(new QRadioButton(QStringLiteral("    .    .    ."), Frame1),
                       indexed("Option2", 1), 120, 300, 3060, 330);
    Option2[2] = place(new QRadioButton(QStringLiteral("Auto URL"), Frame1),
                       indexed("Option2", 2), 120, 720, 1500, 300);
    Option2[1]->setFont(monoFont(12));
    setTag(Option2[2], kAutoUrlHost);
    Option2[2]->setToolTip(QStringLiteral("使用") + kAutoUrlHost +
                           QStringLiteral("作为登录入口，比较方便，但是处于二级路由下将无法登录！"));

    // Each box covers the four blanks before a dot of the caption; the last follows the last dot.
    const QFontMetricsF fm(Option2[1]->font());
    const qreal cell = fm.horizontalAdvance(QStringLiteral("    ."));
    const qreal dot = fm.horizontalAdvance(QLatin1Char('.'));
    QStyleOptionButton opt;
    opt.initFrom(Option2[1]);
    const int textStart = Option2[1]->x() +
                          Option2[1]->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &opt,
                                                           Option2[1]) +
                          Option2[1]->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &opt,
                                                           Option2[1]);
    static const char *const octets[] = {"192", "168", "8", "1"};
    for (int i = 0; i < 4; ++i) {
        auto *box = new QLineEdit(QString::fromLatin1(octets[i]), Frame1);
        box->setObjectName(indexed("txtHL", i));
        box->setAlignment(Qt::AlignCenter);
        box->setGeometry(textStart + qRound(i * cell), Option2[1]->y(), qRound(cell - dot),
                         Option2[1]->height());
        box->installEventFilter(this);
        txtHL[i] = box;
    }
    for (int i = 1; i <= 2; ++i) {
        grpOption2->addButton(Option2[i], i);
        connect(Option2[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) Option2_Click(i);
        });
    }
    for (int i = 0; i < 4; ++i)
        connect(txtHL[i], &QLineEdit::textChanged, this, [this, i] { txtHL_Change(i); });
    Option2[1]->setChecked(true);

    // Frame2: the login method, read at each login.
    Frame2 = place(new QGroupBox(QStringLiteral("LoginMode"), this), QStringLiteral("Frame2"),
                   3360, 5400, 1740, 1170);
    grpOption3 = new QButtonGroup(this);
    static const struct { const char *caption, *tooltip; } methods[] = {
        {"Old", "某些少数设备，例如MX310，需要使用旧方法登录"},
        {"New", "推荐大部分设备使用该方法登录"},
        {"Web", "适用于各种老版UI设备登录"}};
    for (int i = 0; i < 3; ++i) {
        Option3[i] = place(new QRadioButton(QString::fromUtf8(methods[i].caption), Frame2),
                           indexed("Option3", i), 150, 300 + i * 255, 1500, 255);
        Option3[i]->setToolTip(QString::fromUtf8(methods[i].tooltip));
        grpOption3->addButton(Option3[i], i);
    }
    Option3[1]->setChecked(true);
}

void Form1::setupActionButtons() {
    static const struct {
        QPushButton *Form1::*member;
        const char *name, *caption;
        int left, top, width, height;
    } buttons[] = {
        // setFalse/SetTrue order
        {&Form1::cmdShowSignal, "cmdShowSignal", "显示信号", 10320, 5520, 1140, 330},
        {&Form1::cmdRefresh, "cmdRefresh", "刷新", 5160, 5985, 1320, 300},
        {&Form1::cmdShowState, "cmdShowState", "显示设备状态", 13200, 5520, 1620, 330},
        {&Form1::cmdLogin, "cmdLogin", "登录", 2220, 5040, 720, 300},
        {&Form1::cmdShowHardwareBand, "cmdShowHardwareBand", "显示设备频段", 6540, 5985, 1320, 300},
        {&Form1::cmdLockBand, "cmdLockBand", "锁频", 7920, 5985, 900, 300},
        {&Form1::cmdUnlock, "cmdUnlock", "解除", 8880, 5985, 1020, 300},
        {&Form1::cmdReboot, "cmdReboot", "Restart", 7920, 6300, 900, 300},
        {&Form1::cmdShutdown, "cmdShutdown", "Shutdown", 8880, 6300, 1020, 300},
        {&Form1::cmdPOST, "cmdPOST", "POST", 10920, 5160, 705, 300},
        {&Form1::cmdGET, "cmdGET", "GET", 10335, 5160, 555, 300},
        {&Form1::cmdLoginState, "cmdLoginState", "Login State", 3780, 5040, 1260, 300},
        {&Form1::cmdLogOut, "cmdLogOut", "注销", 3000, 5040, 720, 300},
        {&Form1::cmdShowInfo, "cmdShowInfo", "显示设备信息", 11520, 5520, 1620, 330},
        {&Form1::cmdSearch, "cmdSearch", "搜索所有网络", 5160, 6300, 1320, 300},
        {&Form1::cmdAutoRegister, "cmdAutoRegister", "选择首选网络", 6540, 6300, 1320, 300},
    };
    for (const auto &b : buttons) {
        auto *button = place(new QPushButton(QString::fromUtf8(b.caption), this),
                             QLatin1String(b.name), b.left, b.top, b.width, b.height);
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoDefault(false);
        this->*b.member = button;
    }
    cmdLockBand->setEnabled(false);   // until the supported bands have been read
    cmdPOST->hide();                   // shown by start-up
    cmdGET->hide();

    connect(cmdLogin, &QPushButton::clicked, this, [this] { cmdLogin_Click(); });
    connect(cmdLogOut, &QPushButton::clicked, this, [this] { cmdLogOut_Click(); });
    connect(cmdLoginState, &QPushButton::clicked, this, [this] { cmdLoginState_Click(); });
    connect(cmdRefresh, &QPushButton::clicked, this, [this] { cmdRefresh_Click(); });
    connect(cmdShowHardwareBand, &QPushButton::clicked, this,
            [this] { cmdShowHardwareBand_Click(); });
}

void Form1::setupAutoRefresh() {
    Check1 = place(new QCheckBox(QStringLiteral("自动刷新"), this), QStringLiteral("Check1"), 2760,
                   30, 1140, 300);
    // A user's click only: ticking or unticking from code does not run the handler.
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}

void Form1::setupConsole() {
    // The pane lies right of the narrow client area; Command5 widens the window to show it.
    static const LabelSpec captions[] = {
        {&Form1::Label22, "Label22", "Title:", 10320, 120, 1200, 255},
        {&Form1::Label29, "Label29", "Content:", 10320, 840, 1200, 255},
        {&Form1::Label8, "Label8", "NetMode-List", 13080, 5160, 1215, 300},
    };
    for (const LabelSpec &c : captions)
        this->*c.member = place(new QLabel(QString::fromUtf8(c.text), this),
                                QLatin1String(c.name), c.left, c.top, c.width, c.height);
    Label8->setCursor(Qt::PointingHandCursor);
    setTextColor(Label8, QColor(0, 0, 255));

    txtURL = place(new QLineEdit(this), QStringLiteral("txtURL"), 10320, 480, 4575, 300);
    txtPOST = place(new QPlainTextEdit(this), QStringLiteral("txtPOST"), 10320, 1200, 4575, 3855);
    setTag(txtPOST, RequestProlog);
    cmdClear = place(new QPushButton(QStringLiteral("Clear"), this), QStringLiteral("cmdClear"),
                     11655, 5160, 705, 300);
    cmdClear->hide();   // shown by start-up
    Command5 = place(new QPushButton(QStringLiteral(">"), this), QStringLiteral("Command5"), 9960,
                     5760, 255, 255);
    for (QPushButton *b : {cmdClear, Command5}) b->setAutoDefault(false);
}

void Form1::setupNetModeOptions() {
    Label21 = place(new QLabel(QStringLiteral("Net Mode"), this), QStringLiteral("Label21"), 8640,
                    2400, 1560, 360);
    Label21->setFont(monoFont(14.25, true));
    setTextColor(Label21, QColor(64, 64, 64));

    // left, top in twips, and the room up to the next option on the row (or the window's
    // edge); the width follows the caption within it. Option 8 has no place in the window and
    // lies beyond even its widest form.
    static const struct {
        const char *caption, *code;
        int left, top, room;
        const char *tooltip;
    } options[] = {
        {"Auto", "00", 8400, 2760, 840, nullptr},
        {"GSM", "01", 9240, 2760, 960, nullptr},
        {"3G", "02", 8400, 3000, 600, "这里的3G包括了WCDMA和TD-SCDMA"},
        {"LTE", "03", 9000, 3000, 1200, nullptr},
        {"3G->GSM", "0201", 8400, 3240, 1800, nullptr},
        {"LTE->GSM", "0301", 8400, 3480, 1800, nullptr},
        {"LTE->3G", "0302", 8400, 3720, 1800, nullptr},
        {"EV-DO->1x", "0407", 8400, 4200, 1800, nullptr},
        {"3G->4G", "0203", 16200, 2760, 1800, nullptr},
        {"1x", "04", 8400, 3960, 720, nullptr},
        {"EV-DO", "07", 9120, 3960, 1080, nullptr},
    };
    grpOption1 = new QButtonGroup(this);
    for (int i = 0; i < int(Option1.size()); ++i) {
        const auto &o = options[i];
        auto *option = new QRadioButton(QString::fromUtf8(o.caption), this);
        option->setObjectName(indexed("Option1", i));
        option->setFont(monoFont(10.5, true));
        setTextColor(option, QColor(64, 64, 64));   // &H00404040&
        setTag(option, QString::fromLatin1(o.code));
        if (o.tooltip) option->setToolTip(QString::fromUtf8(o.tooltip));
        option->setGeometry(px(o.left), px(o.top), qMin(option->sizeHint().width(), px(o.room)),
                            px(300));
        option->setEnabled(false);
        grpOption1->addButton(option, i);
        // A selection from code (the band read) runs the handler like a click.
        connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) Option1_Click(i);
        });
        Option1[i] = option;
    }
}

// ---- start-up, caption, close --------------------------------------------------------------

void Form1::startUp() {
    // A missing or locked keyring is told once, after the window has appeared.
    connect(&passwordStore(), &PasswordStore::unavailable, this,
            [this](const QString &reason) { showKeyringNotice(reason); }, Qt::QueuedConnection);

    NetworkModeCode = QStringLiteral("00");
    if (const std::optional<QString> stored = passwordStore().load())
        txtPassword->setText(*stored);   // unchanged; not saved back (saving is still off)
    DeviceBaseUrl = QStringLiteral("http://192.168.8.1");
    PasswordSaveEnabled = true;
    setCaption(captionPrefix());
    cmdPOST->setVisible(true);
    cmdGET->setVisible(true);
    cmdClear->setVisible(true);
}

void Form1::showKeyringNotice(const QString &reason) {
    if (keyringNoticeShown_) return;
    keyringNoticeShown_ = true;
    QString text = QStringLiteral("无法使用系统密钥环保存管理员密码，本次运行中输入的密码不会被保存。");
    if (!reason.isEmpty()) text += QStringLiteral("\n（") + reason + QStringLiteral("）");
    prompter().notice(this, QStringLiteral("密码存储"), text);
}

QString Form1::versionText() {
    return QStringLiteral("%1.%2.%3")
        .arg(BRELIN_VERSION_MAJOR)
        .arg(BRELIN_VERSION_MINOR)
        .arg(BRELIN_VERSION_PATCH);
}

QString Form1::captionPrefix() const {
    const QString notice =
        options_.supportNotice.isEmpty() ? kDefaultSupportNotice : options_.supportNotice;
    return QStringLiteral("Brelin monitor ") + versionText() + notice;
}

QString Form1::caption() const { return caption_; }

void Form1::setCaption(const QString &caption) {
    caption_ = caption;
    setWindowTitle(caption);
}

void Form1::closeEvent(QCloseEvent *e) {
    // The password was saved while it was typed; only wait (bounded) for the last write.
    passwordStore().flush(2000);
    e->accept();
    if (onClose) {
        onClose();
        return;
    }
    // End at once, even from inside a request's nested wait: an event-loop exit would only
    // leave the innermost loop and let the abandoned operation run on.
    std::fflush(nullptr);
    std::_Exit(0);
}

// ---- action buttons ------------------------------------------------------------------------

std::array<QPushButton *, 16> Form1::actionButtons() const {
    return {cmdShowSignal, cmdRefresh,  cmdShowState,  cmdLogin,  cmdShowHardwareBand, cmdLockBand,
            cmdUnlock,     cmdReboot,   cmdShutdown,   cmdPOST,   cmdGET,              cmdLoginState,
            cmdLogOut,     cmdShowInfo, cmdSearch,     cmdAutoRegister};
}

void Form1::setFalse() {
    for (QPushButton *b : actionButtons()) b->setEnabled(false);
    QCoreApplication::processEvents();
}

void Form1::SetTrue() {
    for (QPushButton *b : actionButtons())
        if (b != cmdLockBand) b->setEnabled(true);
    QCoreApplication::processEvents();
    if (BandsLoaded) cmdLockBand->setEnabled(true);
}

// ---- password box --------------------------------------------------------------------------

void Form1::txtPassword_Change() {
    if (PasswordSaveEnabled) passwordStore().save(txtPassword->text().trimmed());
}
