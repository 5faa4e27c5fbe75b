#pragma once
// The areas of network registration and device control: the raw console pane, and the device
// controls with mobile data. Members are named by their role; each control's object name is
// the design's (beside each member), which the tests and assistive tools find it by.
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace control {

// The raw console and the information views, in the pane right of the narrow client area.
struct ConsoleArea {
    QLineEdit *urlBox = nullptr;                       // "txtURL"
    QPlainTextEdit *contentBox = nullptr;              // "txtPOST"; its tag holds RequestProlog
    QPushButton *getButton = nullptr;                  // "cmdGET"
    QPushButton *postButton = nullptr;                 // "cmdPOST"
    QPushButton *clearButton = nullptr;                // "cmdClear"
    QPushButton *widthToggle = nullptr;                // "Command5": ">" widens, "<" narrows
    QPushButton *showSignalButton = nullptr;           // "cmdShowSignal"
    QPushButton *showStateButton = nullptr;            // "cmdShowState"
    QPushButton *showInfoButton = nullptr;             // "cmdShowInfo"
    // "导出诊断数据" (Export diagnostics): locked and unlocked with the information view.
    QPushButton *exportDiagnosticsButton = nullptr;    // "cmdExportDiagnostics"
    QLabel *urlCaption = nullptr;                      // "Label22"
    QLabel *contentCaption = nullptr;                  // "Label29"
};

// Operator search and registration, restart, switch-off, mobile data.
struct DeviceControlArea {
    QPushButton *searchButton = nullptr;               // "cmdSearch"
    QPushButton *autoRegisterButton = nullptr;         // "cmdAutoRegister"
    QPushButton *restartButton = nullptr;              // "cmdReboot"
    QPushButton *shutdownButton = nullptr;             // "cmdShutdown"
    QCheckBox *dataSwitchBox = nullptr;                // "chkDataSwitch"
    QLabel *dataSwitchCaption = nullptr;               // "Label33": "蜂窝数据："
};

} // namespace control
