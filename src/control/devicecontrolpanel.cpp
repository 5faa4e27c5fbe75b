// The device control panel: building its buttons and the mobile-data box; restart, switch-off
// and mobile data; operator search and registration.
#include "control/devicecontrolpanel.h"
#include "api/http.h"
#include "control/commands.h"
#include "control/search.h"
#include "widgets/look.h"
#include "widgets/prompter.h"
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QStringList>

namespace control {

DeviceControlPanel::DeviceControlPanel(DeviceContext &context, QWidget *window)
    : Panel(context, window) {
    DeviceControlArea &a = area_;
    static const struct {
        QPushButton *DeviceControlArea::*member;
        const char *name, *caption;
        int left, top, width;
        void (DeviceControlPanel::*handler)();
    } buttons[] = {
        {&DeviceControlArea::searchButton, "cmdSearch", QT_TR_NOOP("搜索所有网络"), 5160, 6300, 1320,
         &DeviceControlPanel::searchNetworks},
        {&DeviceControlArea::autoRegisterButton, "cmdAutoRegister", QT_TR_NOOP("选择首选网络"), 6540, 6300, 1320,
         &DeviceControlPanel::registerAutomatically},
        {&DeviceControlArea::restartButton, "cmdReboot", QT_TR_NOOP("Restart"), 7920, 6300, 900, &DeviceControlPanel::restart},
        {&DeviceControlArea::shutdownButton, "cmdShutdown", QT_TR_NOOP("Shutdown"), 8880, 6300, 1020,
         &DeviceControlPanel::shutDown},
    };
    for (const auto &b : buttons) {
        a.*b.member = makeActionButton(QLatin1String(b.name), tr(b.caption),
                                       twipsRect(b.left, b.top, b.width, 300));
        connect(a.*b.member, &QPushButton::clicked, this, b.handler);
    }

    // Mobile data, in the free cell of the traffic grid. Disabled (and ticked) until a refresh
    // reads it from the device.
    a.dataSwitchCaption = makeLabel(window, QStringLiteral("Label33"), tr("蜂窝数据："), 2760, 4020, 1080, 240);
    a.dataSwitchBox = place(new QCheckBox(tr("启用"), window), QStringLiteral("chkDataSwitch"),
                            3840, 4020, 1260, 240);
    a.dataSwitchBox->setChecked(true);
    a.dataSwitchBox->setEnabled(false);
    // The user's changes only: the refresh sets the box from the device with its signals
    // blocked, and `clicked` comes from a click, the space key or an assistive tool, never
    // from setChecked.
    connect(a.dataSwitchBox, &QCheckBox::clicked, this, &DeviceControlPanel::dataSwitchClicked);
}

DeviceControlPanel::ActionButtons DeviceControlPanel::actionButtons() const {
    const DeviceControlArea &a = area_;
    return {a.searchButton, a.autoRegisterButton, a.restartButton, a.shutdownButton};
}

DeviceControlPanel::TabStops DeviceControlPanel::tabStops() const {
    const DeviceControlArea &a = area_;
    return {a.dataSwitchBox, {a.searchButton, a.autoRegisterButton, a.restartButton, a.shutdownButton}};
}

// Restart, switch-off and mobile data. None of them logs in: when the session is not logged in
// they do nothing.
// The buttons stay enabled while the command runs (no setFalse).
void DeviceControlPanel::sendDeviceControl(int code) {
    const Operation operation(context());
    if (!context().isLoggedIn()) return;
    showMessage(context().resultLabel(), ApiPost(context().baseUrl() + kControlPath, ControlBody(code)));
    context().SetTrue();
}

void DeviceControlPanel::restart() { sendDeviceControl(kRestartCode); }

void DeviceControlPanel::shutDown() { sendDeviceControl(kSwitchOffCode); }

// Runs for the user's changes of the box only (the refresh sets it with its signals blocked).
void DeviceControlPanel::dataSwitchClicked() {
    // A change made while an earlier one still waits for the device is sent after it, so that
    // the last state to reach the device is the one the box shows.
    if (dataSwitchRunning_) {
        dataSwitchAgain_ = true;
        return;
    }
    const Operation operation(context());
    dataSwitchRunning_ = true;
    const auto done = qScopeGuard([this] {
        dataSwitchRunning_ = false;
        dataSwitchAgain_ = false;
    });
    if (!context().isLoggedIn()) return;   // the box keeps the state the click gave it
    do {
        dataSwitchAgain_ = false;
        const bool on = area_.dataSwitchBox->isChecked();
        showMessage(context().resultLabel(), ApiPost(context().baseUrl() + kMobileDataPath, DataSwitchBody(on)));
    } while (dataSwitchAgain_);
    context().SetTrue();
}

bool DeviceControlPanel::dataSwitchKnown() const { return area_.dataSwitchBox->isEnabled(); }

// Read once, until the device tells. Setting the box from the device is not a change by the
// user: its own handler (which would post the state back) must not run.
void DeviceControlPanel::showDataSwitch(const QString &answer) {
    QCheckBox *dataSwitch = area_.dataSwitchBox;
    if (dataSwitch->isEnabled()) return;
    if (const auto on = DataSwitchState(answer)) {
        const QSignalBlocker quiet(dataSwitch);
        dataSwitch->setEnabled(true);
        dataSwitch->setChecked(*on);
    }
}

// Operator search and registration.
namespace {

// The input box shows at most this many entries (a device lists a handful), each line cut to
// what a label shows, so that no answer can make the box larger than the screen.
constexpr int kMaxListedNetworks = 64;

QString boundedListing(const QString &listing) {
    QStringList lines = listing.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    QString out;
    const qsizetype shown = qMin<qsizetype>(lines.size(), kMaxListedNetworks);
    for (qsizetype i = 0; i < shown; ++i) out += shownText(lines.at(i)) + QStringLiteral("\r\n");
    if (lines.size() > shown)
        out += message(QStringLiteral(QT_TRANSLATE_NOOP("messages", "……（另有%1项未列出）"))).arg(lines.size() - shown) +
               QStringLiteral("\r\n");
    return out;
}

} // namespace

void DeviceControlPanel::searchNetworks() {
    const Operation operation(context());
    context().setFalse();
    if (!context().ensureLoggedIn()) return;
    if (!context().prompter().askYesNo(window(), message(kSearchTitle), message(kSearchQuestion))) {
        context().SetTrue();
        return;
    }
    // The scan takes minutes; the window goes on meanwhile. The request is never repeated:
    // a second one would start the scan again.
    const QString all = ApiGetOnce(context().baseUrl() + kPlmnListPath, api::kScanTimeoutMs);
    const std::optional<QString> typed = context().prompter().askText(
        window(), message(kSearchTitle),
        message(kSearchPrompt) + QStringLiteral("\r\n") + boundedListing(NetworkListing(all)),
        QString());
    // Cancelled, empty, or no entry with that number: nothing is sent.
    const std::optional<ChosenNetwork> chosen = ChooseNetwork(all, typed.value_or(QString()));
    if (chosen) showMessage(context().resultLabel(), ApiPost(context().baseUrl() + kRegisterPath, ManualRegisterBody(*chosen)));
    context().SetTrue();
}

void DeviceControlPanel::registerAutomatically() {
    const Operation operation(context());
    context().setFalse();
    if (!context().ensureLoggedIn()) return;
    showMessage(context().resultLabel(), ApiPost(context().baseUrl() + kRegisterPath, AutoRegisterBody()));
    context().SetTrue();
}

} // namespace control
