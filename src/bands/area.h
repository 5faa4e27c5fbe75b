#pragma once
// The band and network-mode area of the window.
#include "bands/catalogue.h"
#include <array>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace bands {

struct BandArea {
    // Every box of the catalogue, displayed or not: the rules of the read, cmdAll and the lock
    // work on this model. A displayed box's control mirrors its entry; a click on it ticks the
    // entry.
    Boxes boxes = Boxes::atStart();
    // The controls of the displayed entries ("chkBand(22)", "chkLTE(2)"); null for the
    // entries that are never on screen.
    std::array<QCheckBox *, kBandCount> chkBand{};
    std::array<QCheckBox *, kLteCount> chkLTE{};
    std::array<QRadioButton *, kOptionCount> Option1{};   // the network-mode options
    QButtonGroup *grpOption1 = nullptr;
    // Headings: "CDMA", "GSM", "WCDMA", "LTE-FDD", "LTE-TDD", "Net Mode"; "WLAN", "Etc-1" and
    // "Etc-2" title undisplayed entries and lie outside the window like them.
    QLabel *Label6 = nullptr, *Label10 = nullptr, *Label12 = nullptr, *Label14 = nullptr,
           *Label16 = nullptr, *Label18 = nullptr, *Label19 = nullptr, *Label20 = nullptr,
           *Label21 = nullptr;
    QLabel *Label8 = nullptr;                   // "NetMode-List", in the console pane
    QPushButton *cmdAll = nullptr;              // "全不选" / "全选"
    QPushButton *cmdShowHardwareBand = nullptr, *cmdLockBand = nullptr, *cmdUnlock = nullptr;
};

} // namespace bands
