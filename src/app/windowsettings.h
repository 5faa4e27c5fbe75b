#pragma once
// What the window remembers from one start to the next, in the program's settings file
// (~/.config/brelin-monitor/brelin-monitor.conf, Qt's INI format): the address frame (the custom
// address or "Auto URL"), the login method and whether the console pane is open. What the user
// changes is written as it changes; what a start sets by itself (--device, the demo) is not.
#include <QObject>
#include <QString>
#include <array>
#include <memory>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSettings;

namespace appsettings {

// The program's settings file; `QSettings` keeps it in memory and writes it when it changes.
std::unique_ptr<QSettings> open();

// The address frame's four boxes from an address "A.B.C.D" of up to three digits each; false
// (nothing) for anything else.
bool octetsOf(const QString &address, QString (&octets)[4]);

// The controls whose state is kept, as the window's panels hand them over.
struct RememberedControls {
    QGroupBox *addressFrame = nullptr;
    std::array<QLineEdit *, 4> octetBoxes{};
    QRadioButton *customAddress = nullptr, *autoUrl = nullptr;
    std::array<QRadioButton *, 3> loginMethods{};   // Old, New, Web
    QPushButton *consoleToggle = nullptr;            // ">" / "<"
};

class WindowSettings : public QObject {
    Q_OBJECT
public:
    WindowSettings(const RememberedControls &controls, QSettings &settings, QObject *parent = nullptr);

    // Shows what was kept (before --device or the demo set their address).
    void restore();
    // --device: its address in the frame where the four boxes can hold it (http://A.B.C.D), else
    // the frame's tooltip says what is in use (another port, a name). Not kept.
    void showDevice(const QString &baseUrl);

private:
    void keepAddress();
    RememberedControls c_;
    QSettings &settings_;
};

} // namespace appsettings
