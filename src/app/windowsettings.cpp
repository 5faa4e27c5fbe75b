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

template <class W> W *child(QWidget *window, const QString &name) {
    W *w = window->findChild<W *>(name);
    Q_ASSERT_X(w, "WindowSettings", qPrintable(name));
    return w;
}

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

WindowSettings::WindowSettings(QWidget *window, QSettings &settings)
    : QObject(window), window_(window), settings_(settings) {
    // The user's changes: typed into a box, an option clicked, the console pane opened or closed.
    for (int i = 0; i < 4; ++i)
        connect(child<QLineEdit>(window, indexed("txtHL", i)), &QLineEdit::textEdited, this,
                &WindowSettings::keepAddress);
    for (int i = 1; i <= 2; ++i)
        connect(child<QRadioButton>(window, indexed("Option2", i)), &QAbstractButton::clicked, this,
                &WindowSettings::keepAddress);
    for (int i = 0; i < 3; ++i)
        connect(child<QRadioButton>(window, indexed("Option3", i)), &QAbstractButton::clicked, this,
                [this, i] { settings_.setValue(kLoginMethod, i); });
    QPushButton *console = child<QPushButton>(window, QStringLiteral("Command5"));
    connect(console, &QAbstractButton::clicked, this, [this, console] {
        settings_.setValue(kConsoleOpen, console->text() == QLatin1String("<"));
    });
}

void WindowSettings::keepAddress() {
    QStringList octets;
    for (int i = 0; i < 4; ++i) octets << child<QLineEdit>(window_, indexed("txtHL", i))->text();
    settings_.setValue(kAddressCustom, octets.join(QLatin1Char('.')));
    const bool automatic = child<QRadioButton>(window_, indexed("Option2", 2))->isChecked();
    settings_.setValue(kAddressMode, automatic ? QStringLiteral("auto") : QStringLiteral("custom"));
}

void WindowSettings::restore() {
    // The boxes quietly (typing's rules would move the focus), then the option, whose selection
    // sets the address it stands for.
    QString octets[4];
    if (octetsOf(settings_.value(kAddressCustom).toString(), octets))
        for (int i = 0; i < 4; ++i) {
            QLineEdit *box = child<QLineEdit>(window_, indexed("txtHL", i));
            const QSignalBlocker quiet(box);
            box->setText(octets[i]);
        }
    const QString mode = settings_.value(kAddressMode).toString();
    if (mode == QLatin1String("auto")) child<QRadioButton>(window_, indexed("Option2", 2))->setChecked(true);
    if (mode == QLatin1String("custom")) {
        QRadioButton *custom = child<QRadioButton>(window_, indexed("Option2", 1));
        if (custom->isChecked()) emit custom->toggled(true);   // the address of the restored boxes
        custom->setChecked(true);
    }
    bool ok = false;
    const int method = settings_.value(kLoginMethod).toInt(&ok);
    if (ok && method >= 0 && method <= 2) child<QRadioButton>(window_, indexed("Option3", method))->setChecked(true);
    QPushButton *console = child<QPushButton>(window_, QStringLiteral("Command5"));
    const bool open = console->text() == QLatin1String("<");
    if (settings_.value(kConsoleOpen, false).toBool() != open) console->click();
}

void WindowSettings::showDevice(const QString &baseUrl) {
    const QUrl url(baseUrl);
    QString octets[4];
    const bool numeric = octetsOf(url.host(), octets);
    if (numeric)
        for (int i = 0; i < 4; ++i) {
            QLineEdit *box = child<QLineEdit>(window_, indexed("txtHL", i));
            const QSignalBlocker quiet(box);   // the address is set by the caller, whole
            box->setText(octets[i]);
        }
    // The boxes hold an address without a port: for another port or a name neither option is
    // what is in use, and neither shows selected (a click on one still selects it).
    auto *group = child<QRadioButton>(window_, indexed("Option2", 1))->group();
    for (int i = 1; i <= 2; ++i) {
        QRadioButton *option = child<QRadioButton>(window_, indexed("Option2", i));
        const QSignalBlocker quiet(option);
        if (group) group->setExclusive(false);
        option->setChecked(numeric && url.port() == -1 && i == 1);
        if (group) group->setExclusive(true);
    }
    const QString tip = tr("使用 --device 指定的设备：%1").arg(baseUrl);
    child<QGroupBox>(window_, QStringLiteral("Frame1"))->setToolTip(tip);
    child<QRadioButton>(window_, indexed("Option2", 1))->setToolTip(tip);
    for (int i = 0; i < 4; ++i) child<QLineEdit>(window_, indexed("txtHL", i))->setToolTip(tip);
}

} // namespace appsettings
