#pragma once
// The application shell's areas of the window: the login row and the two frames below it.
#include <array>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The password box, the login buttons and the choice of login method (Frame2).
struct LoginArea {
    QLabel *Label4 = nullptr;
    QLineEdit *txtPassword = nullptr;
    QPushButton *cmdLogin = nullptr, *cmdLogOut = nullptr, *cmdLoginState = nullptr;
    QGroupBox *Frame2 = nullptr;
    std::array<QRadioButton *, 3> Option3{};   // [0] "Old", [1] "New", [2] "Web"
    QButtonGroup *grpOption3 = nullptr;
};

// Where the device is (Frame1): four octet boxes or the device's web host name.
struct AddressArea {
    QGroupBox *Frame1 = nullptr;
    std::array<QLineEdit *, 4> txtHL{};
    std::array<QRadioButton *, 3> Option2{};   // [1] custom address, [2] "Auto URL"; [0] unused
    QButtonGroup *grpOption2 = nullptr;
};
