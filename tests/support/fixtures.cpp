/*
 * Builds a simulated device and a window that talks to it, then works that window through its
 * named controls. startSim() comes first, since makeWindow() takes its address from the running
 * device. The password store and the prompter belong to the TestWindow, and the form only points
 * to them. The helpers further down find a control with child(), send it mouse or key events or
 * call its timer's signal, and read back what it shows. A missing or unusable control throws,
 * which ends the test.
 */
#include "support/fixtures.h"
#include "api/http.h"
#include "auth/session.h"
#include "widgets/bar.h"
#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// The question is recorded as "title: text" before the queue is looked at, so a test can check it
// even when no answer was queued.
bool QueuedPrompter::askYesNo(QWidget *, const QString &title, const QString &text) {
    asked << title + QStringLiteral(": ") + text;
    if (yesNo.empty()) return false;
    bool v = yesNo.front();
    yesNo.pop_front();
    return v;
}

// An empty queue and a queued nullopt both cancel, but the nullopt is used up. With {nullopt, "x"}
// the first dialog is cancelled and the second gets "x". A queued empty string is an answer, not a
// cancel.
std::optional<QString> QueuedPrompter::askText(QWidget *, const QString &title,
                                               const QString &prompt, const QString &) {
    asked << title + QStringLiteral(": ") + prompt;
    if (texts.empty()) return std::nullopt;
    // Both values are taken before pop_front(), which destroys the entry they are read from.
    const bool cancelled = !texts.front().has_value();
    const QString v = texts.front().value_or(QString());
    texts.pop_front();
    if (cancelled) return std::nullopt;
    return v;
}

void QueuedPrompter::notice(QWidget *, const QString &title, const QString &text) {
    notices << title + QStringLiteral(": ") + text;
}

std::unique_ptr<sim::Device> startSim(sim::Options options) {
    auto dev = std::make_unique<sim::Device>(options);
    // ASSERT_TRUE needs a function returning void, so a failed start is recorded here and the
    // device is returned all the same.
    EXPECT_TRUE(dev->start()) << "simulated device did not start";
    return dev;
}

// The store and the prompter are made before the form because its options take raw pointers to
// them. TestWindow declares them before form too, so the form is destroyed first. Returning w
// moves the owners but not the objects, so the pointers stay valid.
TestWindow makeWindow(const sim::Device &sim, const QString &password) {
    TestWindow w;
    w.store = std::make_unique<CountingPasswordStore>();
    w.store->value = password;
    w.prompter = std::make_unique<QueuedPrompter>();
    Form1Options o;
    o.passwordStore = w.store.get();
    o.prompter = w.prompter.get();
    w.form = std::make_unique<Form1>(o);
    QObject::connect(w.form.get(), &Form1::closed, [] { api::allowRequests(); });   // the test program goes on, and so do its requests
    w.form->setDeviceBaseUrl(sim.baseUrl());
    return w;
}

// The base class has to start the simulator first, as makeWindow() dereferences sim.
void StillWindowTest::SetUp() {
    SimTest::SetUp();
    w = makeWindow(*sim);
    Form1Probe::setBandsLoaded(*w, true);
}

void StillWindowTest::TearDown() {
    // w.form is null when SetUp() did not get as far as making the window. The timer is stopped
    // before the base class clears the cookies, so that no further tick can follow.
    if (w.form) child<QTimer>(*w, "Timer1")->stop();
    SimTest::TearDown();
}

void StillWindowTest::runTicks(int more) {
    auto *box = child<QCheckBox>(*w, "Check1");
    // A click on a checked box would turn the refresh off, so it is clicked only when unchecked.
    if (!box->isChecked()) click(box);
    // Counted after the click, so samples already there do not count. With 3 in the history and
    // more = 2, it waits for 5, for 20 s at most.
    const int want = Form1Probe::monitor(*w).signalHistory().size() + more;
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form1Probe::monitor(*w).signalHistory().size() >= want; }, 20000));
}

// ---- the window as a user reaches it

void click(QWidget *control, Qt::MouseButton button) {
    // A disabled control takes no click: a test that clicks one would pass without its handler.
    if (!control->isEnabled())
        throw std::runtime_error(control->objectName().toStdString() + " is disabled: a click does nothing");
    // A check box or an option takes a click on its indicator (at its left) or its caption;
    // the middle of a wide one is neither.
    const bool indicator = qobject_cast<QCheckBox *>(control) || qobject_cast<QRadioButton *>(control);
    // 6 pixels from the left edge lies on the indicator. A control narrower than that is clicked
    // on its last column: width 4 gives x = 3.
    const QPoint at = indicator ? QPoint(qMin(6, control->width() - 1), control->height() / 2) : control->rect().center();
    QTest::mouseClick(control, button, Qt::NoModifier, at);
}

void click(const QObject &window, const QString &name) { click(child<QWidget>(window, name)); }

void typeInto(const QObject &window, const QString &name, const QString &text) {
    auto *box = child<QLineEdit>(window, name);
    box->setFocus();
    box->selectAll();
    // keyClicks() with an empty text would send no key and leave the selected text in place.
    if (text.isEmpty()) QTest::keyClick(box, Qt::Key_Delete);
    else QTest::keyClicks(box, text);
}

void fire(const QObject &window, const QString &timerName) {
    // The timer's own signal, so that only what is connected to it runs.
    QTimer *timer = child<QTimer>(window, timerName);
    // Called by name, because QTimer's timeout is a private signal that other code cannot emit.
    // The direct connection runs the handlers before this returns, whether or not the timer is
    // running.
    if (!QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection))
        throw std::runtime_error("the timeout of " + timerName.toStdString() + " cannot be given");
}

// Tries one kind of control after another. QAbstractButton covers push buttons, check boxes and
// options alike. A control of no listed kind throws, so it cannot pass for one that shows an empty
// text.
QString shown(const QObject &window, const QString &name) {
    QObject *c = child<QObject>(window, name);
    if (auto *l = qobject_cast<QLabel *>(c)) return l->text();
    if (auto *b = qobject_cast<QAbstractButton *>(c)) return b->text();
    if (auto *e = qobject_cast<QLineEdit *>(c)) return e->text();
    if (auto *t = qobject_cast<QPlainTextEdit *>(c)) return t->toPlainText();
    if (auto *bar = qobject_cast<Bar *>(c)) return bar->Val();
    throw std::runtime_error(name.toStdString() + " shows no text");
}

QRect geometryIn(const QWidget &window, const QWidget *control) {
    // mapTo() needs window to be an ancestor of control, and it adds up the offsets of the widgets
    // between them.
    return QRect(control->mapTo(&window, QPoint(0, 0)), control->size());
}

QList<QPushButton *> actionButtons(const QObject &window) {
    static const char *const names[] = {
        "cmdShowSignal", "cmdRefresh",    "cmdShowState", "cmdLogin",    "cmdShowHardwareBand",
        "cmdLockBand",   "cmdUnlock",     "cmdReboot",    "cmdShutdown", "cmdPOST",
        "cmdGET",        "cmdLoginState", "cmdLogOut",    "cmdShowInfo", "cmdSearch",
        "cmdAutoRegister"};
    QList<QPushButton *> out;
    for (const char *name : names) out << child<QPushButton>(window, QLatin1String(name));
    return out;
}

bool loggedIn(const sim::Device &sim) { return login::IsLoggedIn(sim.baseUrl()); }
