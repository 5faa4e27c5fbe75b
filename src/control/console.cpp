// The raw console, the information views and the width of the window.
#include "api/http.h"
#include "api/paths.h"
#include "api/text.h"
#include "control/commands.h"
#include "control/consolepanel.h"
#include "widgets/look.h"
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace control {

namespace {
constexpr int kNarrowWidth = 10290;   // twips: the window with the console pane hidden
}

// Every answer goes into the content box as plain text; very long lines are broken so that
// the box never holds the window.
void ConsolePanel::showConsoleText(const QString &text) {
    const ConsoleText shown = ConsoleShownText(text);
    area_.txtPOST->setPlainText(shown.text);
    if (shown.broken) showMessage(context().resultLabel(), kLinesBrokenNote);
}

// No login and no setFalse: the box holds a full URL, to any address the user chooses.
void ConsolePanel::cmdGET_Click() {
    const Operation operation(context());
    QLineEdit *url = area_.txtURL;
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

void ConsolePanel::cmdPOST_Click() {
    const Operation operation(context());
    QLineEdit *url = area_.txtURL;
    const QString target = WithoutBlanks(url->text());
    url->setText(target);
    showMessage(context().resultLabel(), ApiPost(target, RawPostBody(area_.txtPOST->toPlainText())));
    context().SetTrue();
}

void ConsolePanel::cmdClear_Click() { area_.txtPOST->clear(); }

void ConsolePanel::txtURL_DblClick() { area_.txtURL->clear(); }

bool ConsolePanel::txtURL_Event(QEvent *event) {
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        txtURL_DblClick();
        return true;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        cmdGET_Click();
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

void ConsolePanel::cmdShowInfo_Click() { showDocument(api::kInformationPath, true); }

void ConsolePanel::cmdShowState_Click() { showDocument(api::kStatusPath, false); }

void ConsolePanel::cmdShowSignal_Click() { showDocument(api::kSignalPath, false); }

// Widens the window to show the console pane, or narrows it again; only the width changes.
void ConsolePanel::Command5_Click() {
    QPushButton *toggle = area_.Command5;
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
    a.Command5->setAccessibleName(shown ? tr("隐藏控制台") : tr("显示控制台"));
}

} // namespace control
