// Building the console pane and the device controls.
#include "app/form1.h"
#include "widgets/look.h"
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace control;

void Form1::setupConsole() {
    ConsoleArea &a = console_;
    // The pane lies right of the narrow client area; Command5 widens the window to show it.
    a.Label22 = makeLabel(this, QStringLiteral("Label22"), QStringLiteral("Title:"), 10320, 120, 1200, 255);
    a.Label29 = makeLabel(this, QStringLiteral("Label29"), QStringLiteral("Content:"), 10320, 840, 1200, 255);
    a.txtURL = place(new QLineEdit(this), QStringLiteral("txtURL"), 10320, 480, 4575, 300);
    a.txtPOST = place(new QPlainTextEdit(this), QStringLiteral("txtPOST"), 10320, 1200, 4575, 3855);
    setTag(a.txtPOST, RequestProlog);

    static const struct {
        QPushButton *ConsoleArea::*member;
        const char *name, *caption;
        int left, top, width, height;
        void (Form1::*handler)();
    } buttons[] = {
        {&ConsoleArea::cmdGET, "cmdGET", "GET", 10335, 5160, 555, 300, &Form1::cmdGET_Click},
        {&ConsoleArea::cmdPOST, "cmdPOST", "POST", 10920, 5160, 705, 300, &Form1::cmdPOST_Click},
        {&ConsoleArea::cmdShowSignal, "cmdShowSignal", "显示信号", 10320, 5520, 1140, 330,
         &Form1::cmdShowSignal_Click},
        {&ConsoleArea::cmdShowInfo, "cmdShowInfo", "显示设备信息", 11520, 5520, 1620, 330,
         &Form1::cmdShowInfo_Click},
        {&ConsoleArea::cmdShowState, "cmdShowState", "显示设备状态", 13200, 5520, 1620, 330,
         &Form1::cmdShowState_Click},
    };
    for (const auto &b : buttons) {
        a.*b.member = makeActionButton(QLatin1String(b.name), QString::fromUtf8(b.caption),
                                       twipsRect(b.left, b.top, b.width, b.height));
        connect(a.*b.member, &QPushButton::clicked, this, b.handler);
    }
    a.cmdGET->hide();    // shown by start-up
    a.cmdPOST->hide();

    a.cmdClear = place(new QPushButton(QStringLiteral("Clear"), this), QStringLiteral("cmdClear"),
                       11655, 5160, 705, 300);
    a.cmdClear->hide();   // shown by start-up
    a.Command5 = place(new QPushButton(QStringLiteral(">"), this), QStringLiteral("Command5"),
                       9960, 5760, 255, 255);
    for (QPushButton *b : {a.cmdClear, a.Command5}) b->setAutoDefault(false);
    connect(a.cmdClear, &QPushButton::clicked, this, &Form1::cmdClear_Click);
    connect(a.Command5, &QPushButton::clicked, this, &Form1::Command5_Click);

    // Enter runs the GET, a double-click empties the box.
    onEvent(a.txtURL, [this](QEvent *e) { return txtURL_Event(e); });
    // A click on the download rate switches the rate unit (the label is the traffic area's).
    onEvent(traffic_.lblDLRate, [this](QEvent *e) {
        if (e->type() != QEvent::MouseButtonPress ||
            static_cast<QMouseEvent *>(e)->button() != Qt::LeftButton)
            return false;
        lblDLRate_Click();
        return true;
    });
}

void Form1::setupDeviceControls() {
    DeviceControlArea &a = control_;
    static const struct {
        QPushButton *DeviceControlArea::*member;
        const char *name, *caption;
        int left, top, width;
        void (Form1::*handler)();
    } buttons[] = {
        {&DeviceControlArea::cmdSearch, "cmdSearch", "搜索所有网络", 5160, 6300, 1320,
         &Form1::cmdSearch_Click},
        {&DeviceControlArea::cmdAutoRegister, "cmdAutoRegister", "选择首选网络", 6540, 6300, 1320,
         &Form1::cmdAutoRegister_Click},
        {&DeviceControlArea::cmdReboot, "cmdReboot", "Restart", 7920, 6300, 900, &Form1::cmdReboot_Click},
        {&DeviceControlArea::cmdShutdown, "cmdShutdown", "Shutdown", 8880, 6300, 1020,
         &Form1::cmdShutdown_Click},
    };
    for (const auto &b : buttons) {
        a.*b.member = makeActionButton(QLatin1String(b.name), QString::fromUtf8(b.caption),
                                       twipsRect(b.left, b.top, b.width, 300));
        connect(a.*b.member, &QPushButton::clicked, this, b.handler);
    }

    // Mobile data, in the free cell of the traffic grid. Disabled (and ticked) until a refresh
    // reads it from the device.
    a.Label33 = makeLabel(this, QStringLiteral("Label33"), QStringLiteral("蜂窝数据："), 2760, 4020, 1080, 240);
    a.chkDataSwitch = place(new QCheckBox(QStringLiteral("启用"), this), QStringLiteral("chkDataSwitch"),
                            3840, 4020, 1260, 240);
    a.chkDataSwitch->setChecked(true);
    a.chkDataSwitch->setEnabled(false);
    // The user's changes only: the refresh sets the box from the device with its signals
    // blocked, and `clicked` comes from a click, the space key or an assistive tool, never
    // from setChecked.
    connect(a.chkDataSwitch, &QCheckBox::clicked, this, &Form1::chkDataSwitch_Click);
}
