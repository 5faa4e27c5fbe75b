// The band panel: building the band and network-mode area from the catalogue, the boxes'
// mirror of the model, the choice of a network-mode option and cmdAll; then the band read, the
// lock and release, and the band survey.
#include "bands/bandpanel.h"
#include "api/devicemodel.h"
#include "api/http.h"
#include "api/paths.h"
#include "bands/lock_request.h"
#include "bands/read.h"
#include "bands/surveywindow.h"
#include "widgets/clicklabel.h"
#include "widgets/look.h"
#include "widgets/prompter.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>
#include <tuple>

namespace bands {

namespace {

const QColor kBandTextColor(64, 64, 64);   // &H00404040&

} // namespace

BandPanel::BandPanel(DeviceContext &context, QWidget *window) : Panel(context, window) {
    BandArea &a = area_;
    for (std::size_t i = 0; i < headings().size(); ++i) {
        const Heading &h = headings()[i];
        QLabel *label = makeLabel(window, QLatin1String(h.name), tr(h.caption), h.left,
                                  h.top, 0, 360);
        label->setFont(monoFont(14.25, true));
        setTextColor(label, kBandTextColor);
        label->resize(label->sizeHint().width(), label->height());
        a.headings[i] = label;
    }

    // The displayed boxes, in their columns; widths follow the captions.
    for (const Entry &e : catalogue()) {
        if (e.kind == Kind::Mode || e.column == Column::None) continue;
        const bool lte = e.kind == Kind::Lte;
        auto *box = new QCheckBox(QString::fromUtf8(e.caption), window);
        box->setObjectName(indexed(lte ? "chkLTE" : "chkBand", e.index));
        box->setFont(monoFont(10.5, true));
        setTextColor(box, kBandTextColor);
        box->setGeometry(px(columnPlace(e.column).left), px(boxTop(e)), box->sizeHint().width(),
                         px(kBoxHeight));
        const int i = e.index;
        // A click (or a tick from code) ticks the entry in the model.
        connect(box, &QCheckBox::toggled, this, [this, lte, i](bool on) {
            (lte ? area_.boxes.lte[std::size_t(i)] : area_.boxes.band[std::size_t(i)]).ticked = on;
        });
        (lte ? a.lteBoxes[std::size_t(i)] : a.bandBoxes[std::size_t(i)]) = box;
    }

    a.modeGroup = new QButtonGroup(this);
    for (int i = 0; i < kOptionCount; ++i) {
        const Entry &o = modeEntry(i);
        auto *option = new QRadioButton(QString::fromUtf8(o.caption), window);
        option->setObjectName(indexed("Option1", i));
        option->setFont(monoFont(10.5, true));
        setTextColor(option, kBandTextColor);
        setTag(option, QString::fromLatin1(o.code));
        if (o.tooltip) option->setToolTip(tr(o.tooltip));
        option->setGeometry(px(o.left), px(o.top), qMin(option->sizeHint().width(), px(o.room)),
                            px(300));
        option->setEnabled(false);
        a.modeGroup->addButton(option, i);
        // A selection from code (the band read) runs the handler like a click.
        connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) modeChosen(i);
        });
        a.modeOptions[std::size_t(i)] = option;
    }

    a.selectAllButton = place(new QPushButton(tr("全不选"), window), QStringLiteral("cmdAll"), 8400, 4680, 960, 300);
    a.selectAllButton->setAutoDefault(false);
    a.selectAllButton->setCursor(Qt::PointingHandCursor);
    connect(a.selectAllButton, &QPushButton::clicked, this, &BandPanel::selectAllClicked);

    auto *netModeList = new ClickLabel(window);
    a.bandListLabel = makeLabel(netModeList, QStringLiteral("Label8"), tr("NetMode-List"), 13080,
                         5160, 1215, 300);
    netModeList->setAccessibleName(tr("在控制台中显示网络模式列表"));
    setTextColor(a.bandListLabel, QColor(0, 0, 255));
    // A click (as the left button comes up), the keyboard and an assistive tool read the list.
    onEvent(a.bandListLabel, [this](QEvent *e) {
        if (e->type() != QEvent::MouseButtonRelease) return false;
        if (static_cast<QMouseEvent *>(e)->button() != Qt::LeftButton) return false;
        showBandList();
        return true;
    });
    connect(netModeList, &ClickLabel::activated, this, &BandPanel::showBandList);

    a.readButton = makeActionButton(QStringLiteral("cmdShowHardwareBand"),
                                             tr("显示设备频段"),
                                             twipsRect(6540, 5985, 1320, 300));
    a.lockButton = makeActionButton(QStringLiteral("cmdLockBand"), tr("锁频"),
                                     twipsRect(7920, 5985, 900, 300));
    a.releaseButton = makeActionButton(QStringLiteral("cmdUnlock"), tr("解除"),
                                   twipsRect(8880, 5985, 1020, 300));
    a.lockButton->setEnabled(false);   // until the supported bands have been read
    connect(a.readButton, &QPushButton::clicked, this, &BandPanel::readBands);
    connect(a.lockButton, &QPushButton::clicked, this, &BandPanel::lockBands);
    connect(a.releaseButton, &QPushButton::clicked, this, &BandPanel::releaseBands);
    // SetTrue unlocks the lock only once the supported bands have been read.
    context.setEnableCondition(a.lockButton, [this] { return bandsLoaded_; });
    setupSurvey();

    showBandBoxes();
}

void BandPanel::showBandBoxes() {
    BandArea &a = area_;
    const auto show = [](QCheckBox *box, const Box &b) {
        if (!box) return;   // an entry that is never on screen
        const QSignalBlocker quiet(box);
        box->setChecked(b.ticked);
        box->setEnabled(b.enabled);
        box->setVisible(b.visible);
    };
    for (int i = 0; i < kBandCount; ++i) show(a.bandBoxes[std::size_t(i)], a.boxes.band[std::size_t(i)]);
    for (int i = 0; i < kLteCount; ++i) show(a.lteBoxes[std::size_t(i)], a.boxes.lte[std::size_t(i)]);
}

QList<QWidget *> BandPanel::readingOrder() const {
    // Each column's place among the sections; the network modes come between LTE-FDD and
    // LTE-TDD, as they stand.
    const auto section = [](Column c) {
        switch (c) {
        case Column::Cdma: return 0;
        case Column::Gsm: return 1;
        case Column::Wcdma: return 2;
        case Column::FddLeft: return 3;
        case Column::FddRight: return 4;
        case Column::TddLeft: return 6;
        case Column::TddRight: return 7;
        case Column::None: break;
        }
        return 8;
    };
    struct Placed { int section, top, left; QWidget *w; };
    QList<Placed> placed;
    for (const Entry &e : catalogue()) {
        if (e.kind == Kind::Mode) {
            placed.append({5, e.top, e.left, area_.modeOptions[std::size_t(e.index)]});
        } else if (e.column != Column::None) {
            QWidget *box = e.kind == Kind::Lte ? area_.lteBoxes[std::size_t(e.index)]
                                               : area_.bandBoxes[std::size_t(e.index)];
            placed.append({section(e.column), boxTop(e), 0, box});
        }
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed &a, const Placed &b) {
        return std::tie(a.section, a.top, a.left) < std::tie(b.section, b.top, b.left);
    });
    QList<QWidget *> order;
    for (const Placed &p : placed)
        if (p.w) order << p.w;
    order << area_.selectAllButton;
    return order;
}

void BandPanel::modeChosen(int index) { networkModeCode_ = tagOf(area_.modeOptions[std::size_t(index)]); }

void BandPanel::selectAllClicked() {
    QPushButton *all = area_.selectAllButton;
    const QString selectAll = tr("全选"), selectNone = tr("全不选");
    if (all->text() == selectAll) {
        SelectAll(area_.boxes);
        all->setText(selectNone);
    } else {
        SelectNoLte(area_.boxes);
        all->setText(selectAll);
    }
    showBandBoxes();
}

BandPanel::ActionButtons BandPanel::actionButtons() const {
    return {area_.readButton, area_.lockButton, area_.releaseButton};
}

BandPanel::TabStops BandPanel::tabStops() const {
    return {readingOrder() << surveyButton_, {area_.readButton, area_.lockButton, area_.releaseButton},
            area_.bandListLabel};
}

QList<QWidget *> BandPanel::paneControls() const { return {area_.bandListLabel}; }

// Reading the device's supported bands and modes into the catalogue ("显示设备频段"), and the
// raw band list for the console ("NetMode-List").
void BandPanel::readBands() {
    const Operation operation(context());
    context().setFalse();
    if (!context().ensureLoggedIn()) return;

    const SupportedList supported = ReadSupportedList(ApiGet(context().baseUrl() + kNetModeListPath));
    // Options: the supported ones enabled, the others disabled and hidden; selections stay.
    for (int i = 0; i < kOptionCount; ++i) {
        QRadioButton *option = area_.modeOptions[std::size_t(i)];
        option->setEnabled(supported.modes[std::size_t(i)]);
        option->setVisible(supported.modes[std::size_t(i)]);
    }
    ApplySupportedList(area_.boxes, supported);
    showBandBoxes();

    if (supported.lteListUnavailable) {
        lteListUnavailable_ = true;
        const api::DeviceModel model =
            api::DeviceModel::fromInformation(ApiGet(context().baseUrl() + api::kInformationPath));
        showText(context().resultLabel(), model.name + message(kLteListUnavailableNotice));
    }

    // The bands in force. Boxes clicked while this request runs are read as they are then.
    const InForce inForce = ReadInForce(ApiGet(context().baseUrl() + kNetModePath));
    const int option = OptionForMode(inForce.mode);
    if (option >= 0) {
        // Selected even when hidden or disabled; the code is stored as on a click.
        QRadioButton *o = area_.modeOptions[std::size_t(option)];
        if (o->isChecked()) modeChosen(option);
        else o->setChecked(true);
    }
    ApplyInForce(area_.boxes, inForce, lteListUnavailable_);
    showBandBoxes();

    bandsLoaded_ = true;
    context().SetTrue();
    // Inside another operation (the refresh) the outer one unlocks the buttons, this one too.
    if (context().operationDepth() == 1) area_.lockButton->setEnabled(true);
    context().resultLabel()->clear();
}

void BandPanel::showBandList() {
    const Operation operation(context());
    context().setFalse();
    if (!context().ensureLoggedIn()) return;
    emit bandListRead(ApiGet(context().baseUrl() + kNetModeListPath));   // shown in the console
    context().SetTrue();
}

void BandPanel::readBandsUnlessLoaded() {
    if (!bandsLoaded_) readBands();
}

// Locking the radio to the ticked bands and the chosen network mode ("锁频"), and the release
// ("解除").
void BandPanel::lockBands() {
    const Operation operation(context());
    context().setFalse();
    if (!context().ensureLoggedIn()) return;
    showMessage(context().resultLabel(), kLockingText);
    QCoreApplication::processEvents();   // painted before the request
    // The boxes are read now: clicks made while the request runs count for the next lock.
    const QString body = LockBody(networkModeCode_, area_.boxes);
    showMessage(context().resultLabel(), ApiPost(context().baseUrl() + kNetModePath, body));
    context().SetTrue();
}

void BandPanel::releaseBands() {
    const Operation operation(context());
    context().setFalse();
    if (!context().ensureLoggedIn()) return;
    showMessage(context().resultLabel(), kReleasingText);
    QCoreApplication::processEvents();
    showMessage(context().resultLabel(), ApiPost(context().baseUrl() + kNetModePath, ReleaseBody()));
    context().SetTrue();
}

// The band survey on the band panel: "频段测试" opens the survey window, which runs as one
// operation; its readings come from the window's sampler (the tick's reading, so they show in
// the window and its history as they come). Once the window is shown, a journal left by a
// survey that never finished is offered for a restore.
namespace {

const char *const kSurveyTitle = QT_TRANSLATE_NOOP("bands::BandPanel", "频段测试");

} // namespace

void BandPanel::setupSurvey() {
    // In the free space below "全不选", right of the LTE-TDD boxes: no control of the design moves.
    surveyButton_ = place(new QPushButton(tr("频段测试"), window()), QStringLiteral("cmdSurvey"), 8400, 5160, 1200, 300);
    surveyButton_->setAutoDefault(false);
    connect(surveyButton_, &QPushButton::clicked, this, &BandPanel::openSurvey);
}

SurveyWindow *BandPanel::surveyWindow() const { return surveyWindow_; }

bool BandPanel::surveyLoggedIn() {
    if (context().isLoggedIn()) return true;
    context().logIn();
    return context().isLoggedIn();
}

void BandPanel::asSurveyOperation(const std::function<void()> &work) {
    // Ticks skip while it runs (the busy rule): automatic refresh pauses and goes on after.
    const Operation operation(context());
    context().setFalse();
    work();
    context().SetTrue();
}

SurveyHost BandPanel::surveyHost() {
    SurveyHost host;
    host.baseUrl = [this] { return context().baseUrl(); };
    host.loggedIn = [this] { return surveyLoggedIn(); };
    host.sample = [this] { return surveySampler_ ? surveySampler_() : survey::Sample{}; };
    host.asOperation = [this](const std::function<void()> &work) { asSurveyOperation(work); };
    host.result = [this](const QString &text) { showText(context().resultLabel(), text); };
    host.busy = [this] { return context().operationDepth() > 0; };
    return host;
}

void BandPanel::openSurvey() {
    // A survey left its journal for this device: its restore comes first.
    if (journal::Journal(context().baseUrl()).exists()) offerSurveyRestore();
    if (!surveyWindow_) {
        surveyWindow_ = new SurveyWindow(surveyHost(), survey::OfferedLteBands(area_.boxes), window());
        surveyWindow_->setAttribute(Qt::WA_DeleteOnClose);
    }
    surveyWindow_->show();
    surveyWindow_->raise();
}

void BandPanel::offerSurveyRestore() {
    const journal::Journal journal(context().baseUrl());
    // A survey under way (brelin-cli's, say) has its journal: nothing is left to offer.
    if (journal.busy()) return;
    QString problem;
    journal::Trouble trouble = journal::Trouble::None;
    const auto entry = journal.read(&problem, &trouble);
    Prompter &prompter = context().prompter();
    if (!entry) {
        if (!problem.isEmpty())
            prompter.notice(window(), tr(kSurveyTitle),
                            tr("频段测试的记录 %1 无法使用：%2").arg(journal.path(), troubleText(trouble)));
        return;
    }
    const QString settings = survey::SettingsText(entry->settings);
    if (!prompter.askYesNo(window(), tr(kSurveyTitle),
                           tr("上次频段测试（%1）没有恢复设备原来的频段设置：%2。现在恢复吗？")
                               .arg(entry->time.toLocalTime().toString(Qt::ISODate), settings)))
        return;
    bool restored = false;
    asSurveyOperation([&] {
        survey::Hooks hooks;
        hooks.loggedIn = [this] { return surveyLoggedIn(); };
        hooks.get = [this](const QString &path) { return api::getDocument(context().baseUrl() + path); };
        hooks.post = [this](const QString &path, const QString &body) {
            return api::postDocument(context().baseUrl() + path, body);
        };
        survey::Survey survey(hooks, {}, journal);
        restored = survey.restore(entry->settings, &problem);
    });
    if (restored) {
        showText(context().resultLabel(), tr("已恢复原来的频段设置"));
        return;
    }
    prompter.notice(window(), tr(kSurveyTitle), tr("未能确认恢复原来的频段设置！请在设备上设置：%1。").arg(settings));
}

QString BandPanel::troubleText(journal::Trouble trouble) const {
    switch (trouble) {
    case journal::Trouble::None: break;
    case journal::Trouble::NotAFolder: return tr("它的文件夹不是文件夹");
    case journal::Trouble::SymbolicLink: return tr("它或它的文件夹是符号链接");
    case journal::Trouble::OtherOwner: return tr("它或它的文件夹属于其他用户");
    case journal::Trouble::WritableByOthers: return tr("其他用户可以改写它或它的文件夹");
    case journal::Trouble::NotRegular: return tr("它不是普通文件");
    case journal::Trouble::Unreadable: return tr("无法读取它");
    case journal::Trouble::TooLarge: return tr("它太大了");
    case journal::Trouble::NotAJournal: return tr("它不是频段测试的记录");
    case journal::Trouble::OtherDevice: return tr("它是另一台设备的记录");
    }
    return tr("无法读取它");
}

} // namespace bands
