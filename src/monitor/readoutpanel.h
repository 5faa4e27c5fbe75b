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
    QWidget *rateTabStop() const { return traffic_.lblDLRate; }

    // The four level bars in the order of the history's series (RSRP, RSRQ, SINR, RSSI; RSCP
    // and EC/IO on 3G) and their captions, for the history's looks.
    std::array<const Bar *, kSeriesCount> levelBars() const;
    std::array<QString, kSeriesCount> levelTitles() const;
    // The class (0 worst .. 4 best) a level bar gives `value` with its thresholds now.
    qint8 levelClass(int series, double value) const;

    short currentType() const { return CurrentType; }
    short lastType() const { return LastType; }
    short signalIconLevel() const { return SignalIconLevel; }

    // Applies readouts in their order (labels get the text, bars their Val, SetNA runs SetNA).
    void applyReadouts(const Readouts &readouts);
    void SetNA();
    void ToType(short NewType);

    // The technology of an operator answer (lblType and CurrentType), when it names one.
    void applyTechnology(const OperatorReading &op);
    // The display mode follows CurrentType when it changed.
    void followTechnology();
    // The operator name as wide as its text; lblType follows it.
    void showOperatorName(const QString &name);
    void applyStatus(const StatusReading &status);
    // The signal icon for the reading the bars show now.
    void drawSignalIcon(const SignalReading &signal);
    // The values are stale (the device has not answered): drawn greyed, their tooltips saying
    // `why`; normal again with false (stale.cpp).
    void setStale(bool stale, const QString &why = QString());
    // The rate unit, the tag of lblDLRate: "0" bytes per second, else bits per second.
    QString rateUnit() const;

private slots:
    void lblDLRate_Click();

private:
    void setupSignalArea();
    void setupCellArea();
    void setupTrafficArea();

    SignalArea signal_;
    CellArea cell_;
    TrafficArea traffic_;
    std::array<QWidget *, kFieldCount> readoutTargets_{};
    short CurrentType = 0;
    short LastType = 0;
    short SignalIconLevel = 0;
};

} // namespace monitor
