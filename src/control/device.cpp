// Restart, switch-off and mobile data. None of them logs in: when the session is not logged in
// they do nothing.
#include "api/http.h"
#include "control/commands.h"
#include "control/devicepanel.h"
#include "widgets/look.h"
#include <QCheckBox>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalBlocker>

namespace control {

// The buttons stay enabled while the command runs (no setFalse).
void DeviceControlPanel::sendDeviceControl(int code) {
    const Operation operation(context());
    if (!context().isLoggedIn()) return;
    showMessage(context().resultLabel(), ApiPost(context().baseUrl() + kControlPath, ControlBody(code)));
    context().SetTrue();
}

void DeviceControlPanel::cmdReboot_Click() { sendDeviceControl(kRestartCode); }

void DeviceControlPanel::cmdShutdown_Click() { sendDeviceControl(kSwitchOffCode); }

// Runs for the user's changes of the box only (the refresh sets it with its signals blocked).
void DeviceControlPanel::chkDataSwitch_Click() {
    // A change made while an earlier one still waits for the device is sent after it, so that
    // the last state to reach the device is the one the box shows.
    if (dataSwitchRunning_) {
        dataSwitchAgain_ = true;
        return;
    }
    const Operation operation(context());
    dataSwitchRunning_ = true;
    const auto done = qScopeGuard([this] {
        dataSwitchRunning_ = false;
        dataSwitchAgain_ = false;
    });
    if (!context().isLoggedIn()) return;   // the box keeps the state the click gave it
    do {
        dataSwitchAgain_ = false;
        const bool on = area_.chkDataSwitch->isChecked();
        showMessage(context().resultLabel(), ApiPost(context().baseUrl() + kMobileDataPath, DataSwitchBody(on)));
    } while (dataSwitchAgain_);
    context().SetTrue();
}

bool DeviceControlPanel::dataSwitchKnown() const { return area_.chkDataSwitch->isEnabled(); }

// Read once, until the device tells. Setting the box from the device is not a change by the
// user: its own handler (which would post the state back) must not run.
void DeviceControlPanel::showDataSwitch(const QString &answer) {
    QCheckBox *dataSwitch = area_.chkDataSwitch;
    if (dataSwitch->isEnabled()) return;
    if (const auto on = DataSwitchState(answer)) {
        const QSignalBlocker quiet(dataSwitch);
        dataSwitch->setEnabled(true);
        dataSwitch->setChecked(*on);
    }
}

} // namespace control
