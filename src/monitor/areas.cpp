// Building the readout panel from its tables (positions in twips).
#include "monitor/readoutpanel.h"
#include "widgets/bar.h"
#include "widgets/controls.h"
#include "widgets/look.h"
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QMouseEvent>

namespace {

// One caption and value pair of a readout grid; column 0 or 1, row from the grid's top.
template <class Area>
struct ReadoutSpec {
    // A pointer to a member of the area struct, so one table type serves both CellArea and
    // TrafficArea, and buildReadouts() can store each label it makes in the right field.
    QLabel *Area::*caption;
    const char *captionName;
    // Looked up in the context "monitor::ReadoutPanel" when the label is made. A plain literal
    // such as "PLMN" goes the same way and stays as it is when no translation exists.
    const char *captionText;
    QLabel *Area::*value;
    const char *valueName;
    // The column indexes the two-element position arrays below, so no value but 0 or 1 is valid.
    int column, row;
    // Last and defaulted, so that a row can leave it out.
    bool pressed = false;   // the value is pressed like a button (a ClickLabel)
};

// Two columns of caption and value, rows 240 twips apart.
constexpr int kRowPitch = 240;
// Each cell ends where the next begins: the first caption runs from 60 to 1440, its value from
// 1440 to 2760, the second caption from 2760 to 3840 and its value from 3840 to 5100. Change a
// left edge and a width together, or labels overlap.
constexpr int kCaptionLeft[2] = {60, 2760}, kValueLeft[2] = {1440, 3840};
constexpr int kCaptionWidth[2] = {1380, 1080}, kValueWidth[2] = {1320, 1260};

// Makes a caption and a value label for each row of the table and stores both in `area`. N is
// deduced from the array, so a row added to a table needs no count changed elsewhere.
template <class Area, size_t N>
void buildReadouts(QWidget *form, Area &area, const ReadoutSpec<Area> (&specs)[N], int gridTop) {
    for (const ReadoutSpec<Area> &s : specs) {
        // For example, row 5 of the cell grid, whose top is 2040, lies at 2040 + 5 * 240 = 3240.
        const int top = gridTop + s.row * kRowPitch, col = s.column;
        area.*s.caption = makeLabel(form, QLatin1String(s.captionName),
                                    QCoreApplication::translate("monitor::ReadoutPanel", s.captionText), kCaptionLeft[col], top,
                                    kCaptionWidth[col], kRowPitch);
        // The value label is created here rather than by makeLabel(), because its class depends on
        // the row. The area keeps it as a plain QLabel pointer, so code that needs the ClickLabel
        // must cast it back.
        QLabel *value = s.pressed ? new ClickLabel(form) : new QLabel(form);
        // Every value reads "0" until something else writes it.
        area.*s.value = makeLabel(value, QLatin1String(s.valueName), QStringLiteral("0"),
                                  kValueLeft[col], top, kValueWidth[col], kRowPitch);
    }
}

// The small charge symbol beside the battery bar: a lightning bolt, 10 x 19 pixels.
QPixmap chargePixmap() {
    QPixmap pm(10, 19);
    // A new QPixmap has undefined contents, so it is cleared before anything is painted on it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Without an outline the shape keeps to its own points, which fill the full height from 0 to
    // 19.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(224, 170, 1));
    const QPointF bolt[] = {{6.5, 0}, {1, 10.5}, {4.5, 10.5}, {3, 19}, {9, 7.5}, {5.5, 7.5}, {7.5, 0}};
    // drawPolygon() joins the last point to the first, so the list doesn't repeat its start.
    p.drawPolygon(bolt, int(std::size(bolt)));
    return pm;
}

} // namespace

namespace monitor {

// The three setup calls come first: the lookup by name below finds only widgets that already
// exist, and the click handling needs the download rate label.
ReadoutPanel::ReadoutPanel(DeviceContext &context, QWidget *window) : Panel(context, window) {
    setupSignalArea();
    setupCellArea();
    setupTrafficArea();
    // Maps each field that isn't an action to its widget by object name, searching all descendants
    // of the window. The names in the tables here must therefore match those in kFields exactly; a
    // name that matches no widget leaves a null entry.
    for (const FieldInfo &f : kFields)
        if (f.kind != FieldKind::Action)
            readoutTargets_[int(f.field)] = window->findChild<QWidget *>(QLatin1String(f.name));
    // A click on the download rate switches the rate unit (as the left button goes down), and
    // so do the keyboard and an assistive tool.
    onEvent(traffic_.lblDLRate, [this](QEvent *e) {
        // The second press of a double click arrives as a different event type, so it isn't
        // handled here.
        if (e->type() != QEvent::MouseButtonPress ||
            static_cast<QMouseEvent *>(e)->button() != Qt::LeftButton)
            return false;
        lblDLRate_Click();
        return true;
    });
    // The cast holds only because the row of lblDLRate in setupTrafficArea() sets `pressed`, which
    // makes the label a ClickLabel.
    connect(static_cast<ClickLabel *>(traffic_.lblDLRate), &ClickLabel::activated, this,
            &ReadoutPanel::lblDLRate_Click);
}

// Builds the bars, the signal icon and the captions. It also fills the battery bar of the traffic
// area, since all bars come from one list.
void ReadoutPanel::setupSignalArea() {
    SignalArea &a = signal_;
    // Ties a bar's object name to its member. A bar in the list with no match here or below is
    // still created, but no area keeps a pointer to it.
    static const std::pair<const char *, Bar *SignalArea::*> bars[] = {
        {"barRSSI", &SignalArea::barRSSI},     {"barRSRP", &SignalArea::barRSRP},
        {"barRSRQ", &SignalArea::barRSRQ},     {"barSINR", &SignalArea::barSINR},
        {"barPUSCH", &SignalArea::barPUSCH},   {"barPUCCH", &SignalArea::barPUCCH},
        {"barDLMCS", &SignalArea::barDLMCS},   {"barDLMCS2", &SignalArea::barDLMCS2},
        {"barULMCS", &SignalArea::barULMCS}};
    for (const BarInstance &instance : mainWindowBars()) {
        Bar *bar = makeBar(window(), instance);
        for (const auto &[name, member] : bars)
            if (qstrcmp(name, instance.name) == 0) a.*member = bar;
        if (qstrcmp(instance.name, "barBattery") == 0) traffic_.barBattery = bar;
    }
    // Needs an entry named "barBattery" in mainWindowBars(), as the pointer is set nowhere else
    // here.
    traffic_.barBattery->hide();

    // The signal icon: four rising bars ending on one bottom line.
    static const struct { int left, top, height; } shapes[] = {
        {60, 180, 135}, {180, 135, 180}, {300, 90, 225}, {420, 45, 270}};
    // Shape1 counts from 1 and the table from 0. In each row top plus height gives 315 (180 + 135,
    // 45 + 270), which is the common bottom line.
    for (int i = 1; i <= 4; ++i) {
        const auto &s = shapes[i - 1];
        a.Shape1[i] = place(new IconBar(window()), indexed("Shape1", i), s.left, s.top, 75, s.height);
    }

    static const struct {
        QLabel *SignalArea::*member;
        const char *name, *text;
        int left, top, width, height;
        Qt::Alignment align;
    } captions[] = {
        {&SignalArea::Label15, "Label15", "RSSI", 720, 360, 975, 240, Qt::AlignCenter},
        {&SignalArea::Label1, "Label1", "RSRP", 1800, 360, 975, 240, Qt::AlignCenter},
        {&SignalArea::Label23, "Label23", "RSRQ", 2880, 360, 975, 240, Qt::AlignCenter},
        {&SignalArea::Label3, "Label3", "SINR", 3960, 360, 975, 240, Qt::AlignCenter},
        {&SignalArea::Label27, "Label27", QT_TRANSLATE_NOOP("monitor::ReadoutPanel", "PUSCH/PUCCH TxPower"), 60, 1320, 2280, 255,
         Qt::AlignLeft | Qt::AlignVCenter},
        {&SignalArea::Label30, "Label30", "PDSCH MCS", 60, 1680, 1110, 255,
         Qt::AlignLeft | Qt::AlignVCenter},
        {&SignalArea::Label31, "Label31", "PUSCH MCS", 2520, 1680, 1170, 255,
         Qt::AlignLeft | Qt::AlignVCenter},
    };
    for (const auto &c : captions) {
        QLabel *label = makeLabel(window(), QLatin1String(c.name), tr(c.text), c.left,
                                  c.top, c.width, c.height);
        // The table gives each caption its own alignment, centred for the four level names and
        // left for the rest.
        label->setAlignment(c.align);
        a.*c.member = label;
    }
}

void ReadoutPanel::setupCellArea() {
    using S = ReadoutSpec<CellArea>;
    static const S cells[] = {
        {&CellArea::Label5, "Label5", "PLMN", &CellArea::lblPLMN, "lblPLMN", 0, 0},
        {&CellArea::Label7, "Label7", QT_TRANSLATE_NOOP("monitor::ReadoutPanel", "Band"), &CellArea::lblBand, "lblBand", 1, 0},
        {&CellArea::lARFCN, "lARFCN", "EARFCN", &CellArea::lblARFCN, "lblARFCN", 0, 1},
        {&CellArea::Label13, "Label13", QT_TRANSLATE_NOOP("monitor::ReadoutPanel", "Band Width"), &CellArea::lblBW, "lblBW", 1, 1},
        {&CellArea::Label25, "Label25", QT_TRANSLATE_NOOP("monitor::ReadoutPanel", "DL Freq"), &CellArea::lblDLFreq, "lblDLFreq", 0, 2},
        {&CellArea::Label2, "Label2", QT_TRANSLATE_NOOP("monitor::ReadoutPanel", "UL Freq"), &CellArea::lblULFreq, "lblULFreq", 1, 2},
        {&CellArea::lPCI, "lPCI", "PCI", &CellArea::lblPCI, "lblPCI", 0, 3},
        {&CellArea::Label9, "Label9", "TAC", &CellArea::lblTAC, "lblTAC", 1, 3},
        {&CellArea::Label11, "Label11", "ECellID", &CellArea::lblCI, "lblCI", 0, 4},
        {&CellArea::Label32, "Label32", QT_TRANSLATE_NOOP("monitor::ReadoutPanel", "TDD Config"), &CellArea::lblTDD, "lblTDD", 1, 4},
        {&CellArea::Label17, "Label17", QT_TRANSLATE_NOOP("monitor::ReadoutPanel", "Neighbor PCI"), &CellArea::lblNei, "lblNei", 0, 5},
        {&CellArea::Label34, "Label34", QT_TRANSLATE_NOOP("monitor::ReadoutPanel", "RRC State"), &CellArea::lblRRC, "lblRRC", 1, 5},
    };
    // Six rows from 2040 end at 2040 + 6 * 240 = 3480, leaving 60 twips before the traffic grid at
    // 3540.
    buildReadouts(window(), cell_, cells, 2040);
}

void ReadoutPanel::setupTrafficArea() {
    TrafficArea &a = traffic_;
    using S = ReadoutSpec<TrafficArea>;
    // The second column of row 2 is left empty. In the last row, lblUL is the caption of the
    // download rate and lblDL that of the upload rate, so go by the text and not the member name.
    static const S traffic[] = {
        {&TrafficArea::Label24, "Label24", QT_TRANSLATE_NOOP("monitor::ReadoutPanel", "NetType"), &TrafficArea::lblNetWorkType, "lblNetWorkType", 0, 0},
        {&TrafficArea::Label37, "Label37", QT_TRANSLATE_NOOP("monitor::ReadoutPanel", "Cur Time"), &TrafficArea::lblCurrentTime, "lblCurrentTime", 1, 0},
        {&TrafficArea::Label28, "Label28", QT_TRANSLATE_NOOP("monitor::ReadoutPanel", "Primary DNS"), &TrafficArea::lblDNS1, "lblDNS1", 0, 1},
        {&TrafficArea::Label35, "Label35", QT_TRANSLATE_NOOP("monitor::ReadoutPanel", "Total Time"), &TrafficArea::lblTotalTime, "lblTotalTime", 1, 1},
        {&TrafficArea::Label26, "Label26", QT_TRANSLATE_NOOP("monitor::ReadoutPanel", "Secondary DNS"), &TrafficArea::lblDNS2, "lblDNS2", 0, 2},
        {&TrafficArea::lblCDL, "lblCDL", QT_TRANSLATE_NOOP("monitor::ReadoutPanel", "Cur DL"), &TrafficArea::lblCurrentDL, "lblCurrentDL", 0, 3},
        {&TrafficArea::lblCUL, "lblCUL", QT_TRANSLATE_NOOP("monitor::ReadoutPanel", "Cur UL"), &TrafficArea::lblCurrentUL, "lblCurrentUL", 1, 3},
        {&TrafficArea::lblTDL, "lblTDL", QT_TRANSLATE_NOOP("monitor::ReadoutPanel", "Total DL"), &TrafficArea::lblTotalDL, "lblTotalDL", 0, 4},
        {&TrafficArea::lblTUL, "lblTUL", QT_TRANSLATE_NOOP("monitor::ReadoutPanel", "Total UL"), &TrafficArea::lblTotalUL, "lblTotalUL", 1, 4},
        {&TrafficArea::lblUL, "lblUL", QT_TRANSLATE_NOOP("monitor::ReadoutPanel", "DL Rate"), &TrafficArea::lblDLRate, "lblDLRate", 0, 5, true},
        {&TrafficArea::lblDL, "lblDL", QT_TRANSLATE_NOOP("monitor::ReadoutPanel", "UL Rate"), &TrafficArea::lblULRate, "lblULRate", 1, 5},
    };
    buildReadouts(window(), a, traffic, 3540);
    setTag(a.lblDLRate, QStringLiteral("0"));   // rate unit: bytes per second
    // Gives assistive tools the action of pressing the label, where its text alone is just the
    // rate.
    a.lblDLRate->setAccessibleName(tr("切换速率单位（字节/秒或比特/秒）"));

    // Operator and technology, beside the signal icon; the refresh moves lblType to follow
    // the operator name.
    a.lblOpeatorName = makeLabel(window(), QStringLiteral("lblOpeatorName"), tr("Unknown"),
                                 600, 30, 1200, 300);
    // The left edge of 0 is provisional; the label is moved beside the operator name below.
    a.lblType = makeLabel(window(), QStringLiteral("lblType"), kNA, 0, 30, 600, 300);
    // The font has to be set before adjustSize(), which measures the text with it.
    for (QLabel *l : {a.lblOpeatorName, a.lblType}) l->setFont(uiFont(10.5, true));
    a.lblOpeatorName->adjustSize();
    // adjustSize() changes the height too, so the height of 300 twips is put back and only the
    // fitted width is kept.
    a.lblOpeatorName->resize(a.lblOpeatorName->width(), px(300));
    // Starts 60 twips after the fitted operator name, at an unchanged height in the window.
    a.lblType->move(a.lblOpeatorName->x() + a.lblOpeatorName->width() + px(60), a.lblType->y());

    // At 15 twips to a pixel (96 dpi), 150 x 285 is 10 x 19 pixels, the size of the pixmap. Change
    // the two together.
    a.picCharge = place(new QLabel(window()), QStringLiteral("picCharge"), 4755, 45, 150, 285);
    a.picCharge->setPixmap(chargePixmap());
    a.picCharge->setTextFormat(Qt::PlainText);   // as every label of the window
    a.picCharge->hide();
}

} // namespace monitor
