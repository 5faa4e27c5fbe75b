#pragma once
// The band and network-mode area of the window.
#include <array>

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;

namespace bands {

struct BandArea {
    std::array<QRadioButton *, 11> Option1{};   // the network-mode options
    QButtonGroup *grpOption1 = nullptr;
    QLabel *Label21 = nullptr;                  // "Net Mode"
    QLabel *Label8 = nullptr;                   // "NetMode-List"
    QPushButton *cmdShowHardwareBand = nullptr, *cmdLockBand = nullptr, *cmdUnlock = nullptr;
};

} // namespace bands
