// Reading the device's supported bands and modes into the catalogue ("显示设备频段"), and the
// raw band list for the console ("NetMode-List").
#include "api/devicemodel.h"
#include "api/http.h"
#include "api/paths.h"
#include "bands/bandpanel.h"
#include "bands/read.h"
#include "widgets/look.h"
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace bands {

void BandPanel::cmdShowHardwareBand_Click() {
    const Operation operation(context());
    context().setFalse();
    if (!context().ensureLoggedIn()) return;

    const SupportedList supported = ReadSupportedList(ApiGet(context().baseUrl() + kNetModeListPath));
    // Options: the supported ones enabled, the others disabled and hidden; selections stay.
    for (int i = 0; i < kOptionCount; ++i) {
        QRadioButton *option = area_.Option1[std::size_t(i)];
        option->setEnabled(supported.modes[std::size_t(i)]);
        option->setVisible(supported.modes[std::size_t(i)]);
    }
    ApplySupportedList(area_.boxes, supported);
    showBandBoxes();

    if (supported.lteListUnavailable) {
        LteListUnavailable = true;
        const api::DeviceModel model =
            api::DeviceModel::fromInformation(ApiGet(context().baseUrl() + api::kInformationPath));
        showText(context().resultLabel(), model.name + message(kLteListUnavailableNotice));
    }

    // The bands in force. Boxes clicked while this request runs are read as they are then.
    const InForce inForce = ReadInForce(ApiGet(context().baseUrl() + kNetModePath));
    const int option = OptionForMode(inForce.mode);
    if (option >= 0) {
        // Selected even when hidden or disabled; the code is stored as on a click.
        QRadioButton *o = area_.Option1[std::size_t(option)];
        if (o->isChecked()) Option1_Click(option);
        else o->setChecked(true);
    }
    ApplyInForce(area_.boxes, inForce, LteListUnavailable);
    showBandBoxes();

    BandsLoaded = true;
    context().SetTrue();
    // Inside another operation (the refresh) the outer one unlocks the buttons, this one too.
    if (context().operationDepth() == 1) area_.cmdLockBand->setEnabled(true);
    context().resultLabel()->clear();
}

void BandPanel::Label8_Click() {
    const Operation operation(context());
    context().setFalse();
    if (!context().ensureLoggedIn()) return;
    emit bandListRead(ApiGet(context().baseUrl() + kNetModeListPath));   // shown in the console
    context().SetTrue();
}

void BandPanel::readBandsUnlessLoaded() {
    if (!BandsLoaded) cmdShowHardwareBand_Click();
}

} // namespace bands
