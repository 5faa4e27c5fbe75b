#pragma once
// The areas of network registration and device control: the raw console pane, and the device
// controls with mobile data.
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace control {

// The raw console and the information views, in the pane right of the narrow client area.
struct ConsoleArea {
    QLineEdit *txtURL = nullptr;
    QPlainTextEdit *txtPOST = nullptr;   // its tag holds RequestProlog
    QPushButton *cmdGET = nullptr, *cmdPOST = nullptr, *cmdClear = nullptr, *Command5 = nullptr;
    QPushButton *cmdShowSignal = nullptr, *cmdShowState = nullptr, *cmdShowInfo = nullptr;
    // "导出诊断数据" (Export diagnostics): locked and unlocked with cmdShowInfo.
    QPushButton *cmdExportDiagnostics = nullptr;
    QLabel *Label22 = nullptr, *Label29 = nullptr;
};

// Operator search and registration, restart, switch-off, mobile data.
struct DeviceControlArea {
    QPushButton *cmdSearch = nullptr, *cmdAutoRegister = nullptr, *cmdReboot = nullptr,
                *cmdShutdown = nullptr;
    QCheckBox *chkDataSwitch = nullptr;
    QLabel *Label33 = nullptr;   // "蜂窝数据："
};

} // namespace control
