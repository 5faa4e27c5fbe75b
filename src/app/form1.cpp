// The window: the panels in the order their controls stack and take the focus, the action
// buttons the busy rule locks, the caption, start-up and close.
#include "app/form1.h"
#include "api/http.h"
#include "app/addresspanel.h"
#include "auth/loginpanel.h"
#include "auth/passwordstore.h"
#include "bands/bandpanel.h"
#include "bands/survey.h"
#include "bands/surveywindow.h"
#include "control/consolepanel.h"
#include "control/devicecontrolpanel.h"
#include "history/historywindow.h"
#include "history/recorder.h"
#include "history/settings.h"
#include "monitor/monitorpanel.h"
#include "monitor/readoutpanel.h"
#include "monitor/readouts.h"
#include "widgets/devicecontext.h"
#include "widgets/dialogprompter.h"
#include "widgets/look.h"
#include "widgets/prompter.h"
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QStyle>
#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

// Shown after the version in the caption unless the caller brings its own.
const char *const kDefaultSupportNotice = QT_TRANSLATE_NOOP("Form1", "【非官方工具，仅供个人使用】");

// The program's icon as the menu shows it (packaging/org.brelin.monitor.svg: four white bars
// rising on a blue tile), for a desktop whose icon theme does not have it installed.
QIcon paintedIcon() {
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient tile(0, 4, 0, 60);
    tile.setColorAt(0, QColor(0x21, 0x96, 0xf3));
    tile.setColorAt(1, QColor(0x0d, 0x47, 0xa1));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(4, 4, 56, 56), 12, 12);
    p.setBrush(Qt::white);
    static const QRectF bars[] = {{10, 40, 8, 12}, {22, 32, 8, 20}, {34, 24, 8, 28}, {46, 14, 8, 38}};
    for (const QRectF &bar : bars) p.drawRoundedRect(bar, 1.5, 1.5);
    return QIcon(pm);
}

// The band survey's reading: the band and levels of the reading the monitor panel made as a
// tick makes it (and showed).
bands::survey::Sample sampleOf(const monitor::Sample &reading) {
    bands::survey::Sample s;
    s.answered = reading.answered;
    if (!reading.answered || !reading.signal || reading.signal->technology != 4) return s;
    const monitor::SignalReading &signal = *reading.signal;
    const monitor::SignalDisplay shown = monitor::DisplayOf(signal);
    // An LTE band of the survey's table: a number of up to three digits.
    if (signal.band && !signal.nrBand && *signal.band <= 999) s.band = *signal.band;
    s.rsrp = signal.rsrp;
    s.rsrq = signal.rsrq;
    s.sinr = signal.sinr;
    s.rssi = signal.rssi;
    s.earfcn = shown.channel;
    s.dlMHz = shown.dlFrequency;
    s.pci = shown.pci;
    return s;
}

} // namespace

Form1::Form1(const Form1Options &options, QWidget *parent) : QWidget(parent), options_(options) {
    Prompter *prompter = options_.prompter;
    if (!prompter) prompter = (ownPrompter_ = std::make_unique<DialogPrompter>()).get();
    PasswordStore *store = options_.passwordStore;
    if (!store) store = (ownStore_ = std::make_unique<KeyringPasswordStore>()).get();

    setupWindow();
    context_ = new DeviceContext(*prompter, resultLabel_, this);
    readouts_ = new monitor::ReadoutPanel(*context_, this);
    login_ = new login::LoginPanel(*context_, this, *store);
    address_ = new AddressPanel(*context_, this);
    monitor_ = new monitor::MonitorPanel(*context_, this, *readouts_);
    bands_ = new bands::BandPanel(*context_, this);
    console_ = new control::ConsolePanel(*context_, this);
    control_ = new control::DeviceControlPanel(*context_, this);
    joinActionButtons();
    joinReadingOrder();
    console_->showPane(false);   // the window opens narrow
    fitCaptions();

    // What the panels ask of each other during a refresh, and the caption after it.
    connect(monitor_, &monitor::MonitorPanel::bandsWanted, bands_, &bands::BandPanel::readBandsUnlessLoaded);
    monitor_->setDataSwitchRead({[this] { return !control_->dataSwitchKnown(); },
                                 [this](const QString &answer) { control_->showDataSwitch(answer); }});
    connect(bands_, &bands::BandPanel::bandListRead, console_, &control::ConsolePanel::showConsoleText);
    connectSurvey();
    connectHistory();
    connect(context_, &DeviceContext::modelChanged, this,
            [this](const api::DeviceModel &model) { setCaption(captionPrefix() + kCaptionSeparator + model.name); });

    login_->startUp();
    context_->setBaseUrl(QStringLiteral("http://192.168.8.1"));
    setCaption(captionPrefix());
}

Form1::~Form1() = default;

void Form1::setupWindow() {
    setObjectName(QStringLiteral("Form1"));
    setFont(uiFont(9));
    setFixedSize(px(10200), px(6615));   // client area; Command5 changes the width later
    setWindowIcon(QIcon::fromTheme(QStringLiteral("org.brelin.monitor"), paintedIcon()));

    resultLabel_ = makeLabel(this, QStringLiteral("lbl"), QString(), 5160, 5715, 4740, 240);
    resultLabel_->setFont(uiFont(9));
    setTextColor(resultLabel_, QColor(0, 0, 255));   // &H00FF0000& (BGR)

    upperLine_ = place(new QFrame(this), QStringLiteral("Line1"), 0, 1980, 5100, 30);
    lowerLine_ = place(new QFrame(this), QStringLiteral("Line2"), 0, 3480, 5100, 30);
    for (QFrame *line : {upperLine_, lowerLine_}) {
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
    }
}

void Form1::joinActionButtons() {
    const auto login = login_->actionButtons();
    const auto bands = bands_->actionButtons();
    const auto console = console_->actionButtons();
    const auto control = control_->actionButtons();
    // In the order setFalse and SetTrue go through them.
    context_->setActionButtons({console.showSignal, monitor_->refreshButton(), console.showState, login.login,
                                bands.showHardwareBand, bands.lockBand, bands.unlock, control.reboot,
                                control.shutdown, console.post, console.get, login.loginState, login.logOut,
                                console.showInfo, control.search, control.autoRegister});
}

void Form1::comeForward(bool forDemo, const QString &otherDevice) {
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
    if (forDemo)
        context_->prompter().notice(this, tr("Brelin monitor"),
                                    tr("Brelin monitor 已在运行。要试用演示，请先关闭这个窗口，再从菜单启动演示。"));
    else if (!otherDevice.isEmpty() && otherDevice != deviceBaseUrl())
        context_->prompter().notice(this, tr("Brelin monitor"),
                                    tr("Brelin monitor 已在运行，正在监视 %1。又一次启动要监视 %2：请先关闭这个窗口。")
                                        .arg(deviceBaseUrl(), otherDevice));
}

// Tab's way through the window, in reading order: the top rows of the monitor (automatic
// refresh, the CSV log, the history), mobile data and the download rate in the traffic grid,
// the band area, the password row, the address, the login methods, the rows of buttons, then
// the console pane. Each panel hands over its own runs of controls.
void Form1::joinReadingOrder() {
    const auto login = login_->tabStops();
    const auto bands = bands_->tabStops();
    const auto console = console_->tabStops();
    const auto control = control_->tabStops();
    QList<QWidget *> order = monitor_->topTabStops();
    order << control.dataSwitch << readouts_->rateTabStop() << bands.area;
    order << login.password << address_->tabStops() << login.methods;
    order << monitor_->refreshButton() << bands.buttons << control.buttons;
    order << console.toggle << console.request << bands.bandList << console.views;
    for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    console_->addToPane(bands_->paneControls());
}

// The window in its source language is the design itself: every box stays as drawn. In another
// language a caption that needs more room than its box grows into free space beside it, within
// the narrow window, the console pane or its group box; a translation says a caption with no
// free space beside it in words that fit.
void Form1::fitCaptions() {
    if (tr(kDefaultSupportNotice) == QString::fromUtf8(kDefaultSupportNotice)) return;
    const QRect narrow(0, 0, width(), height());
    const QRect pane(px(10290), 0, px(15030) - px(10290), height());
    growToCaptions(this, {narrow, pane});
    for (QGroupBox *group : {address_->groupBox(), login_->groupBox()}) {
        const int frame = group->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, group);
        growToCaptions(group, {group->rect().adjusted(frame, 0, -frame, -frame)});
    }
}

appsettings::RememberedControls Form1::rememberedControls() const {
    const AddressArea &address = address_->controls();
    appsettings::RememberedControls c;
    c.addressFrame = address.frame;
    c.octetBoxes = address.octetBoxes;
    c.customAddress = address.options[AddressArea::kCustomAddress];
    c.autoUrl = address.options[AddressArea::kAutoUrl];
    c.loginMethods = login_->methods();
    c.consoleToggle = console_->widthToggle();
    return c;
}

// The band survey takes its readings from the monitor panel.
void Form1::connectSurvey() {
    bands_->setSurveySampler([this] { return sampleOf(monitor_->signalReading()); });
}

// The history in the window: every refresh's and tick's reading goes to the recorder, "历史"
// opens the history over days (its "实时" the live last minutes), and a store that cannot be
// used is told once while the window goes on without recording.
void Form1::connectHistory() {
    recorder_ = new history::Recorder(options_.historyStore, this);
    const history::Settings settings = history::loadSettings();
    recorder_->setEnabled(settings.recording);
    recorder_->setRetention(settings.retention);
    connect(monitor_, &monitor::MonitorPanel::sampled, recorder_, &history::Recorder::recordSample);
    connect(recorder_, &history::Recorder::problem, this, [this](const history::StoreProblem &problem) {
        const QString text = history::HistoryWindow::problemText(problem);
        if (auto *w = qobject_cast<history::HistoryWindow *>(historyWindow_)) w->showProblem(text);
        context_->prompter().notice(this, history::HistoryWindow::tr("历史"), text);
    });
    connect(monitor_, &monitor::MonitorPanel::historyRequested, this, [this] {
        auto *w = qobject_cast<history::HistoryWindow *>(historyWindow_);
        if (!w) {
            w = new history::HistoryWindow(*recorder_, context_->prompter(), [this] { return context_->baseUrl(); }, this);
            connect(w, &history::HistoryWindow::liveRequested, monitor_, &monitor::MonitorPanel::showLiveHistory);
            historyWindow_ = w;
        }
        w->show();
        w->raise();
        w->activateWindow();
    });
}

QString Form1::deviceBaseUrl() const { return context_->baseUrl(); }

void Form1::setDeviceBaseUrl(const QString &url) { context_->setBaseUrl(url); }

void Form1::startAutoRefresh() { monitor_->startAutoRefresh(); }

bool Form1::startCsvLog(const QString &path) { return monitor_->startCsvLog(path); }

QString Form1::versionText() {
    return QStringLiteral("%1.%2.%3")
        .arg(BRELIN_VERSION_MAJOR)
        .arg(BRELIN_VERSION_MINOR)
        .arg(BRELIN_VERSION_PATCH);
}

QString Form1::captionPrefix() const {
    const QString notice =
        options_.supportNotice.isEmpty() ? tr(kDefaultSupportNotice) : options_.supportNotice;
    return QStringLiteral("Brelin monitor ") + versionText() + notice;
}

void Form1::setCaption(const QString &caption) {
    caption_ = caption;
    setWindowTitle(caption);
}

void Form1::showEvent(QShowEvent *e) {
    QWidget::showEvent(e);
    // A journal left by a band survey is offered once the window is there (never for a
    // window that is not shown).
    if (!std::exchange(shown_, true)) QTimer::singleShot(0, bands_, &bands::BandPanel::offerSurveyRestore);
}

void Form1::closeEvent(QCloseEvent *e) {
    // A band survey puts the device back first; the window closes once it has.
    if (bands::SurveyWindow *survey = bands_->surveyWindow(); survey && survey->running()) {
        e->ignore();
        survey->cancelThen([this] { close(); });
        return;
    }
    // No tick may run inside the close or after it; the password was saved while it was typed,
    // so only wait (bounded) for the last write.
    monitor_->stopTimer();
    PasswordStore *store = options_.passwordStore ? options_.passwordStore : ownStore_.get();
    store->flush(2000);
    e->accept();
    // A request that waits ends now as no answer and every later one fails at once, so an
    // operation waiting for the device unwinds through its failure path back to the event
    // loop, which then ends: the program ends through its destructors.
    api::cancelAll();
    emit closed();
}
