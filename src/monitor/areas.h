#pragma once
// The monitoring areas of the window: what each holds. The readout panel builds the signal,
// cell and traffic areas, the recorder the recording area. Members are named by what the
// control does; each control's object name is the design's (rsrqCaption is "Label23", rsrp
// "barRSRP"), which tests and assistive tools use.
#include <QString>
#include <array>

class Bar;
class IconBar;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

namespace monitor {

// Signal levels: the bars, the four shapes of the signal icon, the bars' captions.
// On 3G rsrp and rsrq show RSCP and EC/IO, pusch the transmit level (also on 2G).
struct SignalArea {
    Bar *rssi = nullptr, *rsrp = nullptr, *rsrq = nullptr, *sinr = nullptr,
        *pusch = nullptr, *pucch = nullptr, *dlMcs = nullptr, *dlMcs2 = nullptr,
        *ulMcs = nullptr;
    std::array<IconBar *, 5> icon{};  // [1]..[4]; [0] unused
    QLabel *rsrpCaption = nullptr, *rsrqCaption = nullptr, *sinrCaption = nullptr, *rssiCaption = nullptr,
           *txPowerCaption = nullptr, *dlMcsCaption = nullptr, *ulMcsCaption = nullptr;
};

// The serving cell: value labels and their captions.
// On 3G pci shows the scrambling code; areaCode is the TAC on LTE, the LAC elsewhere.
struct CellArea {
    QLabel *plmn = nullptr, *band = nullptr, *channel = nullptr, *dlFrequency = nullptr,
           *ulFrequency = nullptr, *pci = nullptr, *cellId = nullptr, *areaCode = nullptr,
           *bandwidth = nullptr, *neighbours = nullptr, *rrc = nullptr, *tdd = nullptr;
    QLabel *plmnCaption = nullptr, *bandCaption = nullptr, *channelCaption = nullptr, *dlFrequencyCaption = nullptr,
           *ulFrequencyCaption = nullptr, *pciCaption = nullptr, *cellIdCaption = nullptr, *areaCodeCaption = nullptr,
           *bandwidthCaption = nullptr, *neighboursCaption = nullptr, *rrcCaption = nullptr, *tddCaption = nullptr;
};

// Device, operator and traffic: value labels, their captions, the battery.
struct TrafficArea {
    QLabel *technology = nullptr, *operatorName = nullptr, *networkType = nullptr,
           *dns1 = nullptr, *dns2 = nullptr, *currentTime = nullptr,
           *totalTime = nullptr, *currentDownload = nullptr, *currentUpload = nullptr,
           *totalDownload = nullptr, *totalUpload = nullptr, *downloadRate = nullptr,
           *uploadRate = nullptr;
    Bar *battery = nullptr;
    QLabel *charging = nullptr;
    QLabel *networkTypeCaption = nullptr, *dns1Caption = nullptr, *dns2Caption = nullptr, *currentTimeCaption = nullptr,
           *totalTimeCaption = nullptr, *currentDownloadCaption = nullptr, *currentUploadCaption = nullptr, *totalDownloadCaption = nullptr,
           *totalUploadCaption = nullptr, *uploadRateCaption = nullptr, *downloadRateCaption = nullptr;
};

// The signal history and the CSV log, in the free row below the signal bars: the button that
// opens the history window and the switch of the log.
struct RecordingArea {
    QPushButton *historyButton = nullptr;
    QCheckBox *csvBox = nullptr;
};

// Shown when the refresh ends without a login.
inline const QString kPartialInfoMessage =
    QStringLiteral(QT_TRANSLATE_NOOP("messages", "由于没有自动登录成功，可能仅显示了部分信息！"));

} // namespace monitor
