#pragma once
// The readout panel: the signal bars and icon, the serving cell, the operator and the traffic,
// as the refresh and the tick show them, and the display mode of the technology shown.
#include "monitor/areas.h"
#include "monitor/history.h"
#include "monitor/readouts.h"
#include "widgets/panel.h"
#include <QLabel>
#include <QString>
#include <array>

namespace monitor {

class ReadoutPanel : public Panel {
    Q_OBJECT
public:
    ReadoutPanel(DeviceContext &context, QWidget *window);

    // The panel's one Tab stop, the download rate (pressed to switch the rate unit).
    QWidget *rateTabStop() const { return traffic_.downloadRate; }
    // The bars the signal icon shows filled (0 to 4), as it last drew them.
    int shownIconLevel() const { return shownIconLevel_; }

    // The four level bars in the order of the history's series (RSRP, RSRQ, SINR, RSSI; RSCP
    // and EC/IO on 3G) and their captions, for the history's looks.
    std::array<const Bar *, kSeriesCount> levelBars() const;
    std::array<QString, kSeriesCount> levelTitles() const;
    // The class (0 worst .. 4 best) a level bar gives `value` with its thresholds now.
    qint8 levelClass(int series, double value) const;

    short currentType() const { return currentType_; }
    short lastType() const { return shownType_; }
    short signalIconLevel() const { return deviceIconLevel_; }

    // Applies readouts in their order (labels get the text, bars their Val, SetNA runs SetNA).
    void applyReadouts(const Readouts &readouts);
    void SetNA();
    void ToType(short technology);

    // The technology of an operator answer (the technology label and currentType), when it names one.
    void applyTechnology(const OperatorReading &op);
    // The display mode follows currentType when it changed.
    void followTechnology();
    // The operator name as wide as its text; lblType follows it.
    void showOperatorName(const QString &name);
    void applyStatus(const StatusReading &status);
    // The signal icon for the reading the bars show now.
    void drawSignalIcon(const SignalReading &signal);
    // The values are stale (the device has not answered): drawn greyed, their tooltips saying
    // `why`; normal again with false.
    void setStale(bool stale, const QString &why = QString());
    // The rate unit, the tag of lblDLRate: "0" bytes per second, else bits per second.
    QString rateUnit() const;

private slots:
    void switchRateUnit();

private:
    void setupSignalArea();
    void setupCellArea();
    void setupTrafficArea();

    SignalArea signal_;
    CellArea cell_;
    TrafficArea traffic_;
    std::array<QWidget *, kFieldCount> readoutTargets_{};
    short currentType_ = 0;      // the technology being read (4, 3, 2; 0 no service)
    short shownType_ = 0;        // the technology the display mode shows
    int shownIconLevel_ = 0;
    short deviceIconLevel_ = 0;  // the device's own signal icon level (status answer)
};

} // namespace monitor
