#include "support/fixtures.h"
#include <QTimer>
#include <QTest>
#include <QCheckBox>
#include <QLineEdit>
#include <gtest/gtest.h>

bool QueuedPrompter::askYesNo(QWidget *, const QString &title, const QString &text) {
    asked << title + QStringLiteral(": ") + text;
    if (yesNo.empty()) return false;
    bool v = yesNo.front();
    yesNo.pop_front();
    return v;
}

std::optional<QString> QueuedPrompter::askText(QWidget *, const QString &title,
                                               const QString &prompt, const QString &) {
    asked << title + QStringLiteral(": ") + prompt;
    if (texts.empty()) return std::nullopt;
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
    EXPECT_TRUE(dev->start()) << "simulated device did not start";
    return dev;
}

TestWindow makeWindow(const sim::Device &sim, const QString &password) {
    TestWindow w;
    w.store = std::make_unique<CountingPasswordStore>();
    w.store->value = password;
    w.prompter = std::make_unique<QueuedPrompter>();
    Form1Options o;
    o.passwordStore = w.store.get();
    o.prompter = w.prompter.get();
    w.form = std::make_unique<Form1>(o);
    w.form->onClose = [] {};
    w.form->setDeviceBaseUrl(sim.baseUrl());
    return w;
}

void StillWindowTest::SetUp() {
    sim::Options o;
    o.drift = false;
    sim = startSim(o);
    w = makeWindow(*sim);
    Form1Probe::setBandsLoaded(*w, true);
}

void StillWindowTest::TearDown() { w->refreshArea().Timer1->stop(); }

void StillWindowTest::runTicks(int more) {
    if (!w->refreshArea().Check1->isChecked()) w->refreshArea().Check1->click();
    const int want = w->signalHistory().size() + more;
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->signalHistory().size() >= want; }, 20000));
}
