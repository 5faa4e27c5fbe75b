// The signal bar: value rules, drawing results, settings, and what is painted.
#include "api/barscale.h"
#include "widgets/bar.h"
#include "widgets/look.h"
#include <QAccessible>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

const QColor kGreen(31, 169, 63), kYellowGreen(128, 170, 32), kAmber(224, 170, 1),
    kOrange(224, 109, 24), kRed(224, 48, 48), kGrey(240, 240, 240), kBlue(0, 153, 204);

const BarInstance &instance(const char *name) {
    for (const BarInstance &b : mainWindowBars())
        if (qstrcmp(b.name, name) == 0) return b;
    ADD_FAILURE() << "no instance " << name;
    return mainWindowBars().front();
}

// A host widget holding one bar of the main window (sized, not shown).
struct Hosted {
    explicit Hosted(const char *name) : host(std::make_unique<QWidget>()), bar(makeBar(host.get(), instance(name))) {}
    std::unique_ptr<QWidget> host;
    Bar *bar;
    Bar *operator->() const { return bar; }
};

// The box an auto-sized label would give the caption: the bar's caption box must match it.
QSize labelBoxOf(const Bar *bar, qreal points) {
    QLabel label(bar->parentWidget());
    label.setTextFormat(Qt::PlainText);
    label.setAlignment(Qt::AlignCenter);
    label.setFont(monoFont(points));
    label.setText(bar->captionText());
    label.adjustSize();
    return label.size();
}

TEST(BarScale, NumericValueIsAPlainDecimalWithBlanksAround) {
    struct Case { const char *text; std::optional<double> value; };
    const Case cases[] = {
        {"-100", -100.0}, {"  12.5\t", 12.5}, {"+5", 5.0}, {"0", 0.0}, {"5.", 5.0}, {".5", 0.5},
        {"-0.25", -0.25}, {"N/A", std::nullopt}, {"", std::nullopt}, {"   ", std::nullopt},
        {"abc", std::nullopt}, {"1e3", std::nullopt}, {"1,000", std::nullopt},
        {"0x10", std::nullopt}, {"--1", std::nullopt}, {"-", std::nullopt}, {".", std::nullopt},
        {"1 2", std::nullopt}, {"12dBm", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt},
        {"3,5", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(bar::numericValue(QString::fromLatin1(c.text)), c.value);
    }
}

TEST(BarScale, FillWidthNeverDividesByZeroAndStaysInside) {
    struct Case { double v; int l1, l2, frame; float expected; };
    const Case cases[] = {
        {-100, -145, -51, 975, float((-100.0 + 145) * 960 / 94)},
        {0, -145, -51, 975, 960.0f},       // above the scale: full
        {-200, -145, -51, 975, 0.0f},      // below the scale: empty
        {50, 10, 10, 975, 0.0f},           // equal ends
        {50, 100, 0, 975, 480.0f},         // reversed scale runs right to left
        {150, 100, 0, 975, 0.0f},          // ... and a negative width clamps to empty
        {50, 0, 100, 10, 0.0f},            // frame narrower than the border
        {50, 0, 100, 15, 0.0f},
        {-50, 0, 100, 0, 0.0f},            // negative inner width never yields a negative fill
        {0, -32768, 32767, 975, float(32768.0 * 960 / 65535)},
        {1e300, 0, 100, 975, 960.0f},
        {std::nan(""), 0, 100, 975, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.v << " on " << c.l1 << ".." << c.l2 << " in " << c.frame);
        EXPECT_FLOAT_EQ(bar::fillWidthTwips(c.v, c.l1, c.l2, c.frame), c.expected);
    }
}

TEST(Bar, WorkedExampleRsrp) {
    Hosted b("barRSRP");
    b->setVal(QStringLiteral("-100"));
    EXPECT_EQ(b->frameTwips(), QRect(0, 0, 975, 255));
    EXPECT_NEAR(b->fillTwips().width(), 459.57, 0.01);
    EXPECT_EQ(b->fillTwips().topLeft(), QPointF(15, 15));
    EXPECT_EQ(b->fillTwips().height(), 240);
    EXPECT_EQ(b->fillColor(), kAmber);
    EXPECT_EQ(b->Rank(), 2);
    EXPECT_EQ(b->captionText(), QStringLiteral("-100dBm"));
    EXPECT_EQ(b->captionPointSize(), 12);
    const QSize box = labelBoxOf(b.bar, 12.0);
    EXPECT_EQ(b->captionSize(), box);
    const int cw = box.width() * 15, ch = box.height() * 15;
    EXPECT_EQ(b->captionPosTwips(), QPoint((975 - cw) / 2, (255 - ch) / 2));
}

TEST(Bar, ClassByThresholdsNormalAndInverted) {
    struct Case { const char *bar, *val; QColor colour; int rank; };
    const Case cases[] = {
        {"barRSSI", "-70", kGreen, 4},      {"barRSSI", "-70.5", kYellowGreen, 3},
        {"barRSSI", "-80", kYellowGreen, 3}, {"barRSSI", "-90", kAmber, 2},
        {"barRSSI", "-100", kOrange, 1},     {"barRSSI", "-100.1", kRed, 0},
        {"barRSSI", "-120", kRed, 0},        {"barSINR", "22", kGreen, 4},
        {"barPUSCH", "21", kRed, 0},         {"barPUSCH", "20", kRed, 0},
        {"barPUSCH", "19", kOrange, 1},      {"barPUSCH", "10", kOrange, 1},
        {"barPUSCH", "5", kAmber, 2},        {"barPUSCH", "0", kYellowGreen, 3},
        {"barPUSCH", "-3", kGreen, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.bar << " " << c.val);
        Hosted b(c.bar);
        b->setVal(QString::fromLatin1(c.val));
        EXPECT_EQ(b->fillColor(), c.colour);
        EXPECT_EQ(b->Rank(), c.rank);
        EXPECT_EQ(b->Rank(), bar::rankOf(std::stod(c.val), b->R4(), b->R3(), b->R2(), b->R1(), b->vFan()));
    }
}

TEST(Bar, NoValueStateKeepsCaptionFontAndPosition) {
    for (const char *text : {"N/A", "", "abc", " 1e3 "}) {
        SCOPED_TRACE(text);
        Hosted b("barRSRP");
        b->setVal(QStringLiteral("-100"));
        const QPoint pos = b->captionPosTwips();
        b->setVal(QString::fromLatin1(text));
        EXPECT_EQ(b->fillColor(), kGrey);
        EXPECT_EQ(b->fillTwips(), QRectF(15, 15, 960, 240));
        EXPECT_EQ(b->captionText(), QStringLiteral("N/A"));
        EXPECT_EQ(b->Rank(), 6);
        EXPECT_EQ(b->captionPointSize(), 12);
        EXPECT_EQ(b->captionPosTwips(), pos);
        EXPECT_EQ(b->captionSize(), labelBoxOf(b.bar, 12.0));   // the box fits "N/A" in place
        EXPECT_EQ(b->Val(), QString::fromLatin1(text));  // stored as given
    }
    QWidget host;   // a control never given a number: the initial caption font and place
    Bar fresh(&host);
    fresh.setGeometry(0, 0, 65, 17);
    fresh.setVal(QStringLiteral("N/A"));
    EXPECT_EQ(fresh.captionPointSizeF(), 10.5);
    EXPECT_EQ(fresh.captionPosTwips(), QPoint(1080, 120));
    EXPECT_EQ(fresh.Rank(), 6);
}

TEST(Bar, ValuesOutsideTheScaleClampButKeepClassAndCaption) {
    Hosted b("barRSRP");
    b->setVal(QStringLiteral("-40"));
    EXPECT_EQ(b->fillTwips().width(), 960);
    EXPECT_EQ(b->fillColor(), kGreen);
    EXPECT_EQ(b->captionText(), QStringLiteral("-40dBm"));
    b->setVal(QStringLiteral("-150"));
    EXPECT_EQ(b->fillTwips().width(), 0);
    EXPECT_EQ(b->fillColor(), kRed);
    EXPECT_EQ(b->Rank(), 0);
    EXPECT_EQ(b->captionText(), QStringLiteral("-150dBm"));
}

TEST(Bar, BlueFillLeavesRankAndEmptyUnitShowsTheBareNumber) {
    Hosted b("barRSRP");
    b->setVal(QStringLiteral("-100"));
    ASSERT_EQ(b->Rank(), 2);
    b->setvFan(true);
    b->setvBlue(true);
    b->setVal(QStringLiteral("-60"));
    EXPECT_EQ(b->fillColor(), kBlue);
    EXPECT_EQ(b->Rank(), 2);

    Hosted mcs("barDLMCS");
    mcs->setVal(QStringLiteral("27"));
    EXPECT_EQ(mcs->captionText(), QStringLiteral("27"));
    EXPECT_EQ(mcs->fillColor(), kBlue);
    EXPECT_EQ(mcs->Rank(), 0);
    EXPECT_NEAR(mcs->fillTwips().width(), 27.0 * 600 / 28, 0.01);
}

TEST(Bar, EverySetterRedrawsEvenWithTheSameValue) {
    using Set = std::function<void(Bar &)>;
    const std::pair<const char *, Set> setters[] = {
        {"L1", [](Bar &b) { b.setL1(b.L1()); }},       {"L2", [](Bar &b) { b.setL2(b.L2()); }},
        {"Unit", [](Bar &b) { b.setUnit(b.Unit()); }}, {"Val", [](Bar &b) { b.setVal(b.Val()); }},
        {"R4", [](Bar &b) { b.setR4(b.R4()); }},       {"R3", [](Bar &b) { b.setR3(b.R3()); }},
        {"R2", [](Bar &b) { b.setR2(b.R2()); }},       {"R1", [](Bar &b) { b.setR1(b.R1()); }},
        {"vFan", [](Bar &b) { b.setvFan(b.vFan()); }}, {"vBlue", [](Bar &b) { b.setvBlue(b.vBlue()); }},
    };
    for (const auto &[name, set] : setters) {
        SCOPED_TRACE(name);
        Hosted b("barRSSI");
        b->setUnit(QStringLiteral("dBm"));
        const int before = b->drawCount();
        set(*b.bar);
        EXPECT_EQ(b->drawCount(), before + 1);
    }
    // A threshold change redraws with the new class at once; while "N/A" it stays grey.
    Hosted b("barRSSI");
    b->setVal(QStringLiteral("-72"));
    EXPECT_EQ(b->Rank(), 3);
    b->setR4(-75);
    EXPECT_EQ(b->Rank(), 4);
    b->setVal(QStringLiteral("N/A"));
    b->setR4(-200);
    EXPECT_EQ(b->Rank(), 6);
    EXPECT_EQ(b->fillColor(), kGrey);
}

TEST(Bar, NewInstanceDefaultsAndFirstSizingDraws) {
    Bar b;
    EXPECT_EQ(b.L1(), 0);
    EXPECT_EQ(b.L2(), 100);
    EXPECT_EQ(b.Val(), QStringLiteral("50"));
    EXPECT_EQ(b.Unit(), QString());
    EXPECT_EQ(b.R4() | b.R3() | b.R2() | b.R1(), 0);
    EXPECT_FALSE(b.vFan());
    EXPECT_FALSE(b.vBlue());
    EXPECT_EQ(b.Rank(), 0);
    EXPECT_EQ(b.drawCount(), 0);

    QWidget host;
    host.resize(400, 200);
    Bar *rsrp = makeBar(&host, instance("barRSRP"));
    EXPECT_EQ(rsrp->objectName(), QStringLiteral("barRSRP"));
    EXPECT_EQ(rsrp->geometry(), QRect(120, 40, 65, 17));
    EXPECT_EQ(rsrp->drawCount(), 0);  // reading settings does not draw
    host.show();
    EXPECT_GE(rsrp->drawCount(), 1);  // the first sizing does
}

// Before the device has reported anything no bar claims a level: each shows "N/A" in grey.
TEST(Bar, MainWindowBarsShowNoValueUntilAReadingArrives) {
    QWidget host;
    host.resize(400, 200);
    for (const BarInstance &instance : mainWindowBars()) {
        SCOPED_TRACE(instance.name);
        Bar *b = makeBar(&host, instance);
        b->show();
        host.show();
        EXPECT_EQ(b->Val(), QStringLiteral("N/A"));
        EXPECT_EQ(b->captionText(), QStringLiteral("N/A"));
        EXPECT_EQ(b->fillColor(), kGrey);
        EXPECT_EQ(b->Rank(), 6);
        // Its "N/A" is sized and centred as a number in that bar would be, and shows whole
        // across it (the control's initial caption place lies outside the smaller bars).
        const QRect box(b->captionPosTwips() / 15, b->captionSize());
        EXPECT_GE(box.left(), 0);
        EXPECT_LE(box.right(), b->width() - 1);
        EXPECT_LE(std::abs(box.center().y() - b->rect().center().y()), 1);
        EXPECT_EQ(b->captionPointSize(), 12);
    }
}

TEST(Bar, MainWindowInstancesLoadTheirSettings) {
    ASSERT_EQ(mainWindowBars().size(), 10u);
    Hosted pusch("barPUSCH");
    EXPECT_EQ(pusch->geometry(), QRect(160, 88, 81, 17));
    EXPECT_EQ(pusch->L1(), -50);
    EXPECT_EQ(pusch->L2(), 23);
    EXPECT_EQ(pusch->R4(), 20);
    EXPECT_EQ(pusch->R1(), 0);
    EXPECT_TRUE(pusch->vFan());
    EXPECT_FALSE(pusch->vBlue());
    EXPECT_EQ(pusch->Unit(), QStringLiteral("dBm"));
    Hosted ul("barULMCS");
    EXPECT_EQ(ul->Unit(), QString());  // an empty unit is not replaced by the read default
    EXPECT_EQ(ul->Val(), QStringLiteral("N/A"));
    EXPECT_TRUE(ul->vBlue());
}

TEST(Bar, ReadPropertiesMatchesKeysWithoutCaseAndDefaultsTheRest) {
    Bar b;
    b.setvBlue(true);
    b.readProperties({{QStringLiteral("UNIT"), QStringLiteral("dB")},
                      {QStringLiteral("l1"), -32},
                      {QStringLiteral("V4"), QStringLiteral("-6")},
                      {QStringLiteral("fAn"), true},
                      {QStringLiteral("rank"), 3}});
    EXPECT_EQ(b.Unit(), QStringLiteral("dB"));
    EXPECT_EQ(b.L1(), -32);
    EXPECT_EQ(b.R4(), -6);
    EXPECT_TRUE(b.vFan());
    EXPECT_EQ(b.L2(), 100);
    EXPECT_EQ(b.Val(), QStringLiteral("0"));
    EXPECT_EQ(b.R3() | b.R2() | b.R1(), 0);
    EXPECT_FALSE(b.vBlue());
    EXPECT_EQ(b.Rank(), 0);  // never read
    EXPECT_EQ(b.drawCount(), 1);  // only the setter drew

    Bar empty;
    empty.readProperties({});
    EXPECT_EQ(empty.Unit(), QStringLiteral("dBm"));
    EXPECT_EQ(empty.Val(), QStringLiteral("0"));
    EXPECT_EQ(empty.L2(), 100);
}

TEST(Bar, WritePropertiesInOrderLeavingOutDefaults) {
    using List = QList<QPair<QString, QVariant>>;
    Hosted b("barRSRP");
    b->setVal(QStringLiteral("-100"));
    EXPECT_EQ(b->writeProperties(),
              (List{{"L2", -51}, {"L1", -145}, {"Val", "-100"}, {"Unit", "dBm"}, {"v4", -85},
                    {"v3", -95}, {"v2", -105}, {"v1", -115}, {"Rank", 2}}));
    Hosted mcs("barDLMCS");
    mcs->setVal(QStringLiteral("27"));
    EXPECT_EQ(mcs->writeProperties(),
              (List{{"L2", 28}, {"Val", "27"}, {"Fan", true}, {"Blue", true}}));
    Bar plain;
    plain.readProperties({{QStringLiteral("unit"), QString()}, {QStringLiteral("val"), QString()}});
    EXPECT_EQ(plain.writeProperties(), List{});
}

TEST(Bar, DegenerateScalesAndTinySizesStaySane) {
    struct Case { int wPx, hPx; short l1, l2; const char *val; };
    const Case cases[] = {
        {65, 17, 10, 10, "10"},       {65, 17, 100, 0, "50"},     {65, 17, -32768, 32767, "0"},
        {0, 0, 0, 100, "50"},         {1, 1, 0, 100, "50"},       {0, 17, 0, 100, "-50"},
        {65, 0, 0, 100, "N/A"},       {65, 1, 0, 100, "99999999999999999999999"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.wPx << "x" << c.hPx << " " << c.l1 << ".." << c.l2 << " " << c.val);
        QWidget host;
        Bar *b = new Bar(&host);
        b->resize(c.wPx, c.hPx);
        b->setL1(c.l1);
        b->setL2(c.l2);
        b->setVal(QString::fromLatin1(c.val));
        const QRectF fill = b->fillTwips();
        EXPECT_TRUE(std::isfinite(fill.width()) && std::isfinite(fill.height()));
        EXPECT_GE(fill.width(), 0);
        EXPECT_GE(fill.height(), 0);
        EXPECT_LE(fill.width(), std::max(0, c.wPx * 15 - 15));
        EXPECT_GE(b->captionPointSize(), 1);
        b->grab();  // painting a degenerate bar must not fail either
    }
}

TEST(Bar, PaintsFrameBorderAndFill) {
    QWidget host;
    host.resize(400, 100);
    Bar *b = new Bar(&host);
    b->setGeometry(0, 0, 300, 20);
    host.show();
    b->setUnit(QString());
    b->setVal(QStringLiteral("50"));  // L1 0, L2 100, no thresholds: green, half of 299 px
    ASSERT_EQ(b->fillColor(), kGreen);
    EXPECT_NEAR(b->fillTwips().width(), 4485.0 / 2, 0.01);
    const QImage img = b->grab().toImage();
    ASSERT_EQ(img.size(), QSize(300, 20));
    EXPECT_EQ(img.pixelColor(10, 10), kGreen);                             // inside the fill
    EXPECT_EQ(img.pixelColor(250, 10), b->palette().color(QPalette::Button)); // frame face
    EXPECT_EQ(img.pixelColor(0, 10), QColor(40, 40, 40));                  // border
    EXPECT_EQ(img.pixelColor(150, 0), QColor(40, 40, 40));
    b->setVal(QStringLiteral("N/A"));
    EXPECT_EQ(b->grab().toImage().pixelColor(250, 10), kGrey);
}

// A drawing that leaves the bar as it is shown does not repaint it; any change does.
TEST(Bar, RepaintsOnlyWhatChanged) {
    struct Paints : QObject {
        int count = 0;
        bool eventFilter(QObject *, QEvent *e) override {
            count += e->type() == QEvent::Paint;
            return false;
        }
    } paints;
    Hosted b("barRSRP");
    b.host->resize(200, 100);
    b.host->show();
    b->setVal(QStringLiteral("-100"));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    b->installEventFilter(&paints);
    const auto paintsAfter = [&](const std::function<void()> &change) {
        paints.count = 0;
        const int draws = b->drawCount();
        change();
        EXPECT_EQ(b->drawCount(), draws + 1);   // every setter draws
        QCoreApplication::processEvents();
        return paints.count;
    };
    EXPECT_EQ(paintsAfter([&] { b->setVal(QStringLiteral("-100")); }), 0);
    EXPECT_EQ(paintsAfter([&] { b->setR1(b->R1()); }), 0);
    EXPECT_EQ(paintsAfter([&] { b->setVal(QStringLiteral("-101")); }), 1);    // caption and fill
    EXPECT_EQ(paintsAfter([&] { b->setVal(QStringLiteral("-101.0")); }), 1);  // caption only
    EXPECT_EQ(paintsAfter([&] { b->setR4(-120); }), 1);                        // colour only
    EXPECT_EQ(paintsAfter([&] { b->setVal(QStringLiteral("N/A")); }), 1);
    EXPECT_EQ(paintsAfter([&] { b->setVal(QStringLiteral("x")); }), 0);       // still no value
}

// Whatever the caption says, its box is the one an auto-sized label would take.
TEST(Bar, CaptionBoxIsALabelsBox) {
    const char *const units[] = {"dBm", "", "%", "dB\nline", "单位", "  "};
    for (const char *unit : units)
        for (const char *val : {"-64.5", "27", "-150", "0.000001", "N/A"}) {
            SCOPED_TRACE(testing::Message() << val << unit);
            Hosted b("barPUSCH");
            b->setUnit(QString::fromUtf8(unit));
            b->setVal(QString::fromLatin1(val));
            EXPECT_EQ(b->captionSize(), labelBoxOf(b.bar, b->captionPointSizeF()));
        }
    Hosted b("barRSRP");
    b->setVal(QString(300, QLatin1Char('9')));   // cut to what a label shows
    EXPECT_EQ(b->captionSize(), labelBoxOf(b.bar, 12.0));
}

// The caption is painted by the bar: dark text inside its box and nowhere else.
TEST(Bar, PaintsItsCaptionInsideItsBox) {
    Hosted b("barRSRP");
    b.host->resize(200, 100);
    b->setVal(QStringLiteral("-100"));
    const QImage img = b->grab().toImage();
    const QRect box(QPoint(qRound(b->captionPosTwips().x() / 15.0), qRound(b->captionPosTwips().y() / 15.0)),
                    b->captionSize());
    int inside = 0, outside = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 60 && x > 0 && y > 0 && x < img.width() - 1 && y < img.height() - 1)
                ++(box.contains(x, y) ? inside : outside);
    EXPECT_GT(inside, 20);     // the text's dark pixels
    EXPECT_EQ(outside, 0);     // nothing dark outside the box but the border
}

// Assistive tools read what a bar measures with its caption, and the tooltip's explanation:
// what the measure is and the classes as the bar's thresholds draw them (here in the source
// language; the window's tests read them in English).
TEST(Bar, NamesItsMeasureAndExplainsItsClasses) {
    struct Case { const char *bar, *val, *name, *explanation; };
    const Case cases[] = {
        {"barRSRP", "-94", "RSRP -94dBm",
         "RSRP，参考信号接收功率\n"
         "≥ -85 dBm 好，≥ -95 dBm 较好，≥ -105 dBm 一般，≥ -115 dBm 较差，< -115 dBm 很差"},
        {"barRSRQ", "N/A", "RSRQ N/A",
         "RSRQ，参考信号接收质量\n≥ -6 dB 好，≥ -10 dB 较好，≥ -15 dB 一般，≥ -20 dB 较差，< -20 dB 很差"},
        {"barPUSCH", "7", "PUSCH 7dBm",   // high transmit power is bad: the classes run the other way
         "PUSCH，上行共享信道的发射功率，越低越省力\n"
         "≥ 20 dBm 很差，≥ 10 dBm 较差，≥ 5 dBm 一般，≥ 0 dBm 较好，< 0 dBm 好"},
        {"barDLMCS2", "26", "PDSCH MCS 2 26", "PDSCH MCS 2，下行第二码字的调制编码方式，越高速率越高\n刻度 0 至 28"},
        {"barBattery", "80", "电量 80%",
         "电量，电池的剩余电量\n≥ 80 % 好，≥ 60 % 较好，≥ 40 % 一般，≥ 20 % 较差，< 20 % 很差"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bar);
        Hosted b(c.bar);
        b->setVal(QString::fromLatin1(c.val));
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(b.bar);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(c.name));
        EXPECT_EQ(a->text(QAccessible::Description), QString::fromUtf8(c.explanation));
        EXPECT_EQ(b->toolTip(), QString::fromUtf8(c.explanation));
        EXPECT_FALSE(Qt::mightBeRichText(b->toolTip()));   // "<" is shown, not taken as markup
    }
    // The 3G titles and thresholds (the display mode sets them): the explanation follows.
    Hosted b("barRSRP");
    b->setMeasure(QStringLiteral("RSCP"));
    b->setR4(-60);
    b->setR3(-80);
    b->setR2(-100);
    b->setR1(-120);
    b->setVal(QStringLiteral("-77"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(b.bar)->text(QAccessible::Name), QStringLiteral("RSCP -77dBm"));
    EXPECT_EQ(b->toolTip(), QString::fromUtf8("RSCP，3G 接收信号码功率\n≥ -60 dBm 好，≥ -80 dBm 较好，≥ -100 dBm 一般，"
                                              "≥ -120 dBm 较差，< -120 dBm 很差"));
}

// On a dark palette the face stays light, so that the black caption keeps its contrast; on
// the light palette it is the palette's button face as before.
TEST(Bar, FaceStaysLightOnADarkPalette) {
    QWidget host;
    host.resize(400, 100);
    Bar *b = new Bar(&host);
    b->setGeometry(0, 0, 300, 20);
    b->setUnit(QString());
    b->setVal(QStringLiteral("10"));
    QPalette dark(QColor(53, 53, 53), QColor(42, 42, 42));   // button, window
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::ButtonText, Qt::white);
    host.setPalette(dark);
    EXPECT_EQ(b->grab().toImage().pixelColor(250, 10), QColor(240, 240, 240));
    host.setPalette(QPalette(QColor(225, 225, 225)));
    EXPECT_EQ(b->grab().toImage().pixelColor(250, 10), QColor(225, 225, 225));
}

} // namespace
