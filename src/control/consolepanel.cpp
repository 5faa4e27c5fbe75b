// The console panel: building the pane; the raw console, the information views and the width
// of the window; the export of diagnostics.
#include "control/consolepanel.h"
#include "api/capture.h"
#include "api/http.h"
#include "api/paths.h"
#include "api/text.h"
#include "control/commands.h"
#include "widgets/look.h"
#include "widgets/prompter.h"
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

namespace control {

ConsolePanel::ConsolePanel(DeviceContext &context, QWidget *window) : Panel(context, window) {
    ConsoleArea &a = area_;
    // The pane lies right of the narrow client area; Command5 widens the window to show it.
    a.urlCaption = makeLabel(window, QStringLiteral("Label22"), tr("Title:"), 10320, 120, 1200, 255);
    a.contentCaption = makeLabel(window, QStringLiteral("Label29"), tr("Content:"), 10320, 840, 1200, 255);
    a.urlBox = place(new QLineEdit(window), QStringLiteral("txtURL"), 10320, 480, 4575, 300);
    a.contentBox = place(new QPlainTextEdit(window), QStringLiteral("txtPOST"), 10320, 1200, 4575, 3855);
    setTag(a.contentBox, RequestProlog);

    static const struct {
        QPushButton *ConsoleArea::*member;
        const char *name, *caption;
        int left, top, width, height;
        void (ConsolePanel::*handler)();
    } buttons[] = {
        {&ConsoleArea::getButton, "cmdGET", "GET", 10335, 5160, 555, 300, &ConsolePanel::sendGet},
        {&ConsoleArea::postButton, "cmdPOST", "POST", 10920, 5160, 705, 300, &ConsolePanel::sendPost},
        {&ConsoleArea::showSignalButton, "cmdShowSignal", QT_TR_NOOP("显示信号"), 10320, 5520, 1140, 330,
         &ConsolePanel::showSignal},
        {&ConsoleArea::showInfoButton, "cmdShowInfo", QT_TR_NOOP("显示设备信息"), 11520, 5520, 1620, 330,
         &ConsolePanel::showInformation},
        {&ConsoleArea::showStateButton, "cmdShowState", QT_TR_NOOP("显示设备状态"), 13200, 5520, 1620, 330,
         &ConsolePanel::showStatus},
        {&ConsoleArea::exportDiagnosticsButton, "cmdExportDiagnostics", QT_TR_NOOP("导出诊断数据"), 13200, 5910, 1620, 330,
         &ConsolePanel::exportDiagnostics},
    };
    for (const auto &b : buttons) {
        a.*b.member = makeActionButton(QLatin1String(b.name), tr(b.caption),
                                       twipsRect(b.left, b.top, b.width, b.height));
        connect(a.*b.member, &QPushButton::clicked, this, b.handler);
    }

    a.clearButton = place(new QPushButton(tr("Clear"), window), QStringLiteral("cmdClear"),
                       11655, 5160, 705, 300);
    a.widthToggle = place(new QPushButton(QStringLiteral(">"), window), QStringLiteral("Command5"),
                       9960, 5760, 255, 255);
    for (QPushButton *b : {a.clearButton, a.widthToggle}) b->setAutoDefault(false);
    connect(a.clearButton, &QPushButton::clicked, this, &ConsolePanel::clearContent);
    connect(a.widthToggle, &QPushButton::clicked, this, &ConsolePanel::toggleWidth);

    // Enter runs the GET, a double-click empties the box.
    onEvent(a.urlBox, [this](QEvent *e) { return urlBoxEvent(e); });
    // The export is no action button of its own: it is locked while anything runs, as the
    // information view beside it is.
    a.exportDiagnosticsButton->setEnabled(a.showInfoButton->isEnabled());
    onEvent(a.showInfoButton, [this](QEvent *e) {
        if (e->type() == QEvent::EnabledChange) area_.exportDiagnosticsButton->setEnabled(area_.showInfoButton->isEnabled());
        return false;
    });
    // Tab leaves the content box as it leaves every other box.
    a.contentBox->setTabChangesFocus(true);
    a.urlBox->setAccessibleName(tr("请求地址"));
    a.contentBox->setAccessibleName(tr("请求内容"));
    a.widthToggle->setAccessibleName(tr("显示控制台"));
    pane_ = {a.urlCaption, a.urlBox, a.contentCaption, a.contentBox, a.getButton, a.postButton, a.clearButton,
             a.showSignalButton, a.showInfoButton, a.showStateButton, a.exportDiagnosticsButton};
}

ConsolePanel::ActionButtons ConsolePanel::actionButtons() const {
    const ConsoleArea &a = area_;
    return {a.showSignalButton, a.showStateButton, a.postButton, a.getButton, a.showInfoButton};
}

ConsolePanel::TabStops ConsolePanel::tabStops() const {
    const ConsoleArea &a = area_;
    return {a.widthToggle, {a.urlBox, a.contentBox, a.getButton, a.postButton, a.clearButton},
            {a.showSignalButton, a.showInfoButton, a.showStateButton, a.exportDiagnosticsButton}};
}

// The raw console, the information views and the width of the window.
namespace {
constexpr int kNarrowWidth = 10290;   // twips: the window with the console pane hidden
}

// Every answer goes into the content box as plain text; very long lines are broken so that
// the box never holds the window.
void ConsolePanel::showConsoleText(const QString &text) {
    const ConsoleText shown = ConsoleShownText(text);
    area_.contentBox->setPlainText(shown.text);
    if (shown.broken) showMessage(context().resultLabel(), kLinesBrokenNote);
}

// No login and no setFalse: the box holds a full URL, to any address the user chooses.
void ConsolePanel::sendGet() {
    const Operation operation(context());
    QLineEdit *url = area_.urlBox;
    if (!IsRawGetUrl(url->text())) return;
    const QString target = WithoutBlanks(url->text());
    url->setText(target);
    const api::Reply reply = api::getKeepingCut(target);
    if (!reply.cut) {
        showConsoleText(api::documentOf(reply).text);
    } else {
        // What arrived before the cap, marked as cut, and the label says why it ends there.
        showConsoleText(reply.text + tr("\r\n……（应答超过%1 MiB，以下已截断）").arg(api::kMaxAnswerBytes >> 20));
        context().resultLabel()->setText(
            tr("应答超过%1 MiB，只显示已读取的部分").arg(api::kMaxAnswerBytes >> 20));
    }
    context().SetTrue();
}

void ConsolePanel::sendPost() {
    const Operation operation(context());
    QLineEdit *url = area_.urlBox;
    const QString target = WithoutBlanks(url->text());
    url->setText(target);
    showMessage(context().resultLabel(), ApiPost(target, RawPostBody(area_.contentBox->toPlainText())));
    context().SetTrue();
}

void ConsolePanel::clearContent() { area_.contentBox->clear(); }

void ConsolePanel::clearUrl() { area_.urlBox->clear(); }

bool ConsolePanel::urlBoxEvent(QEvent *event) {
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        clearUrl();
        return true;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        sendGet();
        return true;
    }
    default:
        return false;
    }
}

void ConsolePanel::showDocument(const QString &path, bool flatten) {
    const Operation operation(context());
    context().setFalse();
    if (!context().ensureLoggedIn()) return;   // the content box keeps its text
    const QString answer = ApiGet(context().baseUrl() + path);
    showConsoleText(flatten ? FlattenTags(answer) : answer);
    context().SetTrue();
}

void ConsolePanel::showInformation() { showDocument(api::kInformationPath, true); }

void ConsolePanel::showStatus() { showDocument(api::kStatusPath, false); }

void ConsolePanel::showSignal() { showDocument(api::kSignalPath, false); }

// Widens the window to show the console pane, or narrows it again; only the width changes.
void ConsolePanel::toggleWidth() {
    QPushButton *toggle = area_.widthToggle;
    if (toggle->text() == QLatin1String(">")) {
        window()->setFixedWidth(px(15030));
        toggle->setText(QStringLiteral("<"));
    } else {
        toggle->setText(QStringLiteral(">"));
        window()->setFixedWidth(px(kNarrowWidth));
    }
    showPane(toggle->text() == QLatin1String("<"));
}

void ConsolePanel::addToPane(const QList<QWidget *> &controls) { pane_ << controls; }

void ConsolePanel::showPane(bool shown) {
    ConsoleArea &a = area_;
    // The pane's controls, whichever panel made them, take the focus only while the pane is in
    // the window: Tab never wanders into what lies beyond the narrow window's edge. Each keeps
    // the way it takes the focus for the wide window.
    static const char *const kPaneFocus = "brelinPaneFocus";
    for (QWidget *w : std::as_const(pane_)) {
        if (!w->property(kPaneFocus).isValid()) w->setProperty(kPaneFocus, int(w->focusPolicy()));
        w->setFocusPolicy(shown ? Qt::FocusPolicy(w->property(kPaneFocus).toInt()) : Qt::NoFocus);
    }
    a.widthToggle->setAccessibleName(shown ? tr("隐藏控制台") : tr("显示控制台"));
}

// "导出诊断数据" (Export diagnostics): the device's answers, private data removed, in the file
// brelin-cli capture writes, by the same code (api/capture.h).
namespace {

const char *const kTitle = QT_TRANSLATE_NOOP("messages", "导出诊断数据");
// The notice lists at most this many places; the file lists them all.
constexpr int kNoticeLines = 30;

} // namespace

// As brelin-cli capture: a device that refuses the login is captured all the same (its refusals
// are what the owner needs to show); the network scan is left out (it drops the connection).
void ConsolePanel::exportDiagnostics() {
    const Operation operation(context());
    context().setFalse();
    QLabel *lbl = context().resultLabel();
    const QDateTime now = QDateTime::currentDateTime();
    const QString suggested = QDir::home().filePath(
        QStringLiteral("brelin-diagnostics-%1.json").arg(now.toString(QStringLiteral("yyyyMMdd-HHmmss"))));
    const std::optional<QString> file = context().prompter().askSaveFileName(window(), message(QString::fromUtf8(kTitle)), suggested);
    if (!file || file->isEmpty()) {
        context().SetTrue();
        return;
    }

    QString login = QStringLiteral("logged in");
    if (!context().isLoggedIn()) {
        context().logIn();
        if (!context().isLoggedIn()) login = QStringLiteral("login failed: ") + lbl->text();
    }
    const QList<capture::Exchange> exchanges = capture::read(context().baseUrl(), false);
    if (std::none_of(exchanges.cbegin(), exchanges.cend(), [](const capture::Exchange &e) { return e.answered; })) {
        showText(lbl, QCoreApplication::translate("messages", "导出失败！设备未应答"));   // export failed: the device did not answer
        context().SetTrue();
        return;
    }
    capture::About about;
    about.login = login;
    about.time = now.toUTC();
    const capture::File written = capture::write(exchanges, about);
    QString error;
    if (!capture::save(*file, written.json, &error)) {
        showText(lbl, QCoreApplication::translate("messages", "导出失败！无法写入文件：") + error);   // export failed: cannot write the file
        context().SetTrue();
        return;
    }
    showText(lbl, QCoreApplication::translate("messages", "诊断数据已导出"));   // diagnostics exported

    // What was removed, for the owner to see before sharing the file.
    QStringList lines = capture::removedLines(written.removed);
    if (lines.size() > kNoticeLines) {
        const qsizetype more = lines.size() - kNoticeLines;
        lines = lines.mid(0, kNoticeLines);
        lines << QCoreApplication::translate("messages", "……另有%1处").arg(more);   // ... and N more places
    }
    // "Written to FILE. Removed (replaced by placeholders of the same length and shape):" / "Nothing private found".
    const QString removed = lines.isEmpty()
                                ? QCoreApplication::translate("messages", "未发现需要移除的隐私数据。")
                                : QCoreApplication::translate("messages", "已移除以下隐私数据（替换为同样长度和形式的占位符）：\n") +
                                      lines.join(u'\n');
    context().prompter().notice(window(), message(QString::fromUtf8(kTitle)),
                                QCoreApplication::translate("messages", "诊断数据已写入：\n%1\n\n%2").arg(QDir::toNativeSeparators(*file), removed));
    context().SetTrue();
}

} // namespace control
