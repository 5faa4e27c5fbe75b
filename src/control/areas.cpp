// Building the console pane and the device controls.
#include "control/consolepanel.h"
#include "control/devicepanel.h"
#include "widgets/look.h"
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace control {

ConsolePanel::ConsolePanel(DeviceContext &context, QWidget *window) : Panel(context, window) {
    ConsoleArea &a = area_;
    // The pane lies right of the narrow client area; Command5 widens the window to show it.
    a.Label22 = makeLabel(window, QStringLiteral("Label22"), tr("Title:"), 10320, 120, 1200, 255);
    a.Label29 = makeLabel(window, QStringLiteral("Label29"), tr("Content:"), 10320, 840, 1200, 255);
    a.txtURL = place(new QLineEdit(window), QStringLiteral("txtURL"), 10320, 480, 4575, 300);
    a.txtPOST = place(new QPlainTextEdit(window), QStringLiteral("txtPOST"), 10320, 1200, 4575, 3855);
    setTag(a.txtPOST, RequestProlog);

    static const struct {
        QPushButton *ConsoleArea::*member;
        const char *name, *caption;
        int left, top, width, height;
        void (ConsolePanel::*handler)();
    } buttons[] = {
        {&ConsoleArea::cmdGET, "cmdGET", "GET", 10335, 5160, 555, 300, &ConsolePanel::cmdGET_Click},
        {&ConsoleArea::cmdPOST, "cmdPOST", "POST", 10920, 5160, 705, 300, &ConsolePanel::cmdPOST_Click},
        {&ConsoleArea::cmdShowSignal, "cmdShowSignal", QT_TR_NOOP("显示信号"), 10320, 5520, 1140, 330,
         &ConsolePanel::cmdShowSignal_Click},
        {&ConsoleArea::cmdShowInfo, "cmdShowInfo", QT_TR_NOOP("显示设备信息"), 11520, 5520, 1620, 330,
         &ConsolePanel::cmdShowInfo_Click},
        {&ConsoleArea::cmdShowState, "cmdShowState", QT_TR_NOOP("显示设备状态"), 13200, 5520, 1620, 330,
         &ConsolePanel::cmdShowState_Click},
        {&ConsoleArea::cmdExportDiagnostics, "cmdExportDiagnostics", QT_TR_NOOP("导出诊断数据"), 13200, 5910, 1620, 330,
         &ConsolePanel::cmdExportDiagnostics_Click},
    };
    for (const auto &b : buttons) {
        a.*b.member = makeActionButton(QLatin1String(b.name), tr(b.caption),
                                       twipsRect(b.left, b.top, b.width, b.height));
        connect(a.*b.member, &QPushButton::clicked, this, b.handler);
    }

    a.cmdClear = place(new QPushButton(tr("Clear"), window), QStringLiteral("cmdClear"),
                       11655, 5160, 705, 300);
    a.Command5 = place(new QPushButton(QStringLiteral(">"), window), QStringLiteral("Command5"),
                       9960, 5760, 255, 255);
    for (QPushButton *b : {a.cmdClear, a.Command5}) b->setAutoDefault(false);
    connect(a.cmdClear, &QPushButton::clicked, this, &ConsolePanel::cmdClear_Click);
    connect(a.Command5, &QPushButton::clicked, this, &ConsolePanel::Command5_Click);

    // Enter runs the GET, a double-click empties the box.
    onEvent(a.txtURL, [this](QEvent *e) { return txtURL_Event(e); });
    // The export is no action button of its own: it is locked while anything runs, as the
    // information view beside it is.
    a.cmdExportDiagnostics->setEnabled(a.cmdShowInfo->isEnabled());
    onEvent(a.cmdShowInfo, [this](QEvent *e) {
        if (e->type() == QEvent::EnabledChange) area_.cmdExportDiagnostics->setEnabled(area_.cmdShowInfo->isEnabled());
        return false;
    });
    // Tab leaves the content box as it leaves every other box.
    a.txtPOST->setTabChangesFocus(true);
    a.txtURL->setAccessibleName(tr("请求地址"));
    a.txtPOST->setAccessibleName(tr("请求内容"));
    a.Command5->setAccessibleName(tr("显示控制台"));
    pane_ = {a.Label22, a.txtURL, a.Label29, a.txtPOST, a.cmdGET, a.cmdPOST, a.cmdClear,
             a.cmdShowSignal, a.cmdShowInfo, a.cmdShowState, a.cmdExportDiagnostics};
}

ConsolePanel::ActionButtons ConsolePanel::actionButtons() const {
    const ConsoleArea &a = area_;
    return {a.cmdShowSignal, a.cmdShowState, a.cmdPOST, a.cmdGET, a.cmdShowInfo};
}

ConsolePanel::TabStops ConsolePanel::tabStops() const {
    const ConsoleArea &a = area_;
    return {a.Command5, {a.txtURL, a.txtPOST, a.cmdGET, a.cmdPOST, a.cmdClear},
            {a.cmdShowSignal, a.cmdShowInfo, a.cmdShowState, a.cmdExportDiagnostics}};
}

DeviceControlPanel::DeviceControlPanel(DeviceContext &context, QWidget *window)
    : Panel(context, window) {
    DeviceControlArea &a = area_;
    static const struct {
        QPushButton *DeviceControlArea::*member;
        const char *name, *caption;
        int left, top, width;
        void (DeviceControlPanel::*handler)();
    } buttons[] = {
        {&DeviceControlArea::cmdSearch, "cmdSearch", QT_TR_NOOP("搜索所有网络"), 5160, 6300, 1320,
         &DeviceControlPanel::cmdSearch_Click},
        {&DeviceControlArea::cmdAutoRegister, "cmdAutoRegister", QT_TR_NOOP("选择首选网络"), 6540, 6300, 1320,
         &DeviceControlPanel::cmdAutoRegister_Click},
        {&DeviceControlArea::cmdReboot, "cmdReboot", QT_TR_NOOP("Restart"), 7920, 6300, 900, &DeviceControlPanel::cmdReboot_Click},
        {&DeviceControlArea::cmdShutdown, "cmdShutdown", QT_TR_NOOP("Shutdown"), 8880, 6300, 1020,
         &DeviceControlPanel::cmdShutdown_Click},
    };
    for (const auto &b : buttons) {
        a.*b.member = makeActionButton(QLatin1String(b.name), tr(b.caption),
                                       twipsRect(b.left, b.top, b.width, 300));
        connect(a.*b.member, &QPushButton::clicked, this, b.handler);
    }

    // Mobile data, in the free cell of the traffic grid. Disabled (and ticked) until a refresh
    // reads it from the device.
    a.Label33 = makeLabel(window, QStringLiteral("Label33"), tr("蜂窝数据："), 2760, 4020, 1080, 240);
    a.chkDataSwitch = place(new QCheckBox(tr("启用"), window), QStringLiteral("chkDataSwitch"),
                            3840, 4020, 1260, 240);
    a.chkDataSwitch->setChecked(true);
    a.chkDataSwitch->setEnabled(false);
    // The user's changes only: the refresh sets the box from the device with its signals
    // blocked, and `clicked` comes from a click, the space key or an assistive tool, never
    // from setChecked.
    connect(a.chkDataSwitch, &QCheckBox::clicked, this, &DeviceControlPanel::chkDataSwitch_Click);
}

DeviceControlPanel::ActionButtons DeviceControlPanel::actionButtons() const {
    const DeviceControlArea &a = area_;
    return {a.cmdSearch, a.cmdAutoRegister, a.cmdReboot, a.cmdShutdown};
}

DeviceControlPanel::TabStops DeviceControlPanel::tabStops() const {
    const DeviceControlArea &a = area_;
    return {a.chkDataSwitch, {a.cmdSearch, a.cmdAutoRegister, a.cmdReboot, a.cmdShutdown}};
}

} // namespace control
