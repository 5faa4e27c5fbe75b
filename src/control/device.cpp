// Restart, switch-off and mobile data: handlers of the main window. None of them logs in: when
// the session is not logged in they do nothing.
#include "api/http.h"
#include "app/form1.h"
#include "control/commands.h"
#include "widgets/look.h"
#include <QCheckBox>
#include <QLabel>
#include <QScopeGuard>

using namespace control;

// The buttons stay enabled while the command runs (no setFalse).
void Form1::sendDeviceControl(int code) {
    const Operation operation(*this);
    if (!IsLoggedIn()) return;
    showText(lbl, ApiPost(DeviceBaseUrl + kControlPath, ControlBody(code)));
    SetTrue();
}

void Form1::cmdReboot_Click() { sendDeviceControl(kRestartCode); }

void Form1::cmdShutdown_Click() { sendDeviceControl(kSwitchOffCode); }

// Runs for the user's changes of the box only (the refresh sets it with its signals blocked).
void Form1::chkDataSwitch_Click() {
    // A change made while an earlier one still waits for the device is sent after it, so that
    // the last state to reach the device is the one the box shows.
    if (dataSwitchRunning_) {
        dataSwitchAgain_ = true;
        return;
    }
    const Operation operation(*this);
    dataSwitchRunning_ = true;
    const auto done = qScopeGuard([this] {
        dataSwitchRunning_ = false;
        dataSwitchAgain_ = false;
    });
    if (!IsLoggedIn()) return;   // the box keeps the state the click gave it
    do {
        dataSwitchAgain_ = false;
        const bool on = control_.chkDataSwitch->isChecked();
        showText(lbl, ApiPost(DeviceBaseUrl + kMobileDataPath, DataSwitchBody(on)));
    } while (dataSwitchAgain_);
    SetTrue();
}
