#pragma once
// Shared test fixtures: the in-process simulated device, queued dialog answers, and a
// window that talks only to the simulator.
#include "app/form1.h"
#include "widgets/look.h"
#include "app/memorystore.h"
#include "app/prompter.h"
#include "sim/simdevice.h"
#include <QStringList>
#include <gtest/gtest.h>
#include <deque>
#include <memory>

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

// A started simulator (fails the test when it cannot start).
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
class StillWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Automatic refresh on, as the user ticks it, until `more` further samples came in.
    void runTicks(int more);

    std::unique_ptr<sim::Device> sim;
    TestWindow w;
};

// Requests that the network guard stopped (non-loopback hosts). Tests may inspect it.
QStringList blockedRequests();

// What tests may see and set of the window's private state.
struct Form1Probe {
    static QLabel *lbl(const Form1 &f) { return f.lbl; }
    static bool bandsLoaded(const Form1 &f) { return f.BandsLoaded; }
    static void setBandsLoaded(Form1 &f, bool loaded) { f.BandsLoaded = loaded; }
    static bool caretToEndOnFocus(const Form1 &f) { return f.CaretToEndOnFocus; }
    static bool passwordSaveEnabled(const Form1 &f) { return f.PasswordSaveEnabled; }
    static bool tickRunning(const Form1 &f) { return f.tickRunning_; }
    static QWidget *webBrowser(const Form1 &f) { return f.WebBrowser1; }
    static bool ensureLoggedIn(Form1 &f) { return f.ensureLoggedIn(); }
};
