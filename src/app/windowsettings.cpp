#include "app/windowsettings.h"
#include "widgets/look.h"
#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QUrl>

namespace appsettings {
namespace {

const QString kAddressMode = QStringLiteral("Address/mode");        // "custom" or "auto"
const QString kAddressCustom = QStringLiteral("Address/custom");    // "A.B.C.D"
const QString kLoginMethod = QStringLiteral("Login/method");        // 0 Old, 1 New, 2 Web
const QString kConsoleOpen = QStringLiteral("Window/consoleOpen");

} // namespace

std::unique_ptr<QSettings> open() {
    // Named by hand: Qt would call an INI file of the user's scope brelin-monitor.ini.
    return std::make_unique<QSettings>(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                                           QStringLiteral("/brelin-monitor/brelin-monitor.conf"),
                                       QSettings::IniFormat);
}

bool octetsOf(const QString &address, QString (&octets)[4]) {
    static const QRegularExpression shape(QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"));
    const QRegularExpressionMatch m = shape.match(address);
    if (!m.hasMatch()) return false;
    for (int i = 0; i < 4; ++i) octets[i] = m.captured(i + 1);
    return true;
}

WindowSettings::WindowSettings(const RememberedControls &controls, QSettings &settings, QObject *parent)
    : QObject(parent), c_(controls), settings_(settings) {
    // The user's changes: typed into a box, an option clicked, the console pane opened or closed.
    for (QLineEdit *box : c_.octetBoxes) connect(box, &QLineEdit::textEdited, this, &WindowSettings::keepAddress);
    for (QRadioButton *option : {c_.customAddress, c_.autoUrl})
        connect(option, &QAbstractButton::clicked, this, &WindowSettings::keepAddress);
    for (int i = 0; i < 3; ++i)
        connect(c_.loginMethods[size_t(i)], &QAbstractButton::clicked, this,
                [this, i] { settings_.setValue(kLoginMethod, i); });
    QPushButton *console = c_.consoleToggle;
    connect(console, &QAbstractButton::clicked, this, [this, console] {
        settings_.setValue(kConsoleOpen, console->text() == QLatin1String("<"));
    });
}

void WindowSettings::keepAddress() {
    QStringList octets;
    for (const QLineEdit *box : c_.octetBoxes) octets << box->text();
    settings_.setValue(kAddressCustom, octets.join(QLatin1Char('.')));
    const bool automatic = c_.autoUrl->isChecked();
    settings_.setValue(kAddressMode, automatic ? QStringLiteral("auto") : QStringLiteral("custom"));
}

void WindowSettings::restore() {
    // The boxes quietly (typing's rules would move the focus), then the option, whose selection
    // sets the address it stands for.
    QString octets[4];
    if (octetsOf(settings_.value(kAddressCustom).toString(), octets))
        for (int i = 0; i < 4; ++i) {
            QLineEdit *box = c_.octetBoxes[size_t(i)];
            const QSignalBlocker quiet(box);
            box->setText(octets[i]);
        }
    const QString mode = settings_.value(kAddressMode).toString();
    if (mode == QLatin1String("auto")) c_.autoUrl->setChecked(true);
    if (mode == QLatin1String("custom")) {
        QRadioButton *custom = c_.customAddress;
        if (custom->isChecked()) emit custom->toggled(true);   // the address of the restored boxes
        custom->setChecked(true);
    }
    bool ok = false;
    const int method = settings_.value(kLoginMethod).toInt(&ok);
    if (ok && method >= 0 && method <= 2) c_.loginMethods[size_t(method)]->setChecked(true);
    QPushButton *console = c_.consoleToggle;
    const bool open = console->text() == QLatin1String("<");
    if (settings_.value(kConsoleOpen, false).toBool() != open) console->click();
}

void WindowSettings::showDevice(const QString &baseUrl) {
    const QUrl url(baseUrl);
    QString octets[4];
    const bool numeric = octetsOf(url.host(), octets);
    if (numeric)
        for (int i = 0; i < 4; ++i) {
            QLineEdit *box = c_.octetBoxes[size_t(i)];
            const QSignalBlocker quiet(box);   // the address is set by the caller, whole
            box->setText(octets[i]);
        }
    // The boxes hold an address without a port: for another port or a name neither option is
    // what is in use, and neither shows selected (a click on one still selects it).
    auto *group = c_.customAddress->group();
    for (QRadioButton *option : {c_.customAddress, c_.autoUrl}) {
        const QSignalBlocker quiet(option);
        if (group) group->setExclusive(false);
        option->setChecked(numeric && url.port() == -1 && option == c_.customAddress);
        if (group) group->setExclusive(true);
    }
    const QString tip = tr("使用 --device 指定的设备：%1").arg(baseUrl);
    c_.addressFrame->setToolTip(tip);
    c_.customAddress->setToolTip(tip);
    for (int i = 0; i < 4; ++i) c_.octetBoxes[size_t(i)]->setToolTip(tip);
}

} // namespace appsettings
