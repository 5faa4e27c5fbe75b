#pragma once
// The address panel (Frame1): where the device is, as four octet boxes or the device's web host
// name. It sets the device context's base URL.
#include "widgets/panel.h"
#include <QList>
#include <array>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QRadioButton;

// Frame1 and its controls.
struct AddressArea {
    QGroupBox *Frame1 = nullptr;
    std::array<QLineEdit *, 4> txtHL{};
    std::array<QRadioButton *, 3> Option2{};   // [1] custom address, [2] "Auto URL"; [0] unused
    QButtonGroup *grpOption2 = nullptr;
};

class AddressPanel : public Panel {
    Q_OBJECT
public:
    AddressPanel(DeviceContext &context, QWidget *window);

    // What the window joins of the panel's controls: its Tab stops in reading order (the
    // custom address, its four boxes, "Auto URL") and its group box.
    QList<QWidget *> tabStops() const;
    QGroupBox *groupBox() const { return area_.Frame1; }

private slots:
    void Option2_Click(int index);
    void txtHL_Change(int index);
    void txtHL_GotFocus(int index);

private:
    void txtHL_KeyPress(int index, int &keyAscii);
    bool txtHL_Event(int index, QEvent *event);

    AddressArea area_;
    bool CaretToEndOnFocus = false;
};
