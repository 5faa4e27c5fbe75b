// Reading the device's supported bands and modes into the catalogue ("显示设备频段"), and the
// raw band list for the console ("NetMode-List").
#include "api/http.h"
#include "app/form1.h"
#include "bands/read.h"
#include "widgets/look.h"
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace bands;

void Form1::cmdShowHardwareBand_Click() {
    const Operation operation(*this);
    setFalse();
    if (!ensureLoggedIn()) return;

    const SupportedList supported = ReadSupportedList(ApiGet(DeviceBaseUrl + kNetModeListPath));
    // Options: the supported ones enabled, the others disabled and hidden; selections stay.
    for (int i = 0; i < kOptionCount; ++i) {
        QRadioButton *option = bands_.Option1[std::size_t(i)];
        option->setEnabled(supported.modes[std::size_t(i)]);
        option->setVisible(supported.modes[std::size_t(i)]);
    }
    ApplySupportedList(bands_.boxes, supported);
    showBandBoxes();

    if (supported.lteListUnavailable) {
        LteListUnavailable = true;
        const QString info = ApiGet(DeviceBaseUrl + kInformationPath);
        showText(lbl, TextBetween(info, QStringLiteral("<DeviceName>"), QStringLiteral("</DeviceName>"))
                          + kLteListUnavailableNotice);
    }

    // The bands in force. Boxes clicked while this request runs are read as they are then.
    const InForce inForce = ReadInForce(ApiGet(DeviceBaseUrl + kNetModePath));
    const int option = OptionForMode(inForce.mode);
    if (option >= 0) {
        // Selected even when hidden or disabled; the code is stored as on a click.
        QRadioButton *o = bands_.Option1[std::size_t(option)];
        if (o->isChecked()) Option1_Click(option);
        else o->setChecked(true);
    }
    ApplyInForce(bands_.boxes, inForce, LteListUnavailable);
    showBandBoxes();

    BandsLoaded = true;
    SetTrue();
    // Inside another operation (the refresh) the outer one unlocks the buttons, this one too.
    if (operationDepth_ == 1) bands_.cmdLockBand->setEnabled(true);
    lbl->clear();
}

void Form1::Label8_Click() {
    const Operation operation(*this);
    setFalse();
    if (!ensureLoggedIn()) return;
    showConsoleText(ApiGet(DeviceBaseUrl + kNetModeListPath));   // long lines broken (src/control)
    SetTrue();
}
