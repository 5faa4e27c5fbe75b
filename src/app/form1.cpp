// The window: construction of its areas, start-up, close, the busy rule and the locking of the
// action buttons, and the one event dispatch.
#include "app/form1.h"
#include "app/passwordstore.h"
#include "app/prompter.h"
#include "widgets/bar.h"
#include "widgets/look.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

namespace {

// Shown after the version in the caption unless the caller brings its own.
const QString kDefaultSupportNotice = QStringLiteral("【非官方工具，仅供个人使用】");

// The action buttons in setFalse/SetTrue order; each area creates its own.
const char *const kActionButtonNames[16] = {
    "cmdShowSignal", "cmdRefresh",  "cmdShowState",  "cmdLogin",  "cmdShowHardwareBand",
    "cmdLockBand",   "cmdUnlock",   "cmdReboot",     "cmdShutdown", "cmdPOST",
    "cmdGET",        "cmdLoginState", "cmdLogOut",   "cmdShowInfo", "cmdSearch",
    "cmdAutoRegister"};

} // namespace

Form1::Form1(const Form1Options &options, QWidget *parent) : QWidget(parent), options_(options) {
    setupWindow();
    setupSignalArea();
    setupCellArea();
    setupTrafficArea();
    setupLoginArea();
    setupAddressArea();
    setupRefreshArea();
    setupRecordingArea();
    setupBandArea();
    setupConsole();
    setupDeviceControls();
    collectActionButtons();
    startUp();
}

Form1::~Form1() = default;

Prompter &Form1::prompter() {
    if (options_.prompter) return *options_.prompter;
    if (!ownPrompter_) ownPrompter_ = std::make_unique<DialogPrompter>();
    return *ownPrompter_;
}

PasswordStore &Form1::passwordStore() {
    if (options_.passwordStore) return *options_.passwordStore;
    if (!ownStore_) ownStore_ = std::make_unique<KeyringPasswordStore>();
    return *ownStore_;
}

// ---- construction --------------------------------------------------------------------------

void Form1::setupWindow() {
    setObjectName(QStringLiteral("Form1"));
    setFont(uiFont(9));
    setFixedSize(px(10200), px(6615));   // client area; Command5 changes the width later

    lbl = makeLabel(this, QStringLiteral("lbl"), QString(), 5160, 5715, 4740, 240);
    lbl->setFont(uiFont(9));
    setTextColor(lbl, QColor(0, 0, 255));   // &H00FF0000& (BGR)

    Line1 = place(new QFrame(this), QStringLiteral("Line1"), 0, 1980, 5100, 30);
    Line2 = place(new QFrame(this), QStringLiteral("Line2"), 0, 3480, 5100, 30);
    for (QFrame *line : {Line1, Line2}) {
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
    }
}

QPushButton *Form1::makeActionButton(const QString &name, const QString &caption,
                                     const QRect &geometry) {
    auto *button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoDefault(false);
    return button;
}

void Form1::collectActionButtons() {
    for (int i = 0; i < 16; ++i) {
        actionButtons_[i] = findChild<QPushButton *>(QLatin1String(kActionButtonNames[i]));
        Q_ASSERT_X(actionButtons_[i], "Form1", kActionButtonNames[i]);
    }
    for (const monitor::FieldInfo &f : monitor::kFields)
        if (f.kind != monitor::FieldKind::Action)
            readoutTargets_[int(f.field)] = findChild<QWidget *>(QLatin1String(f.name));
    // Every label shows its text as plain text: device text is data, never markup.
    for (QLabel *label : findChildren<QLabel *>()) label->setTextFormat(Qt::PlainText);
}

// ---- one event dispatch ----------------------------------------------------------------------

void Form1::onEvent(QObject *control, std::function<bool(QEvent *)> handler) {
    eventHandlers_.insert(control, std::move(handler));
    control->installEventFilter(this);
}

bool Form1::eventFilter(QObject *watched, QEvent *event) {
    const auto it = eventHandlers_.constFind(watched);
    if (it != eventHandlers_.constEnd() && (*it)(event)) return true;
    return QWidget::eventFilter(watched, event);
}

// ---- start-up, caption, close --------------------------------------------------------------

void Form1::startUp() {
    // A missing or locked keyring is told once, after the window has appeared.
    connect(&passwordStore(), &PasswordStore::unavailable, this,
            [this](const QString &reason) { showKeyringNotice(reason); }, Qt::QueuedConnection);

    NetworkModeCode = QStringLiteral("00");
    // The keyring is asked once the window has been painted (its answer takes a while, its
    // first use longer: D-Bus calls that would hold up the window's first frame); a store
    // that answers at once fills the box now.
    if (passwordStore().answersAtOnce()) {
        fillPasswordFromStore();
    } else {
        auto asked = std::make_shared<bool>(false);
        const auto ask = [this, asked] {
            if (std::exchange(*asked, true)) return;
            QTimer::singleShot(0, this, [this] { fillPasswordFromStore(); });
        };
        onEvent(this, [ask](QEvent *e) {
            if (e->type() == QEvent::Paint) ask();
            return false;
        });
        QTimer::singleShot(2000, this, ask);   // a window that is not shown
    }
    DeviceBaseUrl = QStringLiteral("http://192.168.8.1");
    PasswordSaveEnabled = true;
    setCaption(captionPrefix());
    console_.cmdPOST->setVisible(true);
    console_.cmdGET->setVisible(true);
    console_.cmdClear->setVisible(true);
}

void Form1::fillPasswordFromStore() {
    const std::optional<QString> stored = passwordStore().load();
    // A password typed before the store answered stays as typed.
    if (!stored || !login_.txtPassword->text().isEmpty()) return;
    const bool saving = std::exchange(PasswordSaveEnabled, false);
    login_.txtPassword->setText(*stored);   // unchanged; not saved back
    PasswordSaveEnabled = saving;
}

void Form1::showKeyringNotice(const QString &reason) {
    if (keyringNoticeShown_) return;
    keyringNoticeShown_ = true;
    QString text = QStringLiteral("无法使用系统密钥环保存管理员密码，本次运行中输入的密码不会被保存。");
    if (!reason.isEmpty()) text += QStringLiteral("\n（") + reason + QStringLiteral("）");
    prompter().notice(this, QStringLiteral("密码存储"), text);
}

QString Form1::versionText() {
    return QStringLiteral("%1.%2.%3")
        .arg(BRELIN_VERSION_MAJOR)
        .arg(BRELIN_VERSION_MINOR)
        .arg(BRELIN_VERSION_PATCH);
}

QString Form1::captionPrefix() const {
    const QString notice =
        options_.supportNotice.isEmpty() ? kDefaultSupportNotice : options_.supportNotice;
    return QStringLiteral("Brelin monitor ") + versionText() + notice;
}

QString Form1::caption() const { return caption_; }

void Form1::setCaption(const QString &caption) {
    caption_ = caption;
    setWindowTitle(caption);
}

void Form1::closeEvent(QCloseEvent *e) {
    // No tick may run inside the close; the password was saved while it was typed, so only
    // wait (bounded) for the last write.
    refresh_.Timer1->stop();
    passwordStore().flush(2000);
    e->accept();
    if (onClose) {
        onClose();
        return;
    }
    // End at once, even from inside a request's nested wait: an event-loop exit would only
    // leave the innermost loop and let the abandoned operation run on.
    std::fflush(nullptr);
    std::_Exit(0);
}

// ---- the busy rule and the action buttons --------------------------------------------------

Form1::Operation::Operation(Form1 &form) : form_(form) { ++form_.operationDepth_; }

Form1::Operation::~Operation() {
    if (--form_.operationDepth_ == 0) form_.operationsEnded();
}

void Form1::operationsEnded() {
    if (busy()) return;
    // 自动刷新 ticked while busy: its timer starts now, after the operation that was running.
    if (autoRefreshPending_ && refresh_.Check1->isChecked()) refresh_.Timer1->start();
    autoRefreshPending_ = false;
}

void Form1::setFalse() {
    for (QPushButton *b : actionButtons_) b->setEnabled(false);
    QCoreApplication::processEvents();
}

void Form1::SetTrue() {
    if (operationDepth_ > 1) return;   // inside another operation: the outer one unlocks
    for (QPushButton *b : actionButtons_)
        if (b != bands_.cmdLockBand) b->setEnabled(true);
    QCoreApplication::processEvents();
    if (BandsLoaded) bands_.cmdLockBand->setEnabled(true);
}

// ---- password box --------------------------------------------------------------------------

void Form1::txtPassword_Change() {
    // Only blanks (U+0020) are trimmed for the store; tabs and other spaces are kept.
    if (!PasswordSaveEnabled) return;
    const QString text = login_.txtPassword->text();
    qsizetype from = 0, to = text.size();
    while (from < to && text.at(from) == u' ') ++from;
    while (to > from && text.at(to - 1) == u' ') --to;
    passwordStore().save(text.mid(from, to - from));
}
