// The window that remembers, its stale readouts and closing to the tray, through its real
// controls (on a desktop with a tray: with-desktop.sh).
#include "app/desktop.h"
#include "app/windowsettings.h"
#include "notify/tray.h"
#include "support/fixtures.h"
#include <QGraphicsOpacityEffect>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A window with what the settings file at `path` kept (as brelin-monitor starts it).
struct RememberingWindow {
    // makeWindow points the form at the simulator first, and restore() comes after it, so an
    // address kept in the file wins over the simulator's. The members are built in the order of
    // their declaration, w before settings, and the body needs both.
    RememberingWindow(const sim::Device &sim, const QString &path)
        : w(makeWindow(sim)), settings(path, QSettings::IniFormat) {
        remembered = new appsettings::WindowSettings(w.form->rememberedControls(), settings, w.form.get());
        remembered->restore();
    }
    TestWindow w;
    QSettings settings;
    appsettings::WindowSettings *remembered = nullptr;
};

// True when the control has an opacity effect, whatever its opacity is. A control without an
// effect gives a null pointer, which the cast passes on as false. A name that does not exist
// throws in child() instead of counting as not grey.
bool greyed(const Form1 &w, const char *name) {
    return qobject_cast<QGraphicsOpacityEffect *>(child<QWidget>(w, QLatin1String(name))->graphicsEffect());
}

} // namespace

// Three windows run one after the other on the same file. The first two live in blocks of their
// own, so their window and QSettings are gone before the next one reads the file. The first keeps
// a typed address, the second changes to the automatic one, and the third shows that the change
// was kept without losing the typed numbers.
TEST(RememberingWindow, TheTypedAddressTheLoginMethodAndTheConsoleComeBack) {
    auto sim = startSim();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("brelin-monitor.conf"));
    {
        RememberingWindow first(*sim, path);
        // What a start sets by itself is not kept.
        // Loopback addresses only: nothing here may point the window at another network.
        first.remembered->showDevice(QStringLiteral("http://127.0.0.9"));
        EXPECT_EQ(shown(*first.w, QStringLiteral("txtHL(3)")), QStringLiteral("9"));
        first.settings.sync();
        // showDevice() filled the boxes just as typing would, so this tells the two apart: a shown
        // address must leave no key behind, while the typed one below must come back.
        EXPECT_FALSE(first.settings.contains(QStringLiteral("Address/custom")));
        typeInto(*first.w, QStringLiteral("txtHL(0)"), QStringLiteral("127"));
        typeInto(*first.w, QStringLiteral("txtHL(1)"), QStringLiteral("16"));
        typeInto(*first.w, QStringLiteral("txtHL(2)"), QStringLiteral("5"));
        typeInto(*first.w, QStringLiteral("txtHL(3)"), QStringLiteral("1"));
        EXPECT_EQ(first.w->deviceBaseUrl(), QStringLiteral("http://127.16.5.1"));
        click(*first.w, QStringLiteral("Option3(2)"));
        click(*first.w, QStringLiteral("Command5"));
    }
    {
        RememberingWindow second(*sim, path);
        EXPECT_EQ(second.w->deviceBaseUrl(), QStringLiteral("http://127.16.5.1"));
        EXPECT_EQ(shown(*second.w, QStringLiteral("txtHL(1)")), QStringLiteral("16"));
        // The first window never clicked this option. Typing in the boxes is what selected it, and
        // the choice has to be kept along with the numbers.
        EXPECT_TRUE(child<QRadioButton>(*second.w, QStringLiteral("Option2(1)"))->isChecked());
        EXPECT_TRUE(child<QRadioButton>(*second.w, QStringLiteral("Option3(2)"))->isChecked());
        EXPECT_EQ(shown(*second.w, QStringLiteral("Command5")), QStringLiteral("<"));   // open
        click(*second.w, QStringLiteral("Option2(2)"));                                 // Auto URL
        // The console was restored open, so this click closes it. The third window must then show
        // ">" where the second showed "<".
        click(*second.w, QStringLiteral("Command5"));
    }
    RememberingWindow third(*sim, path);
    EXPECT_TRUE(child<QRadioButton>(*third.w, QStringLiteral("Option2(2)"))->isChecked());
    EXPECT_EQ(third.w->deviceBaseUrl(), QStringLiteral("http://brelin.home.arpa"));
    EXPECT_EQ(shown(*third.w, QStringLiteral("Command5")), QStringLiteral(">"));
    EXPECT_EQ(shown(*third.w, QStringLiteral("txtHL(1)")), QStringLiteral("16"));   // kept for a return
}

// The four boxes hold the numbers of an address and have no place for a port. The full address
// therefore has to appear in the tooltips, and both address options stay unchecked.
TEST(RememberingWindow, ADeviceWithAPortIsToldInTheFrame) {
    auto sim = startSim();
    QTemporaryDir dir;
    RememberingWindow r(*sim, dir.filePath(QStringLiteral("brelin-monitor.conf")));
    r.remembered->showDevice(QStringLiteral("http://127.0.0.1:8080"));
    EXPECT_EQ(shown(*r.w, QStringLiteral("txtHL(0)")), QStringLiteral("127"));
    // Neither option is what is in use.
    EXPECT_FALSE(child<QRadioButton>(*r.w, QStringLiteral("Option2(1)"))->isChecked());
    EXPECT_FALSE(child<QRadioButton>(*r.w, QStringLiteral("Option2(2)"))->isChecked());
    EXPECT_TRUE(child<QGroupBox>(*r.w, QStringLiteral("Frame1"))->toolTip().contains(QStringLiteral("http://127.0.0.1:8080")));
    // A host name has no four numbers to put in the boxes, so the tooltip of a box is checked for
    // the address here.
    r.remembered->showDevice(QStringLiteral("http://localhost:9"));
    EXPECT_TRUE(child<QWidget>(*r.w, QStringLiteral("txtHL(2)"))->toolTip().contains(QStringLiteral("http://localhost:9")));
}

// The device is made to vanish by pointing the window at another address, not by stopping the
// simulator. Setting the first address again then brings back the same device, with no restart in
// between.
TEST(StaleReadouts, GreyWhenTheDeviceStopsNormalWithTheNextAnswer) {
    auto sim = startSim();
    TestWindow w = makeWindow(*sim);
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("brelin-monitor.conf")), QSettings::IniFormat);
    auto *desktop = new Desktop(*w.form, settings, false);
    const QString band = QStringLiteral("lblBand");
    // A first successful reading, so that there are values that can go stale.
    click(*w, QStringLiteral("cmdRefresh"));
    EXPECT_FALSE(greyed(*w, "lblBand"));
    EXPECT_FALSE(desktop->stale());
    const QString shownBand = shown(*w, band);
    // Taken while the readout is fresh. The text must be the same during the outage, and the
    // tooltip must return to exactly this one afterwards.
    const QString ownTip = child<QWidget>(*w, band)->toolTip();
    // The device goes away: the next tick fails at once.
    const QString base = w->deviceBaseUrl();
    w->setDeviceBaseUrl(QStringLiteral("http://127.0.0.1:1"));
    // tick() calls the timer's signal directly, so its handler has returned before stale() is
    // read.
    tick(*w);
    EXPECT_TRUE(desktop->stale());
    // All four names share one line, so the name is added to the message to tell which readout
    // failed.
    for (const char *name : {"lblBand", "barRSRP", "lblDLRate", "lblOpeatorName"}) EXPECT_TRUE(greyed(*w, name)) << name;
    EXPECT_EQ(shown(*w, band), shownBand);   // the texts stay
    // The fragment means "no answer since". Only this fixed part is compared, as the text around
    // it may change from run to run.
    EXPECT_TRUE(child<QWidget>(*w, band)->toolTip().contains(QStringLiteral("起没有应答")));
    EXPECT_FALSE(greyed(*w, "Label7"));      // captions are not readouts
    // It answers again.
    w->setDeviceBaseUrl(base);
    tick(*w);
    EXPECT_FALSE(desktop->stale());
    EXPECT_FALSE(greyed(*w, "lblBand"));
    EXPECT_EQ(child<QWidget>(*w, band)->toolTip(), ownTip);
}

// Three cases on one form: closing with the default settings, then either a desktop without a
// tray, which ends the test early, or closing into the tray with both settings on.
TEST(CloseToTray, StartingAndClosingInTheTrayAndItsQuitCloses) {
    auto sim = startSim();
    TestWindow w = makeWindow(*sim);
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("brelin-monitor.conf")), QSettings::IniFormat);
    {
        // Off by default: closing closes.
        auto *desktop = new Desktop(*w.form, settings, false);
        EXPECT_FALSE(desktop->startHidden());
        w->show();
        // QWidget::close() returns true when the close event was accepted. With the tray setting
        // on, the same call returns false further down.
        EXPECT_TRUE(w->close());
        EXPECT_FALSE(w->isVisible());
        // Removed before another Desktop is made, so that one at a time acts on the form's
        // closing.
        delete desktop;
    }
    if (!notify::Tray::available()) {
        // No tray (with-desktop.sh --no-tray): closing closes; a tray that comes a little
        // later gets the icon.
        ASSERT_TRUE(qEnvironmentVariableIsSet("BRELIN_TEST_NO_TRAY"));
        // A run without a tray has to be announced by the variable. Otherwise a desktop that lost
        // its tray would skip the checks below and still pass.
        auto *late = new Desktop(*w.form, settings, false);
        EXPECT_FALSE(late->tray());
        QProcess trayer;
        trayer.start(QStringLiteral("trayer"), {QStringLiteral("--edge"), QStringLiteral("bottom")});
        ASSERT_TRUE(trayer.waitForStarted(5000));
        // Up to 100 waits of 100 ms, so about 10 s. qWait() keeps the event loop running, without
        // which the Desktop could not notice the new tray.
        for (int i = 0; i < 100 && !late->tray(); ++i) QTest::qWait(100);
        EXPECT_TRUE(late->tray());
        trayer.terminate();
        trayer.waitForFinished(5000);
        return;
    }
    // Both keys are set before the next Desktop is made, so that it starts with them.
    settings.setValue(QStringLiteral("Tray/closeToTray"), true);
    settings.setValue(QStringLiteral("Tray/startInTray"), true);
    auto *desktop = new Desktop(*w.form, settings, false);
    // An assertion and not an expectation, because tray() is dereferenced below.
    ASSERT_TRUE(desktop->tray());
    EXPECT_TRUE(desktop->startHidden());   // brelin-monitor then does not show the window
    w->show();
    // Connected before close(), so that a count of 0 proves that hiding did not emit closed.
    QSignalSpy closed(w.form.get(), &Form1::closed);
    EXPECT_FALSE(w->close());      // hidden in the tray instead
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(closed.count(), 0);
    emit desktop->tray()->showHideRequested();
    EXPECT_TRUE(w->isVisible());
    // Quitting must really close although closeToTray is still on, which the single closed signal
    // shows.
    emit desktop->tray()->quitRequested();
    EXPECT_EQ(closed.count(), 1);
}
