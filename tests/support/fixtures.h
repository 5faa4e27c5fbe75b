#pragma once
// Shared test fixtures: the in-process simulated device, queued dialog answers, a window that
// talks only to the simulator, and the window reached as a user reaches it.
#include "api/paths.h"
#include "app/addresspanel.h"
#include "app/form1.h"
#include "auth/loginpanel.h"
#include "auth/memorystore.h"
#include "bands/bandpanel.h"
#include "monitor/monitorpanel.h"
#include "monitor/readoutpanel.h"
#include "sim/simdevice.h"
#include "support/testing.h"
#include "widgets/devicecontext.h"
#include "widgets/look.h"
#include "widgets/prompter.h"
#include <QLabel>
#include <QList>
#include <QObject>
#include <QStringList>
#include <gtest/gtest.h>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>

class QPushButton;
class QTimer;

// An in-memory store that counts its loads and saves.
class CountingPasswordStore : public MemoryPasswordStore {
    Q_OBJECT
public:
    using MemoryPasswordStore::MemoryPasswordStore;
    std::optional<QString> load() override { ++loads; return MemoryPasswordStore::load(); }
    void save(const QString &password) override { ++saves; MemoryPasswordStore::save(password); }
    int loads = 0, saves = 0;
};

// Answers dialogs from queues; records every question and notice.
class QueuedPrompter : public Prompter {
public:
    bool askYesNo(QWidget *, const QString &title, const QString &text) override;
    std::optional<QString> askText(QWidget *, const QString &title, const QString &prompt,
                                   const QString &initial) override;
    void notice(QWidget *, const QString &title, const QString &text) override;
    std::deque<bool> yesNo;                       // empty: "No"
    std::deque<std::optional<QString>> texts;     // empty: cancelled
    QStringList asked, notices;
};

// A started simulator (fails the test when it cannot start); its readings move unless the
// options say otherwise.
std::unique_ptr<sim::Device> startSim(sim::Options options = {});

// A window pointed at `sim`, with an in-memory password store holding `password` and queued
// dialogs. Closing it does not end the test program.
struct TestWindow {
    std::unique_ptr<CountingPasswordStore> store;
    std::unique_ptr<QueuedPrompter> prompter;
    std::unique_ptr<Form1> form;
    Form1 *operator->() const { return form.get(); }
    Form1 &operator*() const { return *form; }
};
TestWindow makeWindow(const sim::Device &sim, const QString &password = QStringLiteral("admin"));

// A test of one area of the window: a simulator whose values stay still, a window on it that
// takes the bands as read (no band request of its own), automatic refresh stopped at the end.
class StillWindowTest : public testing_support::SimTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Automatic refresh on, as the user ticks it, until `more` further samples came in.
    void runTicks(int more);

    TestWindow w;
};

// ---- the window as a user reaches it: controls by their object names, real events. A handler
// that is not connected to its control then fails the test that presses it.

// The child of `window` named `name` ("cmdRefresh", "chkLTE(2)"), of type T, however deep.
// When there is none the test fails (an exception ends it).
template <class T = QWidget> T *child(const QObject &window, const QString &name) {
    if (T *found = window.findChild<T *>(name)) return found;
    throw std::runtime_error("the window has no " + std::string(T::staticMetaObject.className()) +
                             " named " + name.toStdString());
}

// A left click (or another button) where the control takes it: the middle of a push button or
// a label, the indicator of a check box or an option. Returns when the handler has returned.
void click(QWidget *control, Qt::MouseButton button = Qt::LeftButton);
void click(const QObject &window, const QString &name);

// Text typed into the named line edit, key by key, after its text is selected (so it replaces
// it); an empty `text` clears it with the Delete key.
void typeInto(const QObject &window, const QString &name, const QString &text);

// One timeout of the named timer ("Timer1"), as its running would give it.
void fire(const QObject &window, const QString &timerName);
inline void tick(const QObject &window) { fire(window, QStringLiteral("Timer1")); }

// What the named control shows: a label's or button's text, a line edit's, a text box's
// plain text, a bar's value.
QString shown(const QObject &window, const QString &name);

// Where the control lies in the window's client area (whatever widgets hold it).
QRect geometryIn(const QWidget &window, const QWidget *control);

// The sixteen action buttons, in the order the window locks and unlocks them.
QList<QPushButton *> actionButtons(const QObject &window);

// The device reports the window's session as logged in (asked as the window asks).
bool loggedIn(const sim::Device &sim);

// The window's parts as a test reaches them: its result label by name, the device context and
// the panels by their kind among the window's children, each through its public interface.
template <class T> T &part(const QObject &window) {
    if (T *found = window.findChild<T *>(QString(), Qt::FindDirectChildrenOnly)) return *found;
    throw std::runtime_error("the window has no " + std::string(T::staticMetaObject.className()));
}
struct Form1Probe {
    static QLabel *lbl(const Form1 &f) { return child<QLabel>(f, QStringLiteral("lbl")); }
    static DeviceContext &context(const Form1 &f) { return part<DeviceContext>(f); }
    static monitor::ReadoutPanel &readouts(const Form1 &f) { return part<monitor::ReadoutPanel>(f); }
    static monitor::MonitorPanel &monitor(const Form1 &f) { return part<monitor::MonitorPanel>(f); }
    static bands::BandPanel &bands(const Form1 &f) { return part<bands::BandPanel>(f); }
    static const bands::Boxes &bandBoxes(const Form1 &f) { return bands(f).boxes(); }
    static bool bandsLoaded(const Form1 &f) { return bands(f).bandsLoaded(); }
    static void setBandsLoaded(Form1 &f, bool loaded) { bands(f).setBandsLoaded(loaded); }
    static bool passwordSaveEnabled(const Form1 &f) { return part<login::LoginPanel>(f).passwordSaveEnabled(); }
    static bool tickRunning(const Form1 &f) { return monitor(f).tickRunning(); }
    static QWidget *webBrowser(const Form1 &f) { return part<login::LoginPanel>(f).webBrowserView(); }
    static bool ensureLoggedIn(Form1 &f) { return context(f).ensureLoggedIn(); }
};
