// The window as built: its controls, their fixed places, start-up, setFalse/SetTrue, the
// password box and its store, and that it renders (CJK text included).
#include "support/fixtures.h"
#include "api/http.h"
#include "api/paths.h"
#include "widgets/bar.h"
#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A window built straight from start-up (not pointed anywhere); it is never driven.
struct Fresh {
    CountingPasswordStore store;
    QueuedPrompter prompter;
    std::unique_ptr<Form1> form;
    explicit Fresh(std::optional<QString> stored = std::nullopt, QString notice = QString()) {
        store.value = std::move(stored);
        Form1Options o;
        o.passwordStore = &store;
        o.prompter = &prompter;
        o.supportNotice = std::move(notice);
        form = std::make_unique<Form1>(o);
        QObject::connect(form.get(), &Form1::closed, [] { api::allowRequests(); });   // the test program goes on, and so do its requests
    }
};

// Tries one widget type after another, since Qt has no common accessor for what a control shows.
// An unlisted type gives a text that no table row expects, so a control of the wrong kind fails
// the comparison instead of passing as an empty caption.
QString captionOf(const QWidget *w) {
    if (auto *l = qobject_cast<const QLabel *>(w)) return l->text();
    if (auto *b = qobject_cast<const QAbstractButton *>(w)) return b->text();
    if (auto *g = qobject_cast<const QGroupBox *>(w)) return g->title();
    if (auto *e = qobject_cast<const QLineEdit *>(w)) return e->text();
    if (auto *t = qobject_cast<const QPlainTextEdit *>(w)) return t->toPlainText();
    return QStringLiteral("<no caption>");
}

// Places in the tables below are in twips, 15 to a pixel (1440 to the inch at 96 dpi): 975 becomes
// 65 and 255 becomes 17.
int rounded(int twips) { return qRound(twips / 15.0); }

// The eleven network-mode options, Option1(0) to Option1(10).
QList<QRadioButton *> options(const QWidget &w) {
    // A list position is the option's own index, which callers use to pick out single options such
    // as number 8.
    QList<QRadioButton *> out;
    for (int i = 0; i < 11; ++i) out << child<QRadioButton>(w, indexed("Option1", i));
    return out;
}

} // namespace

// Checks the controls against a table by object name, then the value labels, the network-mode
// options and the tags that carry data alongside a control.
TEST(Window, EveryControlHasItsNameCaptionAndTooltip) {
    Fresh f;
    Form1 &w = *f.form;
    struct Row { const char *name, *caption, *tooltip; };
    // The host is read from the control's tag and built into the expected tooltip, so the test
    // ties the two together without fixing which host it is.
    const QString autoHost = tagOf(child<QRadioButton>(w, "Option2(2)"));
    // Must stay a named variable: its row below keeps only the constData() pointer, which would
    // dangle if the bytes were a temporary.
    const QByteArray autoTip = (QStringLiteral("使用") + autoHost +
                                QStringLiteral("作为登录入口，比较方便，但是处于二级路由下将无法登录！"))
                                   .toUtf8();
    // A null tooltip means the control must have none; it is compared as an empty QString. The
    // caption column holds whatever captionOf reads, so for the edit boxes it is their starting
    // text.
    const std::vector<Row> rows = {
        {"cmdShowSignal", "显示信号", nullptr},
        {"cmdRefresh", "刷新", nullptr},
        {"cmdShowState", "显示设备状态", nullptr},
        {"cmdLogin", "登录", nullptr},
        {"cmdShowHardwareBand", "显示设备频段", nullptr},
        {"cmdLockBand", "锁频", nullptr},
        {"cmdUnlock", "解除", nullptr},
        {"cmdReboot", "Restart", nullptr},
        {"cmdShutdown", "Shutdown", nullptr},
        {"cmdPOST", "POST", nullptr},
        {"cmdGET", "GET", nullptr},
        {"cmdLoginState", "Login State", nullptr},
        {"cmdLogOut", "注销", nullptr},
        {"cmdShowInfo", "显示设备信息", nullptr},
        {"cmdSearch", "搜索所有网络", nullptr},
        {"cmdAutoRegister", "选择首选网络", nullptr},
        {"lbl", "", nullptr},
        {"Label4", "Password", nullptr},
        {"txtPassword", "", "Brelin管理员登录密码"},
        {"Frame1", "Brelin Login URL", nullptr},
        {"txtHL(0)", "192", nullptr},
        {"txtHL(1)", "168", nullptr},
        {"txtHL(2)", "8", nullptr},
        {"txtHL(3)", "1", nullptr},
        {"Option2(1)", "    .    .    .", nullptr},
        {"Option2(2)", "Auto URL", autoTip.constData()},
        {"Frame2", "LoginMode", nullptr},
        {"Option3(0)", "Old", "某些少数设备，例如MX310，需要使用旧方法登录"},
        {"Option3(1)", "New", "推荐大部分设备使用该方法登录"},
        {"Option3(2)", "Web", "适用于各种老版UI设备登录"},
        {"Check1", "自动刷新", nullptr},
        {"chkDataSwitch", "启用", nullptr},
        {"Label33", "蜂窝数据：", nullptr},
        {"txtURL", "", nullptr},
        {"txtPOST", "", nullptr},
        {"cmdClear", "Clear", nullptr},
        {"Command5", ">", nullptr},
        {"Label22", "Title:", nullptr},
        {"Label29", "Content:", nullptr},
        {"Label8", "NetMode-List", nullptr},
        {"Label21", "Net Mode", nullptr},
        {"Label1", "RSRP", nullptr},
        {"Label23", "RSRQ", nullptr},
        {"Label3", "SINR", nullptr},
        {"Label15", "RSSI", nullptr},
        {"Label27", "PUSCH/PUCCH TxPower", nullptr},
        {"Label30", "PDSCH MCS", nullptr},
        {"Label31", "PUSCH MCS", nullptr},
        {"Label5", "PLMN", nullptr},
        {"Label7", "Band", nullptr},
        {"lARFCN", "EARFCN", nullptr},
        {"Label25", "DL Freq", nullptr},
        {"Label2", "UL Freq", nullptr},
        {"lPCI", "PCI", nullptr},
        {"Label11", "ECellID", nullptr},
        {"Label9", "TAC", nullptr},
        {"Label13", "Band Width", nullptr},
        {"Label17", "Neighbor PCI", nullptr},
        {"Label34", "RRC State", nullptr},
        {"Label32", "TDD Config", nullptr},
        {"lblType", "N/A", nullptr},
        {"lblOpeatorName", "Unknown", nullptr},
        {"Label24", "NetType", nullptr},
        {"Label28", "Primary DNS", nullptr},
        {"Label26", "Secondary DNS", nullptr},
        {"Label37", "Cur Time", nullptr},
        {"Label35", "Total Time", nullptr},
        {"lblCDL", "Cur DL", nullptr},
        {"lblCUL", "Cur UL", nullptr},
        {"lblTDL", "Total DL", nullptr},
        {"lblTUL", "Total UL", nullptr},
        {"lblDL", "UL Rate", nullptr},
        {"lblUL", "DL Rate", nullptr},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const QWidget *widget = child<QWidget>(w, r.name);
        // The control has to sit inside this form, not be a top-level window of its own.
        EXPECT_EQ(widget->window(), &w);
        EXPECT_EQ(captionOf(widget), QString::fromUtf8(r.caption));
        EXPECT_EQ(widget->toolTip(), r.tooltip ? QString::fromUtf8(r.tooltip) : QString());
    }

    // Value labels start at "0".
    for (const char *value : {"lblPLMN", "lblBand", "lblARFCN", "lblDLFreq", "lblULFreq", "lblPCI",
                              "lblCI", "lblTAC", "lblBW", "lblNei", "lblRRC", "lblTDD",
                              "lblNetWorkType", "lblDNS1", "lblDNS2", "lblCurrentTime",
                              "lblTotalTime", "lblCurrentDL", "lblCurrentUL", "lblTotalDL",
                              "lblTotalUL", "lblDLRate", "lblULRate"}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(shown(w, value), QStringLiteral("0"));
    }

    // Network-mode options: caption, code, tooltip.
    const struct { const char *caption, *code; } modes[] = {
        {"Auto", "00"},  {"GSM", "01"},      {"3G", "02"},      {"LTE", "03"},
        {"3G->GSM", "0201"}, {"LTE->GSM", "0301"}, {"LTE->3G", "0302"}, {"EV-DO->1x", "0407"},
        {"3G->4G", "0203"},  {"1x", "04"},         {"EV-DO", "07"}};
    // The table's order is the option index. A combined mode joins the codes of two single ones,
    // and their order counts: LTE->3G at index 6 is 0302, while 3G->4G at index 8 is 0203.
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(i);
        // The literal name pins the spelling that indexed() produces, which the lookup itself
        // depends on.
        EXPECT_EQ(child<QRadioButton>(w, indexed("Option1", i))->objectName(), QStringLiteral("Option1(%1)").arg(i));
        EXPECT_EQ(child<QRadioButton>(w, indexed("Option1", i))->text(), QLatin1String(modes[i].caption));
        EXPECT_EQ(tagOf(child<QRadioButton>(w, indexed("Option1", i))), QLatin1String(modes[i].code));
        EXPECT_EQ(child<QRadioButton>(w, indexed("Option1", i))->toolTip(),
                  i == 2 ? QStringLiteral("这里的3G包括了WCDMA和TD-SCDMA") : QString());
    }

    // The Auto URL entry's tag is a host name (its tooltip, checked above, names it).
    EXPECT_FALSE(autoHost.isEmpty());
    EXPECT_FALSE(autoHost.contains(QLatin1Char('/')));

    // Tags and the masked password box.
    EXPECT_EQ(tagOf(child<QPlainTextEdit>(w, "txtPOST")), RequestProlog);
    // The comparison above holds for whatever text the constant has, as long as the tag matches
    // it. The length pins the constant itself.
    EXPECT_EQ(RequestProlog.size(), 47);
    EXPECT_EQ(tagOf(child<QLabel>(w, "lblDLRate")), QStringLiteral("0"));
    EXPECT_EQ(child<QLineEdit>(w, "txtPassword")->echoMode(), QLineEdit::Password);
    // RendersWithChineseGlyphs counts blue pixels to find this label's text, so a change of colour
    // here has to be carried over there.
    EXPECT_EQ(Form1Probe::lbl(w)->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(child<QRadioButton>(w, "Option1(0)")->palette().color(QPalette::WindowText), QColor(64, 64, 64));
    EXPECT_TRUE(child<QRadioButton>(w, "Option1(0)")->font().bold());
    EXPECT_DOUBLE_EQ(child<QRadioButton>(w, "Option1(0)")->font().pointSizeF(), 10.5);
    EXPECT_DOUBLE_EQ(child<QLabel>(w, "Label21")->font().pointSizeF(), 14.25);
    for (QPushButton *b : actionButtons(w)) EXPECT_EQ(b->cursor().shape(), Qt::PointingHandCursor);
}

// Compares the laid-out geometry with the design's twips after conversion to pixels, then checks
// that options sharing a row keep apart and that the console starts to the right of the narrow
// window.
TEST(Window, FixedPlacesInPixels) {
    Fresh f;
    Form1 &w = *f.form;
    EXPECT_EQ(w.size(), QSize(680, 441));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(w.minimumSize(), w.maximumSize());   // fixed

    struct Place { QString name; int left, top, width, height; };   // twips; -1: any
    std::vector<Place> places = {
        {"barRSSI", 720, 600, 975, 255},     {"barRSRP", 1800, 600, 975, 255},
        {"barRSRQ", 2880, 600, 975, 255},    {"barSINR", 3960, 600, 975, 255},
        {"barPUSCH", 2400, 1320, 1215, 255}, {"barPUCCH", 3720, 1320, 1215, 255},
        {"barDLMCS", 1200, 1680, 615, 255},  {"barDLMCS2", 1845, 1680, 615, 255},
        {"barULMCS", 3720, 1680, 1215, 255}, {"barBattery", 3960, 60, 735, 255},
        {"Shape1(1)", 60, 180, 75, 135},     {"Shape1(2)", 180, 135, 75, 180},
        {"Shape1(3)", 300, 90, 75, 225},     {"Shape1(4)", 420, 45, 75, 270},
        {"Label21", 8640, 2400, -1, -1},
        {"Label22", 10320, 120, -1, -1},     {"txtURL", 10320, 480, 4575, -1},
        {"Label29", 10320, 840, -1, -1},     {"txtPOST", 10320, 1200, 4575, 3855},
        {"cmdGET", 10335, 5160, -1, -1},     {"cmdPOST", 10920, 5160, -1, -1},
        {"cmdClear", 11655, 5160, -1, -1},   {"Label8", 13080, 5160, -1, -1},
        {"cmdShowSignal", 10320, 5520, -1, -1}, {"cmdShowInfo", 11520, 5520, -1, -1},
        {"cmdShowState", 13200, 5520, -1, -1},  {"Command5", 9960, 5760, 255, 255},
    };
    // Left and top of each option by index, in twips. Options 0 and 1, 2 and 3, and 9 and 10 share
    // a top, so these are the pairs checked below for running into each other. Option 8 has -1
    // because it has no place in the design.
    const int option1[][2] = {{8400, 2760}, {9240, 2760}, {8400, 3000}, {9000, 3000},
                              {8400, 3240}, {8400, 3480}, {8400, 3720}, {8400, 4200},
                              {-1, -1},     {8400, 3960}, {9120, 3960}};
    // Option 8 is skipped here and checked on its own below. The widths are left open because the
    // table gives none; the height of 300 twips is 20 pixels.
    for (int i = 0; i < 11; ++i)
        if (option1[i][0] >= 0) places.push_back({indexed("Option1", i), option1[i][0], option1[i][1], -1, 300});
    for (const Place &p : places) {
        SCOPED_TRACE(p.name.toStdString());
        const QRect g = geometryIn(w, child<QWidget>(w, p.name));
        // For txtPOST, left 10320 gives x 688 and top 1200 gives y 80; its size of 4575 by 3855
        // gives 305 by 257 pixels.
        EXPECT_EQ(g.x(), rounded(p.left));
        EXPECT_EQ(g.y(), rounded(p.top));
        if (p.width >= 0) {
            EXPECT_EQ(g.width(), rounded(p.width));
        }
        if (p.height >= 0) {
            EXPECT_EQ(g.height(), rounded(p.height));
        }
    }

    // The options side by side do not run into each other nor out of the window.
    for (auto [a, b] : {std::pair{0, 1}, {2, 3}, {9, 10}})
        EXPECT_LE(geometryIn(w, options(w)[a]).right(), geometryIn(w, options(w)[b]).x());
    // Option 8 is left out because it must lie past the widened window, at x 1002 or beyond.
    for (int i = 0; i < 11; ++i) {
        if (i != 8) {
            EXPECT_LE(geometryIn(w, options(w)[i]).right(), 680);
        }
    }
    // Option 8 has no place: beyond even the widened window (15030 twips).
    EXPECT_GE(geometryIn(w, options(w)[8]).x(), rounded(15030));

    // The console pane lies beyond the narrow client area.
    for (const char *name : {"txtURL", "txtPOST", "cmdGET", "cmdShowInfo"}) EXPECT_GE(child<QWidget>(w, name)->x(), 680) << name;
}

// Two checks: controls that do not belong to the bands stay out of the band area, and no two
// controls overlap apart from the exceptions named in the loop.
TEST(Window, NothingElseOverlapsInTheNarrowWindow) {
    Fresh f;
    Form1 &w = *f.form;
    // Direct children inside the client area; the band area (left of the console, right of
    // 5160 twips, above 5700 twips) holds only the band controls (their own layout is tested
    // with the bands).
    QList<QWidget *> inside;
    // Direct children only: geometry() is relative to the parent, so rectangles of nested widgets
    // could not be compared with these. The intersection drops the console, which starts at x 688.
    // Hidden controls such as barBattery are still included, so their places are kept free too.
    for (QWidget *c : w.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (QRect(0, 0, 680, 441).intersects(c->geometry())) inside << c;
    // In pixels this is x 344, y 0, 336 wide and 380 high, reaching the right edge of the narrow
    // window.
    const QRect bandArea(rounded(5160), 0, 680 - rounded(5160), rounded(5700));
    // Membership goes by object name: a prefix for the indexed controls, the full name for the
    // others. A control newly placed in the band area must be added here, or the check below
    // reports it as an intruder.
    const auto ofBands = [](const QWidget *c) {
        for (const char *prefix : {"Option1(", "chkBand(", "chkLTE("})
            if (c->objectName().startsWith(QLatin1String(prefix))) return true;
        for (const char *name : {"cmdAll", "cmdSurvey", "Label6", "Label10", "Label12", "Label18", "Label19", "Label21"})
            if (c->objectName() == QLatin1String(name)) return true;
        return false;
    };
    for (QWidget *c : inside) {
        if (!ofBands(c)) {
            EXPECT_FALSE(bandArea.intersects(c->geometry())) << c->objectName().toStdString();
        }
    }
    // Starting j at i + 1 takes each pair once and never compares a control with itself.
    for (int i = 0; i < inside.size(); ++i)
        for (int j = i + 1; j < inside.size(); ++j) {
            // QRect::intersects needs at least one shared pixel, so controls that merely stand
            // edge to edge pass.
            const QRect a = inside[i]->geometry(), b = inside[j]->geometry();
            // The bars' own captions sit inside them; lines are decoration.
            if (qobject_cast<QFrame *>(inside[i]) && inside[i]->objectName().startsWith("Line")) continue;
            // The name is tested as well as the type because QLabel derives from QFrame; the cast
            // alone would excuse labels from the check.
            if (qobject_cast<QFrame *>(inside[j]) && inside[j]->objectName().startsWith("Line")) continue;
            // The band controls sit on rows 240 twips apart, taller than that, as designed.
            if (ofBands(inside[i]) && ofBands(inside[j])) continue;
            EXPECT_FALSE(a.intersects(b)) << inside[i]->objectName().toStdString() << " overlaps "
                                          << inside[j]->objectName().toStdString();
        }
}

TEST(Window, StartUpState) {
    Fresh f;
    Form1 &w = *f.form;
    EXPECT_EQ(w.deviceBaseUrl(), QStringLiteral("http://192.168.8.1"));
    EXPECT_EQ(Form1Probe::bands(w).networkModeCode(), QStringLiteral("00"));
    EXPECT_TRUE(Form1Probe::passwordSaveEnabled(w));
    EXPECT_FALSE(Form1Probe::bandsLoaded(w));   // a box's focus at start: Address.MouseAndTabFocusSelectTheWholeBox

    const QString version = QStringLiteral("%1.%2.%3")
                                .arg(BRELIN_VERSION_MAJOR).arg(BRELIN_VERSION_MINOR)
                                .arg(BRELIN_VERSION_PATCH);
    EXPECT_EQ(Form1::versionText(), version);
    const QString head = QStringLiteral("Brelin monitor ") + version;
    EXPECT_TRUE(w.caption().startsWith(head)) << w.caption().toStdString();
    ASSERT_GT(w.caption().size(), head.size());   // a support notice follows ...
    EXPECT_NE(w.caption().at(head.size()), QLatin1Char(' '));   // ... with no blank before it
    EXPECT_EQ(w.windowTitle(), w.caption());
    EXPECT_EQ(w.captionPrefix(), w.caption());

    for (const char *name : {"cmdPOST", "cmdGET", "cmdClear"}) EXPECT_FALSE(child<QWidget>(w, name)->isHidden()) << name;
    for (QPushButton *b : actionButtons(w))
        EXPECT_EQ(b->isEnabled(), b != child<QPushButton>(w, "cmdLockBand")) << b->objectName().toStdString();

    EXPECT_TRUE(child<QRadioButton>(w, "Option2(1)")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(w, "Option3(1)")->isChecked());
    for (QRadioButton *o : options(w)) {
        EXPECT_FALSE(o->isEnabled());
        EXPECT_FALSE(o->isChecked());
    }
    EXPECT_FALSE(child<QCheckBox>(w, "chkDataSwitch")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(w, "Check1")->isChecked());
    EXPECT_TRUE(child<Bar>(w, "barBattery")->isHidden());
    EXPECT_TRUE(child<QLabel>(w, "picCharge")->isHidden());
    ASSERT_FALSE(child<QLabel>(w, "picCharge")->pixmap().isNull());
    EXPECT_EQ(child<QLabel>(w, "picCharge")->pixmap().size(), QSize(10, 19));
    EXPECT_FALSE(child<QTimer>(w, "Timer1")->isActive());
    EXPECT_EQ(child<QTimer>(w, "Timer1")->interval(), 100);
    EXPECT_EQ(Form1Probe::webBrowser(w), nullptr);   // made by the first web login
}

// Device text is data: every label of the window, whichever panel made it, shows its text as
// plain text, never guessed as markup.
TEST(Window, EveryLabelShowsPlainText) {
    Fresh f;
    const QList<QLabel *> labels = f.form->findChildren<QLabel *>();
    ASSERT_GT(labels.size(), 40);
    for (const QLabel *label : labels)
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
}

// The whole caption is compared, so a notice that is given takes the place of the default one
// instead of being added to it.
TEST(Window, CaptionCarriesTheGivenNotice) {
    Fresh f(std::nullopt, QStringLiteral("【演示：模拟设备】"));
    EXPECT_EQ(f.form->caption(),
              QStringLiteral("Brelin monitor ") + Form1::versionText() + QStringLiteral("【演示：模拟设备】"));
}

// setFalse disables the action buttons and SetTrue enables them again, each processing pending
// events on the way. Both runs check which controls change, what an event handler sees in between,
// and that cmdLockBand comes back only when the bands are loaded.
TEST(Window, SetFalseAndSetTrue) {
    for (bool bandsLoaded : {false, true}) {
        SCOPED_TRACE(bandsLoaded);
        Fresh f;
        Form1 &w = *f.form;
        // The data switch and the options start disabled. They are enabled by hand so that the
        // check after setFalse can tell that it leaves them alone.
        child<QCheckBox>(w, "chkDataSwitch")->setEnabled(true);
        for (QRadioButton *o : options(w)) o->setEnabled(true);
        QList<QWidget *> untouched;
        for (const char *name : {"cmdClear", "Command5", "Check1", "chkDataSwitch", "txtPassword", "txtURL", "txtPOST",
                                 "Option2(1)", "Option2(2)", "Option3(0)", "Option3(1)", "Option3(2)"})
            untouched << child<QWidget>(w, name);
        for (int i = 0; i < 4; ++i) untouched << child<QLineEdit>(w, indexed("txtHL", i));
        for (QRadioButton *o : options(w)) untouched << o;

        // Pending events are processed once, after the buttons have changed.
        bool ranDuringSetFalse = false;
        // A zero timer fires as soon as events are processed. The flag stays false if setFalse
        // processes none, and also if it does so before cmdRefresh is disabled, so one check
        // covers both.
        QTimer::singleShot(0, &w, [&] { ranDuringSetFalse = !child<QPushButton>(w, "cmdRefresh")->isEnabled(); });
        Form1Probe::context(w).setFalse();
        EXPECT_TRUE(ranDuringSetFalse);
        for (QPushButton *b : actionButtons(w)) EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        for (QWidget *c : untouched) EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();

        // Set between the two calls because SetTrue decides by this flag whether cmdLockBand is
        // enabled.
        Form1Probe::setBandsLoaded(w, bandsLoaded);
        // Left empty, these show that the callback never ran, which a plain bool could not tell
        // from a disabled button.
        std::optional<bool> lockDuringEvents, refreshDuringEvents;
        QTimer::singleShot(0, &w, [&] {
            lockDuringEvents = child<QPushButton>(w, "cmdLockBand")->isEnabled();
            refreshDuringEvents = child<QPushButton>(w, "cmdRefresh")->isEnabled();
        });
        Form1Probe::context(w).SetTrue();
        EXPECT_EQ(refreshDuringEvents, std::optional<bool>(true));
        // False even in the run with bandsLoaded true: the lock button is enabled after the events
        // have been processed, so a handler running then cannot find it usable.
        EXPECT_EQ(lockDuringEvents, std::optional<bool>(false));   // cmdLockBand comes last
        // Each button other than cmdLockBand must be enabled; cmdLockBand must equal bandsLoaded.
        for (QPushButton *b : actionButtons(w))
            EXPECT_EQ(b->isEnabled(), b != child<QPushButton>(w, "cmdLockBand") || bandsLoaded) << b->objectName().toStdString();
    }
}

TEST(Window, PasswordFromTheStoreIsNotWrittenBack) {
    {
        // The blanks at both ends show that a stored password reaches the box as it is. Trimming
        // belongs to saving only, as the next test shows.
        Fresh f(QStringLiteral(" 管理员 pw "));
        EXPECT_EQ(child<QLineEdit>(*f.form, "txtPassword")->text(), QStringLiteral(" 管理员 pw "));   // unchanged
        EXPECT_EQ(f.store.loads, 1);
        // A text set in the box normally saves, as the setText in the next test does, so the load
        // has to hold saving back.
        EXPECT_EQ(f.store.saves, 0);
    }
    {
        Fresh f;   // nothing stored: the box stays empty, not an error
        EXPECT_EQ(child<QLineEdit>(*f.form, "txtPassword")->text(), QString());
        EXPECT_EQ(f.store.saves, 0);
        EXPECT_TRUE(f.prompter.notices.isEmpty());
    }
}

TEST(Window, TypedPasswordIsSavedTrimmedOnEveryKeystroke) {
    auto sim = startSim();
    TestWindow w = makeWindow(*sim, QString());
    QTest::keyClicks(child<QLineEdit>(*w, "txtPassword"), QStringLiteral(" ab "));
    EXPECT_EQ(child<QLineEdit>(*w, "txtPassword")->text(), QStringLiteral(" ab "));   // the box keeps the blanks
    EXPECT_EQ(w.store->value, std::optional<QString>(QStringLiteral("ab")));
    // One save per key, even when the trimmed text has not changed: the four keys leave an empty
    // text, then "a", "ab" and "ab" again.
    EXPECT_EQ(w.store->saves, 4);
    EXPECT_TRUE(sim->requests().isEmpty());
    // Only blanks (U+0020) go: a tab or an ideographic space is part of the password.
    child<QLineEdit>(*w, "txtPassword")->setText(QStringLiteral(" \tpw\u3000 "));
    // QString::trimmed() would fail here, because it takes tabs and the ideographic space as white
    // space too. Only the plain blank at each end may go.
    EXPECT_EQ(w.store->value, std::optional<QString>(QStringLiteral("\tpw\u3000")));
}

namespace {
// A store whose last write takes a while, as the keyring's can: flushing it processes events.
class SlowFlushStore : public CountingPasswordStore {
public:
    // qWait runs the event loop for 350 ms, more than three intervals of the 100 ms timer. A timer
    // still running would tick during the wait and send requests.
    void flush(int) override { QTest::qWait(350); }
};
} // namespace

TEST(Window, ClosingStopsAutoRefreshBeforeWaitingForTheStore) {
    auto sim = startSim();
    SlowFlushStore store;
    QueuedPrompter prompter;
    Form1Options o;
    o.passwordStore = &store;
    o.prompter = &prompter;
    Form1 w(o);
    QObject::connect(&w, &Form1::closed, [] { api::allowRequests(); });   // the test program goes on, and so do its requests
    w.setDeviceBaseUrl(sim->baseUrl());
    child<QLineEdit>(w, "txtPassword")->setText(QStringLiteral("admin"));
    click(w, "Check1");   // a refresh, then the timer
    ASSERT_TRUE(child<QTimer>(w, "Timer1")->isActive());
    sim->clearLog();
    w.close();
    EXPECT_FALSE(child<QTimer>(w, "Timer1")->isActive());
    EXPECT_TRUE(sim->requests().isEmpty());   // no tick ran inside the close
}

namespace {
// A store that counts the close's flushes.
class FlushCountingStore : public CountingPasswordStore {
public:
    void flush(int) override { ++flushes; }
    int flushes = 0;
};
} // namespace

// Closing while a tick or a refresh waits for the device: the waiting request ends at once as no
// answer, the operation unwinds without showing or recording what it did not read, the timer
// stops, the password store is flushed, and every later request fails before it leaves.
TEST(Window, ClosingWhileARequestWaitsUnwindsAndRecordsNothing) {
    for (const char *waiting : {"tick", "refresh"}) {
        SCOPED_TRACE(waiting);
        sim::Options still;
        still.drift = false;
        auto sim = startSim(still);
        FlushCountingStore store;
        store.value = QStringLiteral("admin");
        QueuedPrompter prompter;
        Form1Options o;
        o.passwordStore = &store;
        o.prompter = &prompter;
        Form1 w(o);
        bool closed = false;
        QObject::connect(&w, &Form1::closed, [&closed] { closed = true; });   // the test program goes on
        w.setDeviceBaseUrl(sim->baseUrl());
        Form1Probe::setBandsLoaded(w, true);
        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("log.csv"));
        ASSERT_TRUE(w.startCsvLog(csv));
        click(w, "Check1");   // a refresh (one row), then the ticks
        child<QTimer>(w, "Timer1")->stop();   // ticks by hand from here
        const QByteArray rows = [&] {
            QFile f(csv);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        ASSERT_EQ(rows.count("\r\n"), 2);   // the header and the refresh's row
        const qsizetype samples = Form1Probe::monitor(w).signalHistory().size();
        const QString pci = shown(w, "lblPCI");
        sim->setElement(api::kSignalPath, "pci", "999");

        // The signal answer never comes; the window is closed while the operation waits for it.
        sim::Fault never;
        never.never = true;
        sim->setFault(api::kSignalPath, never);
        QTimer::singleShot(100, &w, [&] {
            child<QTimer>(w, "Timer1")->start();   // a running timer, for the close to stop
            w.close();
        });
        if (qstrcmp(waiting, "tick") == 0) tick(w);
        else click(w, "cmdRefresh");

        EXPECT_TRUE(closed);
        EXPECT_FALSE(child<QTimer>(w, "Timer1")->isActive());
        EXPECT_EQ(store.flushes, 1);
        EXPECT_EQ(shown(w, "lblPCI"), pci);   // nothing shown of the unfinished reading
        EXPECT_EQ(Form1Probe::monitor(w).signalHistory().size(), samples);
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), rows);   // no row for it, and the rows before it whole
        sim->clearLog();
        EXPECT_EQ(api::getDocument(sim->baseUrl() + api::kPlmnPath).outcome, api::Outcome::NoAnswer);
        EXPECT_TRUE(sim->requests().isEmpty());   // refused before it left
        api::allowRequests();
    }
}

TEST(Window, RendersWithChineseGlyphs) {
    Fresh f;
    Form1 &w = *f.form;
    // grab() paints the widget without its being shown. The pixmap is in device pixels, so the
    // size checked next holds at a scale factor of 1.
    const QImage whole = w.grab().toImage();
    ASSERT_EQ(whole.size(), QSize(680, 441));

    Form1Probe::lbl(w)->setText(QStringLiteral("操作已成功！"));
    // Asks the font itself for the glyph, since a placeholder box drawn for a missing one could
    // also leave enough blue pixels to pass the count.
    EXPECT_TRUE(QFontMetrics(Form1Probe::lbl(w)->font()).inFont(QChar(0x64CD)));   // 操
    const QImage label = Form1Probe::lbl(w)->grab().toImage();
    int inked = 0;
    for (int y = 0; y < label.height(); ++y)
        for (int x = 0; x < label.width(); ++x) {
            // The text colour is (0, 0, 255), which passes the limits below. A pale edge pixel
            // such as (128, 128, 255) does not, so only solid strokes count.
            const QColor c = label.pixelColor(x, y);
            if (c.red() < 100 && c.green() < 100 && c.blue() > 150) ++inked;   // blue text
        }
    EXPECT_GT(inked, 60);

    // A Chinese button caption renders as well.
    const QImage button = child<QPushButton>(w, "cmdShowHardwareBand")->grab().toImage();
    // The same idea for dark text: qGray runs from 0 for black to 255 for white, and below 90
    // counts as ink.
    int dark = 0;
    for (int y = 0; y < button.height(); ++y)
        for (int x = 0; x < button.width(); ++x)
            if (qGray(button.pixel(x, y)) < 90) ++dark;
    EXPECT_GT(dark, 60);
}
