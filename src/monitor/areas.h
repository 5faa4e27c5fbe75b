#pragma once
// The monitoring areas of the window: what each holds. The readout panel builds the signal,
// cell and traffic areas (src/monitor/areas.cpp), the monitor panel the refresh and recording
// areas; tests reach a control by its object name.
#include <QString>
#include <array>

class Bar;
class IconBar;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;

namespace monitor {

// Signal levels: the bars, the four shapes of the signal icon, the bars' captions.
struct SignalArea {
    Bar *barRSSI = nullptr, *barRSRP = nullptr, *barRSRQ = nullptr, *barSINR = nullptr,
        *barPUSCH = nullptr, *barPUCCH = nullptr, *barDLMCS = nullptr, *barDLMCS2 = nullptr,
        *barULMCS = nullptr;
    std::array<IconBar *, 5> Shape1{};  // [1]..[4]; [0] unused
    QLabel *Label1 = nullptr, *Label23 = nullptr, *Label3 = nullptr, *Label15 = nullptr,
           *Label27 = nullptr, *Label30 = nullptr, *Label31 = nullptr;
};

// The serving cell: value labels and their captions.
struct CellArea {
    QLabel *lblPLMN = nullptr, *lblBand = nullptr, *lblARFCN = nullptr, *lblDLFreq = nullptr,
           *lblULFreq = nullptr, *lblPCI = nullptr, *lblCI = nullptr, *lblTAC = nullptr,
           *lblBW = nullptr, *lblNei = nullptr, *lblRRC = nullptr, *lblTDD = nullptr;
    QLabel *Label5 = nullptr, *Label7 = nullptr, *lARFCN = nullptr, *Label25 = nullptr,
           *Label2 = nullptr, *lPCI = nullptr, *Label11 = nullptr, *Label9 = nullptr,
           *Label13 = nullptr, *Label17 = nullptr, *Label34 = nullptr, *Label32 = nullptr;
};

// Device, operator and traffic: value labels, their captions, the battery.
struct TrafficArea {
    QLabel *lblType = nullptr, *lblOpeatorName = nullptr, *lblNetWorkType = nullptr,
           *lblDNS1 = nullptr, *lblDNS2 = nullptr, *lblCurrentTime = nullptr,
           *lblTotalTime = nullptr, *lblCurrentDL = nullptr, *lblCurrentUL = nullptr,
           *lblTotalDL = nullptr, *lblTotalUL = nullptr, *lblDLRate = nullptr,
           *lblULRate = nullptr;
    Bar *barBattery = nullptr;
    QLabel *picCharge = nullptr;
    QLabel *Label24 = nullptr, *Label28 = nullptr, *Label26 = nullptr, *Label37 = nullptr,
           *Label35 = nullptr, *lblCDL = nullptr, *lblCUL = nullptr, *lblTDL = nullptr,
           *lblTUL = nullptr, *lblDL = nullptr, *lblUL = nullptr;
};

// The refresh button, the auto-refresh box and its timer.
struct RefreshArea {
    QPushButton *cmdRefresh = nullptr;
    QCheckBox *Check1 = nullptr;
    QTimer *Timer1 = nullptr;
};

// The signal history and the CSV log, in the free row below the signal bars: the button that
// opens the history window and the switch of the log.
struct RecordingArea {
    QPushButton *cmdHistory = nullptr;
    QCheckBox *chkCsv = nullptr;
};

// Shown when the refresh ends without a login.
inline const QString kPartialInfoMessage =
    QStringLiteral(QT_TRANSLATE_NOOP("messages", "由于没有自动登录成功，可能仅显示了部分信息！"));

} // namespace monitor
