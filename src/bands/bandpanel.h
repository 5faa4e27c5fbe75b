#pragma once
// The band panel: the boxes of the catalogue, the network-mode options, the band read
// ("显示设备频段"), the lock ("锁频") and the release ("解除").
#include "bands/area.h"
#include "widgets/panel.h"
#include <QString>

struct Form1Probe;

namespace bands {

class BandPanel : public Panel {
    Q_OBJECT
public:
    BandPanel(DeviceContext &context, QWidget *window);

    const BandArea &bandArea() const { return area_; }
    QString networkModeCode() const { return NetworkModeCode; }
    bool bandsLoaded() const { return BandsLoaded; }
    bool lteListUnavailable() const { return LteListUnavailable; }

public slots:
    // The refresh's band read: the supported bands, unless they have been read.
    void readBandsUnlessLoaded();

signals:
    // The raw band list of "NetMode-List", for the console.
    void bandListRead(const QString &answer);

private slots:
    void Option1_Click(int index);
    void cmdShowHardwareBand_Click();
    void cmdAll_Click();
    void Label8_Click();
    void cmdLockBand_Click();
    void cmdUnlock_Click();

private:
    friend struct ::Form1Probe;   // tests' view of the state (tests/support/fixtures.h)

    void showBandBoxes();   // the displayed boxes show their model entries

    BandArea area_;
    QString NetworkModeCode = QStringLiteral("00");
    bool BandsLoaded = false;
    bool LteListUnavailable = false;
};

} // namespace bands
