// Operator search and registration, restart, switch-off and mobile data, end to end against the
// simulated device: the real controls are pressed, the dialogs answered from a queue, and the
// bodies read from the device's request log.
#include "api/http.h"
#include "support/peak_memory.h"
#include "api/text.h"
#include "control/commands.h"
#include "control/search.h"
#include "support/fixtures.h"
#include "support/testing.h"
#include "widgets/dialogprompter.h"
#include <QApplication>
#include <QCheckBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using testing_support::bodyOf;
using testing_support::countOf;

namespace {

const QString kOk = QStringLiteral("操作已成功！");

QList<sim::LoggedRequest> postsTo(const sim::Device &sim, const QString &path) {
    QList<sim::LoggedRequest> out;
    for (const sim::LoggedRequest &r : sim.requests())
        if (r.method == "POST" && r.path == path) out << r;
    return out;
}

// The window on a still simulator whose network scan takes 200 ms, the bands taken as read
// (the band read is not part of these tests).
class Control : public StillWindowTest {
protected:
    void SetUp() override {
        StillWindowTest::SetUp();
        sim->setScanMs(200);
    }

    void logIn() {
        click(*w, "cmdLogin");
        ASSERT_TRUE(loggedIn(*sim));
        sim->clearLog();
    }
    QLabel *lbl() const { return Form1Probe::lbl(*w); }
    // Every action button enabled again (the band lock follows BandsLoaded, set in SetUp).
    bool buttonsEnabled() const {
        for (QPushButton *b : actionButtons(*w))
            if (!b->isEnabled()) return false;
        return true;
    }
    bool buttonsDisabled() const {
        for (QPushButton *b : actionButtons(*w))
            if (b->isEnabled()) return false;
        return true;
    }
    // The search pressed with the given answers to its two dialogs.
    void search(bool go, std::optional<QString> typed) {
        w.prompter->yesNo.push_back(go);
        w.prompter->texts.push_back(std::move(typed));
        click(*w, "cmdSearch");
    }
};

const QString kSimListing = QStringLiteral(
    "10：CHINA MOBILE 4G（可用）\r\n"
    "0：CHINA UNICOM 4G\r\n"
    "1：CHINA UNICOM 3G（可用）\r\n"
    "2：CHINA TELECOM 4G（禁用）\r\n"
    "3：CHINA MOBILE 2G（可用）\r\n"
    "4：BRELIN TEST \r\n");

} // namespace

// ---- search and registration

TEST_F(Control, SearchListsTheScanAndRegistersOnTheTypedIndexNotOnTheFirstItPrefixes) {
    logIn();
    search(true, QStringLiteral("1"));
    ASSERT_EQ(w.prompter->asked.size(), 2);
    EXPECT_EQ(w.prompter->asked[0], control::kSearchTitle + QStringLiteral(": ") + control::kSearchQuestion);
    EXPECT_EQ(w.prompter->asked[1], control::kSearchTitle + QStringLiteral(": ") + control::kSearchPrompt +
                                        QStringLiteral("\r\n") + kSimListing);
    // "1" is index 1 (UNICOM 3G), not index 10, which comes first in the answer.
    EXPECT_EQ(bodyOf(sim->requests(), control::kRegisterPath),
              RequestProlog + QStringLiteral("<Mode>1</Mode><Plmn>46001</Plmn><Rat>2</Rat></request>"));
    EXPECT_EQ(countOf(sim->requests(), "GET", control::kPlmnListPath), 1);
    EXPECT_EQ(postsTo(*sim, control::kRegisterPath).size(), 1);
    EXPECT_EQ(lbl()->text(), kOk);
    EXPECT_TRUE(buttonsEnabled());
}

TEST_F(Control, RegistrationChangesWhatTheNextRefreshShowsAndAutomaticSelectionRestoresIt) {
    logIn();
    click(*w, "cmdRefresh");
    EXPECT_EQ(shown(*w, "lblOpeatorName"), QStringLiteral("中国联通"));
    EXPECT_EQ(shown(*w, "lblPLMN"), QStringLiteral("46001"));

    search(true, QStringLiteral("10"));
    EXPECT_EQ(sim->registeredPlmn(), QStringLiteral("46000"));
    EXPECT_EQ(shown(*w, "lblOpeatorName"), QStringLiteral("中国联通"));   // no refresh of its own
    click(*w, "cmdRefresh");
    EXPECT_EQ(shown(*w, "lblOpeatorName"), QStringLiteral("中国移动"));
    EXPECT_EQ(shown(*w, "lblPLMN"), QStringLiteral("46000"));

    sim->clearLog();
    click(*w, "cmdAutoRegister");
    EXPECT_EQ(sim->paths(), (QStringList{QStringLiteral("GET /api/user/state-login"),
                                          QStringLiteral("GET /api/webserver/SesTokInfo"),
                                          QStringLiteral("POST /api/net/register")}));
    EXPECT_EQ(bodyOf(sim->requests(), control::kRegisterPath),
              RequestProlog + QStringLiteral("<Mode>0</Mode><Plmn/><Rat>0</Rat></request>"));
    EXPECT_EQ(lbl()->text(), kOk);
    EXPECT_TRUE(buttonsEnabled());
    click(*w, "cmdRefresh");
    EXPECT_EQ(shown(*w, "lblOpeatorName"), QStringLiteral("中国联通"));
    EXPECT_EQ(shown(*w, "lblPLMN"), QStringLiteral("46001"));
}

// The two entries of the Part's example, and the device's refusal of the one chosen.
TEST_F(Control, SearchOfTheTwoEntryAnswer) {
    sim::Fault scan;
    scan.customBody =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<response>\r\n<Networks>\r\n"
        "<Network><Index>0</Index><FullName>Net A</FullName><Numeric>00101</Numeric><Rat>7</Rat><State>1</State></Network>\r\n"
        "<Network><Index>1</Index><FullName>Net B</FullName><Numeric>00102</Numeric><Rat>2</Rat><State>3</State></Network>\r\n"
        "</Networks>\r\n</response>\r\n";
    sim->setFault(control::kPlmnListPath, scan);
    logIn();
    search(true, QStringLiteral("1"));
    ASSERT_EQ(w.prompter->asked.size(), 2);
    EXPECT_TRUE(w.prompter->asked[1].endsWith(
        QStringLiteral("：\r\n0：Net A 4G（可用）\r\n1：Net B 3G（禁用）\r\n")));
    EXPECT_EQ(bodyOf(sim->requests(), control::kRegisterPath),
              RequestProlog + QStringLiteral("<Mode>1</Mode><Plmn>00102</Plmn><Rat>2</Rat></request>"));
    EXPECT_EQ(lbl()->text(), QStringLiteral("操作失败！提交错误或SIM卡无效！"));   // not a network it finds
}

// However many networks the device lists, and however long their names, the input box shows a
// bounded listing; every entry can still be chosen.
TEST_F(Control, InputBoxShowsABoundedListing) {
    QByteArray networks;
    for (int i = 0; i < 100; ++i)
        networks += "<Network><Index>" + QByteArray::number(i) + "</Index><FullName>" +
                    (i == 0 ? QByteArray(10000, 'N') : "Net " + QByteArray::number(i)) +
                    "</FullName><Numeric>46001</Numeric><Rat>7</Rat><State>1</State></Network>\r\n";
    sim::Fault scan;
    scan.customBody = "<response><Networks>" + networks + "</Networks></response>";
    sim->setFault(control::kPlmnListPath, scan);
    logIn();
    search(true, QStringLiteral("99"));
    ASSERT_EQ(w.prompter->asked.size(), 2);
    const QStringList lines = w.prompter->asked[1].split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 1 + 64 + 1 + 1);   // prompt, 64 entries, the note, the last line end
    EXPECT_EQ(lines[1], QStringLiteral("0：") + QString(kMaxShownChars - 2, u'N') + QChar(0x2026));
    EXPECT_EQ(lines[64], QStringLiteral("63：Net 63 4G（可用）"));
    EXPECT_EQ(lines[65], QStringLiteral("……（另有36项未列出）"));
    EXPECT_EQ(bodyOf(sim->requests(), control::kRegisterPath),
              RequestProlog + QStringLiteral("<Mode>1</Mode><Plmn>46001</Plmn><Rat>7</Rat></request>"));
}

TEST_F(Control, DeclinedCancelledEmptyOrUnknownSendsNothing) {
    const struct {
        const char *name;
        bool go;
        std::optional<QString> typed;
        int scans;
    } cases[] = {
        {"declined", false, QStringLiteral("1"), 0},
        {"cancelled", true, std::nullopt, 1},
        {"empty", true, QString(), 1},
        {"blanks", true, QStringLiteral("  "), 1},
        {"no such index", true, QStringLiteral("9"), 1},
        {"blanks inside the number stay", true, QStringLiteral("1 0"), 1},
    };
    logIn();
    for (const auto &c : cases) {
        sim->clearLog();
        w.prompter->asked.clear();
        w.prompter->yesNo.clear();
        w.prompter->texts.clear();
        lbl()->setText(QStringLiteral("before"));
        search(c.go, c.typed);
        EXPECT_EQ(w.prompter->asked.size(), c.go ? 2 : 1) << c.name;
        EXPECT_EQ(countOf(sim->requests(), "GET", control::kPlmnListPath), c.scans) << c.name;
        EXPECT_TRUE(postsTo(*sim, control::kRegisterPath).isEmpty()) << c.name;
        EXPECT_EQ(lbl()->text(), QStringLiteral("before")) << c.name;
        EXPECT_TRUE(buttonsEnabled()) << c.name;
    }
}

TEST_F(Control, SearchAndAutomaticSelectionEndWhenTheLoginFails) {
    sim->setAdminPassword(QStringLiteral("another"));
    for (const char *button : {"cmdSearch", "cmdAutoRegister"}) {
        sim->clearLog();
        w.prompter->yesNo.push_back(true);
        click(*w, button);
        EXPECT_TRUE(w.prompter->asked.isEmpty());
        EXPECT_EQ(countOf(sim->requests(), "POST", QStringLiteral("/api/user/login")), 1);
        EXPECT_EQ(countOf(sim->requests(), "GET", control::kPlmnListPath), 0);
        EXPECT_TRUE(postsTo(*sim, control::kRegisterPath).isEmpty());
        EXPECT_EQ(lbl()->text(), QStringLiteral("登录失败！密码错误"));
        EXPECT_TRUE(buttonsEnabled());   // the guard's SetTrue
    }
}

// The scan answers after longer than an ordinary request may take; it is sent once even when
// the device drops the connection (the client would otherwise send it again and the device
// scan a second time).
TEST_F(Control, ScanHasTheLongBoundAndIsNeverRepeated) {
    testing_support::ShortBound bound(400);
    sim->setScanMs(1200);
    logIn();
    search(true, QString());
    ASSERT_EQ(w.prompter->asked.size(), 2);
    EXPECT_TRUE(w.prompter->asked[1].endsWith(kSimListing));

    for (bool silently : {true, false}) {
        sim::Fault dropped;
        dropped.delayMs = 300;
        dropped.drop = true;
        dropped.dropSilently = silently;
        sim->setFault(control::kPlmnListPath, dropped);
        sim->clearLog();
        w.prompter->asked.clear();
        search(true, QStringLiteral("1"));
        EXPECT_EQ(countOf(sim->requests(), "GET", control::kPlmnListPath), 1) << silently;
        ASSERT_EQ(w.prompter->asked.size(), 2);
        EXPECT_TRUE(w.prompter->asked[1].endsWith(control::kSearchPrompt + QStringLiteral("\r\n")));
        EXPECT_TRUE(postsTo(*sim, control::kRegisterPath).isEmpty());
        EXPECT_TRUE(buttonsEnabled());
    }
}

// A device that streams without end during the scan costs no more memory than the answer cap
// allows (the answer read in pieces, as every request's: about 16 MiB; about twice that when
// the client buffers ahead of the reading), and the search sends nothing.
TEST_F(Control, ScanOfADeviceThatNeverStopsSendingIsBounded) {
#if defined(__SANITIZE_ADDRESS__)
    constexpr qint64 kBound = 128LL << 20;   // freed blocks stay held in the sanitizer's quarantine
#else
    constexpr qint64 kBound = 24LL << 20;
#endif
    sim::Fault stream;
    stream.hostile = sim::Hostile::HugeChunked;
    sim->setFault(control::kPlmnListPath, stream);
    logIn();
    const std::optional<qint64> growth =
        testing_support::peakGrowth([&] { search(true, QStringLiteral("1")); });
    ASSERT_TRUE(growth.has_value()) << "peak memory cannot be read";
    EXPECT_LT(*growth, kBound) << "peak grew by " << (*growth >> 20) << " MiB";
    EXPECT_TRUE(w.prompter->asked.last().endsWith(control::kSearchPrompt + QStringLiteral("\r\n")));
    EXPECT_TRUE(postsTo(*sim, control::kRegisterPath).isEmpty());
    EXPECT_TRUE(buttonsEnabled());
}

// While the device scans, the window goes on: the console pane opens, the buttons stay locked,
// ticks of automatic refresh wait.
TEST_F(Control, WindowStaysResponsiveDuringTheScan) {
    sim->setScanMs(1500);
    logIn();
    struct Seen {
        bool ran = false, locked = false, tickSkipped = false;
        int width = 0;
        qsizetype dialogs = 0;
    } seen;
    QTimer::singleShot(400, [&] {
        seen.ran = true;
        QTest::mouseClick(child<QPushButton>(*w, "Command5"), Qt::LeftButton);
        seen.width = w->width();
        seen.locked = buttonsDisabled();
        seen.dialogs = w.prompter->asked.size();
        const qsizetype before = sim->requests().size();
        tick(*w);
        seen.tickSkipped = sim->requests().size() == before;
    });
    search(true, QString());
    EXPECT_TRUE(seen.ran);
    EXPECT_EQ(seen.width, qRound(15030 / 15.0));
    EXPECT_TRUE(seen.locked);
    EXPECT_EQ(seen.dialogs, 1);   // still waiting for the scan
    EXPECT_TRUE(seen.tickSkipped);
    EXPECT_TRUE(buttonsEnabled());
}

// ---- restart and switch-off

TEST_F(Control, RestartSendsItsBodyOnceTheDeviceComesBackAndTheNextRefreshLogsInAgain) {
    sim->setRestartMs(800);
    logIn();
    sim::Fault slow;
    slow.delayMs = 300;
    sim->setFault(control::kControlPath, slow);
    bool enabledMeanwhile = false;
    QTimer::singleShot(150, [&] { enabledMeanwhile = buttonsEnabled(); });
    click(*w, "cmdReboot");
    EXPECT_TRUE(enabledMeanwhile);   // restart does not lock the buttons
    EXPECT_EQ(sim->paths(), (QStringList{QStringLiteral("GET /api/user/state-login"),
                                          QStringLiteral("GET /api/webserver/SesTokInfo"),
                                          QStringLiteral("POST /api/device/control")}));
    EXPECT_EQ(bodyOf(sim->requests(), control::kControlPath),
              RequestProlog + QStringLiteral("<Control>1</Control></request>"));
    EXPECT_EQ(lbl()->text(), kOk);
    EXPECT_TRUE(buttonsEnabled());
    EXPECT_FALSE(sim->answering());

    ASSERT_TRUE(QTest::qWaitFor([&] { return sim->answering(); }, 5000));
    sim->clearLog();
    click(*w, "cmdRefresh");
    EXPECT_EQ(countOf(sim->requests(), "POST", QStringLiteral("/api/user/login")), 1);
    EXPECT_EQ(shown(*w, "lblOpeatorName"), QStringLiteral("中国联通"));
    EXPECT_TRUE(lbl()->text().isEmpty());
}

TEST_F(Control, RestartWhileAutomaticRefreshRuns) {
    sim->setRestartMs(700);
    logIn();
    QTest::mouseClick(child<QCheckBox>(*w, "Check1"), Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
    ASSERT_TRUE(child<QTimer>(*w, "Timer1")->isActive());
    QTest::qWait(300);
    click(*w, "cmdReboot");
    EXPECT_EQ(postsTo(*sim, control::kControlPath).size(), 1);
    EXPECT_FALSE(sim->answering());
    sim->clearLog();
    // The ticks go on against a silent device, and log in again once it is back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim->answering(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return countOf(sim->requests(), "POST", QStringLiteral("/api/user/login")) == 1; }, 5000));
    child<QLabel>(*w, "lblPLMN")->setText(QStringLiteral("?"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(*w, "lblPLMN") == QLatin1String("46001"); }, 3000));
    EXPECT_TRUE(child<QCheckBox>(*w, "Check1")->isChecked());
    EXPECT_TRUE(child<QTimer>(*w, "Timer1")->isActive());
    EXPECT_EQ(countOf(sim->requests(), "POST", QStringLiteral("/api/user/login")), 1);
    EXPECT_TRUE(buttonsEnabled());
}

TEST_F(Control, SwitchOffSendsItsBodyAndTheDeviceStaysSilentUntilItIsStartedAgain) {
    sim->setRestartMs(300);
    logIn();
    click(*w, "cmdShutdown");
    EXPECT_EQ(bodyOf(sim->requests(), control::kControlPath),
              RequestProlog + QStringLiteral("<Control>4</Control></request>"));
    EXPECT_EQ(postsTo(*sim, control::kControlPath).size(), 1);
    EXPECT_EQ(lbl()->text(), kOk);
    QTest::qWait(600);
    EXPECT_FALSE(sim->answering());
    EXPECT_FALSE(loggedIn(*sim));

    sim->stop();
    ASSERT_TRUE(sim->start());
    click(*w, "cmdRefresh");
    EXPECT_TRUE(loggedIn(*sim));
    EXPECT_EQ(shown(*w, "lblOpeatorName"), QStringLiteral("中国联通"));
}

// Not logged in: no login attempt, no command, nothing on screen, the buttons untouched.
TEST_F(Control, RestartAndSwitchOffDoNothingWhenNotLoggedIn) {
    for (const char *button : {"cmdReboot", "cmdShutdown"}) {
        SCOPED_TRACE(button);
        // Another action button locked beforehand: the handler's end would unlock it.
        child<QPushButton>(*w, "cmdRefresh")->setEnabled(false);
        lbl()->setText(QStringLiteral("before"));
        sim->clearLog();
        click(*w, button);
        EXPECT_EQ(sim->paths(), QStringList{QStringLiteral("GET /api/user/state-login")});
        EXPECT_EQ(lbl()->text(), QStringLiteral("before"));
        EXPECT_FALSE(child<QPushButton>(*w, "cmdRefresh")->isEnabled());
        EXPECT_TRUE(sim->answering());
    }
}

// ---- mobile data

TEST_F(Control, DataBoxSendsTheStateItShowsOncePerClick) {
    QCheckBox *box = child<QCheckBox>(*w, "chkDataSwitch");
    EXPECT_FALSE(box->isEnabled());
    EXPECT_TRUE(box->isChecked());
    sim->setDataSwitch(false);
    click(*w, "cmdRefresh");   // logs in and reads the box; setting it posts nothing
    ASSERT_TRUE(box->isEnabled());
    EXPECT_FALSE(box->isChecked());
    EXPECT_TRUE(postsTo(*sim, control::kMobileDataPath).isEmpty());

    for (bool on : {true, false, true}) {
        sim->clearLog();
        lbl()->clear();
        click(box);
        EXPECT_EQ(box->isChecked(), on);
        const auto posts = postsTo(*sim, control::kMobileDataPath);
        ASSERT_EQ(posts.size(), 1);
        EXPECT_EQ(QString::fromUtf8(posts[0].body), control::DataSwitchBody(on));
        EXPECT_EQ(sim->dataSwitch(), on);
        EXPECT_EQ(lbl()->text(), kOk);
    }
    EXPECT_EQ(control::DataSwitchBody(false),
              RequestProlog + QStringLiteral("<dataswitch>0</dataswitch></request>"));
    EXPECT_EQ(control::DataSwitchBody(true),
              RequestProlog + QStringLiteral("<dataswitch>1</dataswitch></request>"));
    // The space key is a click as well.
    sim->clearLog();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(postsTo(*sim, control::kMobileDataPath).size(), 1);
    EXPECT_FALSE(sim->dataSwitch());
}

TEST_F(Control, DataBoxWhenNotLoggedInKeepsTheClickAndSendsNothing) {
    click(*w, "cmdRefresh");
    QCheckBox *box = child<QCheckBox>(*w, "chkDataSwitch");
    ASSERT_TRUE(box->isEnabled());
    click(*w, "cmdLogOut");
    sim->clearLog();
    lbl()->setText(QStringLiteral("before"));
    click(box);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(sim->paths(), QStringList{QStringLiteral("GET /api/user/state-login")});
    EXPECT_EQ(lbl()->text(), QStringLiteral("before"));
    EXPECT_TRUE(sim->dataSwitch());
}

// A second click while the first still waits for the device: the device ends in the state the
// box shows (sent after the first, never before it).
TEST_F(Control, DataBoxClickedAgainWhileItsRequestWaits) {
    click(*w, "cmdRefresh");
    QCheckBox *box = child<QCheckBox>(*w, "chkDataSwitch");
    ASSERT_TRUE(box->isChecked());
    // The first click's session pair comes slowly: the second click runs meanwhile.
    sim::Fault slow;
    slow.delayMs = 300;
    slow.times = 1;
    sim->setFault(QStringLiteral("/api/webserver/SesTokInfo"), slow);
    sim->clearLog();
    bool clickedAgain = false;
    QTimer::singleShot(100, [&] {
        clickedAgain = true;
        click(box);
    });
    click(box);
    ASSERT_TRUE(clickedAgain);
    EXPECT_TRUE(box->isChecked());
    const auto posts = postsTo(*sim, control::kMobileDataPath);
    ASSERT_EQ(posts.size(), 2);
    EXPECT_EQ(QString::fromUtf8(posts[0].body), control::DataSwitchBody(false));
    EXPECT_EQ(QString::fromUtf8(posts[1].body), control::DataSwitchBody(true));
    EXPECT_TRUE(sim->dataSwitch());
    EXPECT_TRUE(buttonsEnabled());
}

// With data off the device's rates are 0 and its counters stand still, read through the
// console.
TEST(ControlTraffic, DataOffStopsTheTraffic) {
    auto sim = startSim();   // levels and counters move
    TestWindow w = makeWindow(*sim);
    Form1Probe::setBandsLoaded(*w, true);
    click(*w, "cmdRefresh");
    QCheckBox *box = child<QCheckBox>(*w, "chkDataSwitch");
    ASSERT_TRUE(box->isEnabled() && box->isChecked());
    child<QLineEdit>(*w, "txtURL")->setText(sim->baseUrl() + QStringLiteral("/api/monitoring/traffic-statistics"));
    auto read = [&](const char *tag) {
        click(*w, "cmdGET");
        const QString text = child<QPlainTextEdit>(*w, "txtPOST")->toPlainText();
        return TextBetween(text, QStringLiteral("<%1>").arg(QLatin1String(tag)),
                           QStringLiteral("</%1>").arg(QLatin1String(tag)));
    };
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
    ASSERT_FALSE(sim->dataSwitch());
    const QString total = read("TotalDownload"), current = read("CurrentUpload");
    EXPECT_EQ(read("CurrentDownloadRate"), QStringLiteral("0"));
    QTest::qWait(1100);
    EXPECT_EQ(read("TotalDownload"), total);
    EXPECT_EQ(read("CurrentUpload"), current);

    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
    ASSERT_TRUE(sim->dataSwitch());
    QTest::qWait(1100);
    EXPECT_GT(read("TotalDownload").toLongLong(), total.toLongLong());
    EXPECT_NE(read("CurrentDownloadRate"), QStringLiteral("0"));
}

// The real input box shows the listing, device text included, as plain text.
TEST(ControlDialogs, InputBoxShowsItsPromptAsPlainText) {
    DialogPrompter prompter;
    const QString prompt = control::kSearchPrompt + QStringLiteral("\r\n0：<b>Net</b> 4G（可用）\r\n");
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        if (!dialog) return;
        poll.stop();
        for (QLabel *label : dialog->findChildren<QLabel *>())
            if (label->text().contains(QLatin1String("Net"))) {
                shown = label->text();
                format = label->textFormat();
            }
        dialog->setTextValue(QStringLiteral("0"));
        dialog->accept();
    });
    poll.start(10);
    EXPECT_EQ(prompter.askText(nullptr, control::kSearchTitle, prompt, QString()), QStringLiteral("0"));
    EXPECT_EQ(shown, prompt);
    EXPECT_EQ(format, Qt::PlainText);
}
