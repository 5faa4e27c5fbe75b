// The raw console, the information views, the width of the window and the rate unit: handlers
// of the main window.
#include "api/http.h"
#include "api/text.h"
#include "app/form1.h"
#include "control/commands.h"
#include "widgets/look.h"
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace control;

// Every answer goes into the content box as plain text; very long lines are broken so that
// the box never holds the window.
void Form1::showConsoleText(const QString &text) {
    const ConsoleText shown = ConsoleShownText(text);
    console_.txtPOST->setPlainText(shown.text);
    if (shown.broken) lbl->setText(kLinesBrokenNote);
}

// No login and no setFalse: the box holds a full URL, to any address the user chooses.
void Form1::cmdGET_Click() {
    const Operation operation(*this);
    QLineEdit *url = console_.txtURL;
    if (!IsRawGetUrl(url->text())) return;
    const QString target = WithoutBlanks(url->text());
    url->setText(target);
    showConsoleText(ApiGet(target));
    SetTrue();
}

void Form1::cmdPOST_Click() {
    const Operation operation(*this);
    QLineEdit *url = console_.txtURL;
    const QString target = WithoutBlanks(url->text());
    url->setText(target);
    showText(lbl, ApiPost(target, RawPostBody(console_.txtPOST->toPlainText())));
    SetTrue();
}

void Form1::cmdClear_Click() { console_.txtPOST->clear(); }

void Form1::txtURL_DblClick() { console_.txtURL->clear(); }

bool Form1::txtURL_Event(QEvent *event) {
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

void Form1::showDocument(const QString &path, bool flatten) {
    const Operation operation(*this);
    setFalse();
    if (!ensureLoggedIn()) return;   // the content box keeps its text
    const QString answer = ApiGet(DeviceBaseUrl + path);
    showConsoleText(flatten ? FlattenTags(answer) : answer);
    SetTrue();
}

void Form1::cmdShowInfo_Click() { showDocument(kInformationPath, true); }

void Form1::cmdShowState_Click() { showDocument(kStatusPath, false); }

void Form1::cmdShowSignal_Click() { showDocument(kSignalPath, false); }

// Widens the window to show the console pane, or narrows it again; only the width changes.
void Form1::Command5_Click() {
    QPushButton *toggle = console_.Command5;
    if (toggle->text() == QLatin1String(">")) {
        setFixedWidth(px(15030));
        toggle->setText(QStringLiteral("<"));
    } else {
        toggle->setText(QStringLiteral(">"));
        setFixedWidth(px(10290));
    }
}

// The rate unit, in the tag of lblDLRate: "0" bytes per second, else bits per second. The next
// refresh shows it.
void Form1::lblDLRate_Click() {
    QLabel *rate = traffic_.lblDLRate;
    setTag(rate, tagOf(rate).toDouble() != 0 ? QStringLiteral("0") : QStringLiteral("1"));
}
