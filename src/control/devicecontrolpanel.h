#pragma once
// The device control panel: operator search and registration, restart, switch-off and mobile
// data.
#include "control/areas.h"
#include "widgets/panel.h"
#include <QList>
#include <QString>

namespace control {

class DeviceControlPanel : public Panel {
    Q_OBJECT
public:
    DeviceControlPanel(DeviceContext &context, QWidget *window);

    // What the window joins of the panel's controls: its action buttons, its Tab stops (the
    // mobile-data box in the traffic grid; the buttons in their row).
    struct ActionButtons {
        QPushButton *search, *autoRegister, *reboot, *shutdown;
    };
    ActionButtons actionButtons() const;
    struct TabStops {
        QWidget *dataSwitch;
        QList<QWidget *> buttons;
    };
    TabStops tabStops() const;

    // The refresh reads mobile data until the device has told its state once: whether the box
    // knows it, and the answer of a read (it shows a state it finds there).
    bool dataSwitchKnown() const;
    void showDataSwitch(const QString &answer);

private slots:
    void searchNetworks();
    void registerAutomatically();
    void restart();
    void shutDown();
    void dataSwitchClicked();

private:
    void sendDeviceControl(int code);       // restart and switch-off

    DeviceControlArea area_;
    bool dataSwitchRunning_ = false;        // the mobile-data handler waits for the device
    bool dataSwitchAgain_ = false;          // the box changed meanwhile: send its state again
};

} // namespace control
