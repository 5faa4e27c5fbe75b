#pragma once
// The address panel ("Frame1"): where the device is, as four octet boxes or the device's web host
// name. It sets the device context's base URL.
#include "widgets/panel.h"
#include <QList>
#include <array>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QRadioButton;

// The address frame and its controls; members are named by their role, each control's object
// name is the design's (beside each member).
struct AddressArea {
    enum Option { kCustomAddress = 1, kAutoUrl = 2 };   // the options' design indexes
    QGroupBox *frame = nullptr;                   // "Frame1"
    std::array<QLineEdit *, 4> octetBoxes{};      // "txtHL(0)" .. "txtHL(3)"
    std::array<QRadioButton *, 3> options{};      // "Option2(1)" custom address, "Option2(2)" "Auto URL"; [0] unused
    QButtonGroup *optionGroup = nullptr;          // the options by their index
};

class AddressPanel : public Panel {
    Q_OBJECT
public:
    AddressPanel(DeviceContext &context, QWidget *window);

    // What the window joins of the panel's controls: its Tab stops in reading order (the
    // custom address, its four boxes, "Auto URL") and its group box.
    QList<QWidget *> tabStops() const;
    QGroupBox *groupBox() const { return area_.frame; }
    // The frame's controls, for the settings the window remembers.
    const AddressArea &controls() const { return area_; }

private slots:
    void optionChosen(int index);
    void octetChanged(int index);
    void octetFocused(int index);

private:
    void octetKeyPress(int index, int &keyAscii);
    bool octetBoxEvent(int index, QEvent *event);

    AddressArea area_;
    bool caretToEndOnFocus_ = false;
};
