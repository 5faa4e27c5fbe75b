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

// Members are named by their role; each control's object name is the design's (beside each
// member), which the tests and assistive tools find it by.
struct BandArea {
    // Every box of the catalogue, displayed or not: the rules of the read, the select-all
    // button and the lock work on this model. A displayed box's control mirrors its entry; a
    // click on it ticks the entry.
    Boxes boxes = Boxes::atStart();
    // The controls of the displayed entries ("chkBand(22)", "chkLTE(2)"); null for the
    // entries that are never on screen.
    std::array<QCheckBox *, kBandCount> bandBoxes{};
    std::array<QCheckBox *, kLteCount> lteBoxes{};
    std::array<QRadioButton *, kOptionCount> modeOptions{};   // "Option1(0)" ..: the network modes
    QButtonGroup *modeGroup = nullptr;                        // the options by their index
    // The headings in the catalogue's order (headings(): "Label6" "CDMA", "Label10" "GSM", ...);
    // "WLAN", "Etc-1" and "Etc-2" title undisplayed entries and lie outside the window like them.
    std::array<QLabel *, 9> headings{};
    QLabel *bandListLabel = nullptr;            // "Label8": "NetMode-List", in the console pane
    QPushButton *selectAllButton = nullptr;     // "cmdAll": "全不选" / "全选"
    QPushButton *readButton = nullptr;          // "cmdShowHardwareBand"
    QPushButton *lockButton = nullptr;          // "cmdLockBand"
    QPushButton *releaseButton = nullptr;       // "cmdUnlock"
};

} // namespace bands
