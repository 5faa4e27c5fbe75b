// The readout panel: its areas built from tables (positions in twips), the readouts applied to
// them, and the radio display modes (clearing the radio readouts, titles and thresholds
// between LTE, 3G and 2G).
#include "monitor/readoutpanel.h"
#include "api/barscale.h"
#include "api/text.h"
#include "widgets/bar.h"
#include "widgets/clicklabel.h"
#include "widgets/iconbar.h"
#include "widgets/look.h"
#include <QCoreApplication>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <optional>

namespace {

// One caption and value pair of a readout grid; column 0 or 1, row from the grid's top.
template <class Area>
struct ReadoutSpec {
    // Pointers to members let one table row name the caption and value slots of whichever area
    // struct the grid belongs to; buildReadouts fills those slots.
    QLabel *Area::*caption;
    const char *captionName;
    const char *captionText;
    QLabel *Area::*value;
    const char *valueName;
    int column, row;
    // Last and defaulted, so that rows for ordinary values can leave it out.
    bool pressed = false;   // the value is pressed like a button (a ClickLabel)
};

// Two columns of caption and value, rows 240 twips apart.
constexpr int kRowPitch = 240;
// The columns join without gaps: the first caption ends at 60 + 1380 = 1440, where its value
// starts, and that value ends at 1440 + 1320 = 2760, where the second caption starts.
constexpr int kCaptionLeft[2] = {60, 2760}, kValueLeft[2] = {1440, 3840};
constexpr int kCaptionWidth[2] = {1380, 1080}, kValueWidth[2] = {1320, 1260};

// Taking the table as an array reference lets the compiler supply its length, so adding a row
// needs no other change here. A row's top is gridTop plus 240 per row: row 5 of a grid at 2040
// lies at 3240.
template <class Area, size_t N>
void buildReadouts(QWidget *form, Area &area, const ReadoutSpec<Area> (&specs)[N], int gridTop) {
    for (const ReadoutSpec<Area> &s : specs) {
        const int top = gridTop + s.row * kRowPitch, col = s.column;
        // A free function has no tr(), so the context is spelled out; it must stay equal to the
        // one in the QT_TRANSLATE_NOOP marks of the tables, or the captions lose their
        // translations.
        area.*s.caption = makeLabel(form, QLatin1String(s.captionName),
                                    QCoreApplication::translate("monitor::ReadoutPanel", s.captionText), kCaptionLeft[col], top,
                                    kCaptionWidth[col], kRowPitch);
        // The object's real class matters later: the constructor casts the download rate label to
        // ClickLabel without a check.
        QLabel *value = s.pressed ? new ClickLabel(form) : new QLabel(form);
        area.*s.value = makeLabel(value, QLatin1String(s.valueName), QStringLiteral("0"),
                                  kValueLeft[col], top, kValueWidth[col], kRowPitch);
    }
}

// The small charge symbol beside the battery bar: a lightning bolt, 10 x 19 pixels.
QPixmap chargePixmap() {
    QPixmap pm(10, 19);
    // A new pixmap has undefined contents, so it is cleared before anything is drawn.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(224, 170, 1));
    const QPointF bolt[] = {{6.5, 0}, {1, 10.5}, {4.5, 10.5}, {3, 19}, {9, 7.5}, {5.5, 7.5}, {7.5, 0}};
    p.drawPolygon(bolt, int(std::size(bolt)));
    return pm;
}



// Bar limits from the best level down to the worst, in the order setThresholds passes them on.
struct Thresholds {
    short r4, r3, r2, r1;
};

// One technology's display mode; an empty title or threshold set is left as it was.
struct DisplayMode {
    short type;
    const char *rsrpTitle, *rsrqTitle, *pciTitle, *tacTitle, *cellIdTitle;
    std::optional<Thresholds> rssi, rsrp, rsrq;
};

// There is no row for technology 0, so going to "no service" clears the readouts and keeps the
// last titles and limits. The 2G row likewise keeps the titles and limits of the two bars it has
// no values for.
const DisplayMode kModes[] = {
    {4, "RSRP", "RSRQ", "PCI", "TAC", "ECellID",
     Thresholds{-75, -85, -95, -105}, Thresholds{-85, -95, -105, -115}, Thresholds{-6, -10, -15, -20}},
    {3, "RSCP", "EC/IO", "SC", "LAC", "CellID",
     Thresholds{-70, -80, -90, -100}, Thresholds{-60, -80, -100, -120}, Thresholds{-5, -10, -15, -20}},
    {2, nullptr, nullptr, nullptr, "LAC", "CellID",
     Thresholds{-70, -80, -90, -100}, std::nullopt, std::nullopt},
};

void setTitle(QLabel *label, const char *title) {
    // A null title means the caption keeps its present text.
    if (title) label->setText(QString::fromUtf8(title));
}

// R4 first, R1 last; each set redraws the bar.
void setThresholds(Bar *bar, const std::optional<Thresholds> &t) {
    if (!t) return;
    bar->setR4(t->r4);
    bar->setR3(t->r3);
    bar->setR2(t->r2);
    bar->setR1(t->r1);
}

} // namespace

namespace monitor {

// Builds the three areas, then maps each readout field to its widget. The setup calls must come
// first because the table copies the widget pointers they store; a field mapped earlier would hold
// a pointer not yet set. A readout that should appear in a new widget needs a row in this table as
// well as a widget.
ReadoutPanel::ReadoutPanel(DeviceContext &context, QWidget *window) : Panel(context, window) {
    setupSignalArea();
    setupCellArea();
    setupTrafficArea();
    // Where each readout goes.
    const std::pair<Field, QWidget *> targets[] = {
        {Field::lblTotalUL, traffic_.totalUpload},       {Field::lblTotalDL, traffic_.totalDownload},
        {Field::lblCurrentUL, traffic_.currentUpload},   {Field::lblCurrentDL, traffic_.currentDownload},
        {Field::lblDLRate, traffic_.downloadRate},       {Field::lblULRate, traffic_.uploadRate},
        {Field::lblTotalTime, traffic_.totalTime},       {Field::lblCurrentTime, traffic_.currentTime},
        {Field::lblARFCN, cell_.channel},                {Field::lblDLFreq, cell_.dlFrequency},
        {Field::lblULFreq, cell_.ulFrequency},           {Field::lblBW, cell_.bandwidth},
        {Field::lblPLMN, cell_.plmn},                    {Field::lblCI, cell_.cellId},
        {Field::lblTAC, cell_.areaCode},                 {Field::lblTDD, cell_.tdd},
        {Field::lblRRC, cell_.rrc},                      {Field::lblPCI, cell_.pci},
        {Field::lblBand, cell_.band},                    {Field::lblNei, cell_.neighbours},
        {Field::barRSSI, signal_.rssi},                  {Field::barRSRP, signal_.rsrp},
        {Field::barRSRQ, signal_.rsrq},                  {Field::barSINR, signal_.sinr},
        {Field::barPUSCH, signal_.pusch},                {Field::barPUCCH, signal_.pucch},
        {Field::barDLMCS, signal_.dlMcs},                {Field::barDLMCS2, signal_.dlMcs2},
        {Field::barULMCS, signal_.ulMcs},
    };
    // Indexed by the field's enum value, which SetNA, applyReadouts and setStale rely on.
    for (const auto &[field, target] : targets) readoutTargets_[int(field)] = target;
    // A click on the download rate switches the rate unit (as the left button goes down), and
    // so do the keyboard and an assistive tool.
    onEvent(traffic_.downloadRate, [this](QEvent *e) {
        // Other events and other mouse buttons return false and are left to the label.
        if (e->type() != QEvent::MouseButtonPress ||
            static_cast<QMouseEvent *>(e)->button() != Qt::LeftButton)
            return false;
        switchRateUnit();
        return true;
    });
    // The cast holds because the lblDLRate row in setupTrafficArea has pressed set, which makes
    // buildReadouts create a ClickLabel.
    connect(static_cast<ClickLabel *>(traffic_.downloadRate), &ClickLabel::activated, this,
            &ReadoutPanel::switchRateUnit);
}

// Creates the bars, the signal icon and the captions above the bars. Bars come from a shared list
// and are matched to their members by name, so a name changed in one place alone leaves that
// member without its bar.
void ReadoutPanel::setupSignalArea() {
    SignalArea &a = signal_;
    static const std::pair<const char *, Bar *SignalArea::*> bars[] = {
        {"barRSSI", &SignalArea::rssi},     {"barRSRP", &SignalArea::rsrp},
        {"barRSRQ", &SignalArea::rsrq},     {"barSINR", &SignalArea::sinr},
        {"barPUSCH", &SignalArea::pusch},   {"barPUCCH", &SignalArea::pucch},
        {"barDLMCS", &SignalArea::dlMcs},   {"barDLMCS2", &SignalArea::dlMcs2},
        {"barULMCS", &SignalArea::ulMcs}};
    for (const BarInstance &instance : mainWindowBars()) {
        Bar *bar = makeBar(window(), instance);
        for (const auto &[name, member] : bars)
            if (qstrcmp(name, instance.name) == 0) a.*member = bar;
        // The battery bar comes from the same list but belongs to the traffic area, whose status
        // readouts use it.
        if (qstrcmp(instance.name, "barBattery") == 0) traffic_.battery = bar;
    }
    // Hidden until applyStatus gets a reading that reports a battery.
    traffic_.battery->hide();

    // The signal icon: four rising bars ending on one bottom line.
    static const struct { int left, top, height; } shapes[] = {
        {60, 180, 135}, {180, 135, 180}, {300, 90, 225}, {420, 45, 270}};
    // Icon bars are numbered from 1, as in their object names, while the shapes table starts at 0.
    // Each top plus height gives 315, for example 180 + 135 and 45 + 270, which puts the bars on
    // one line.
    for (int i = 1; i <= 4; ++i) {
        const auto &s = shapes[i - 1];
        a.icon[i] = place(new IconBar(window()), indexed("Shape1", i), s.left, s.top, 75, s.height);
    }

    static const struct {
        QLabel *SignalArea::*member;
        const char *name, *text;
        int left, top, width, height;
        Qt::Alignment align;
    } captions[] = {
        {&SignalArea::rssiCaption, "Label15", "RSSI", 720, 360, 975, 240, Qt::AlignCenter},
        {&SignalArea::rsrpCaption, "Label1", "RSRP", 1800, 360, 975, 240, Qt::AlignCenter},
        {&SignalArea::rsrqCaption, "Label23", "RSRQ", 2880, 360, 975, 240, Qt::AlignCenter},
        {&SignalArea::sinrCaption, "Label3", "SINR", 3960, 360, 975, 240, Qt::AlignCenter},
        {&SignalArea::txPowerCaption, "Label27", QT_TRANSLATE_NOOP("monitor::ReadoutPanel", "PUSCH/PUCCH TxPower"), 60, 1320, 2280, 255,
         Qt::AlignLeft | Qt::AlignVCenter},
        {&SignalArea::dlMcsCaption, "Label30", "PDSCH MCS", 60, 1680, 1110, 255,
         Qt::AlignLeft | Qt::AlignVCenter},
        {&SignalArea::ulMcsCaption, "Label31", "PUSCH MCS", 2520, 1680, 1170, 255,
         Qt::AlignLeft | Qt::AlignVCenter},
    };
    for (const auto &c : captions) {
        // Texts without a translation, such as "RSSI", come back from tr() unchanged, so one call
        // serves the whole table.
        QLabel *label = makeLabel(window(), QLatin1String(c.name), tr(c.text), c.left,
                                  c.top, c.width, c.height);
        label->setAlignment(c.align);
        a.*c.member = label;
    }
}

void ReadoutPanel::setupCellArea() {
    using S = ReadoutSpec<CellArea>;
    // The captions are kept as members beside the values because ToType renames some of them when
    // the technology changes.
    static const S cells[] = {
        {&CellArea::plmnCaption, "Label5", "PLMN", &CellArea::plmn, "lblPLMN", 0, 0},
        {&CellArea::bandCaption, "Label7", QT_TRANSLATE_NOOP("monitor::ReadoutPanel", "Band"), &CellArea::band, "lblBand", 1, 0},
        {&CellArea::channelCaption, "lARFCN", "EARFCN", &CellArea::channel, "lblARFCN", 0, 1},
        {&CellArea::bandwidthCaption, "Label13", QT_TRANSLATE_NOOP("monitor::ReadoutPanel", "Band Width"), &CellArea::bandwidth, "lblBW", 1, 1},
        {&CellArea::dlFrequencyCaption, "Label25", QT_TRANSLATE_NOOP("monitor::ReadoutPanel", "DL Freq"), &CellArea::dlFrequency, "lblDLFreq", 0, 2},
        {&CellArea::ulFrequencyCaption, "Label2", QT_TRANSLATE_NOOP("monitor::ReadoutPanel", "UL Freq"), &CellArea::ulFrequency, "lblULFreq", 1, 2},
        {&CellArea::pciCaption, "lPCI", "PCI", &CellArea::pci, "lblPCI", 0, 3},
        {&CellArea::areaCodeCaption, "Label9", "TAC", &CellArea::areaCode, "lblTAC", 1, 3},
        {&CellArea::cellIdCaption, "Label11", "ECellID", &CellArea::cellId, "lblCI", 0, 4},
        {&CellArea::tddCaption, "Label32", QT_TRANSLATE_NOOP("monitor::ReadoutPanel", "TDD Config"), &CellArea::tdd, "lblTDD", 1, 4},
        {&CellArea::neighboursCaption, "Label17", QT_TRANSLATE_NOOP("monitor::ReadoutPanel", "Neighbor PCI"), &CellArea::neighbours, "lblNei", 0, 5},
        {&CellArea::rrcCaption, "Label34", QT_TRANSLATE_NOOP("monitor::ReadoutPanel", "RRC State"), &CellArea::rrc, "lblRRC", 1, 5},
    };
    // Six rows of 240 end at 2040 + 1440 = 3480, which leaves 60 twips before the traffic grid at
    // 3540. A seventh row would run into it.
    buildReadouts(window(), cell_, cells, 2040);
}

// Builds the traffic grid, then the operator name, the technology label and the charge symbol in
// the top row. Network type and DNS are not in the constructor's field table; applyStatus writes
// them directly.
void ReadoutPanel::setupTrafficArea() {
    TrafficArea &a = traffic_;
    using S = ReadoutSpec<TrafficArea>;
    static const S traffic[] = {
        {&TrafficArea::networkTypeCaption, "Label24", QT_TRANSLATE_NOOP("monitor::ReadoutPanel", "NetType"), &TrafficArea::networkType, "lblNetWorkType", 0, 0},
        {&TrafficArea::currentTimeCaption, "Label37", QT_TRANSLATE_NOOP("monitor::ReadoutPanel", "Cur Time"), &TrafficArea::currentTime, "lblCurrentTime", 1, 0},
        {&TrafficArea::dns1Caption, "Label28", QT_TRANSLATE_NOOP("monitor::ReadoutPanel", "Primary DNS"), &TrafficArea::dns1, "lblDNS1", 0, 1},
        {&TrafficArea::totalTimeCaption, "Label35", QT_TRANSLATE_NOOP("monitor::ReadoutPanel", "Total Time"), &TrafficArea::totalTime, "lblTotalTime", 1, 1},
        {&TrafficArea::dns2Caption, "Label26", QT_TRANSLATE_NOOP("monitor::ReadoutPanel", "Secondary DNS"), &TrafficArea::dns2, "lblDNS2", 0, 2},
        {&TrafficArea::currentDownloadCaption, "lblCDL", QT_TRANSLATE_NOOP("monitor::ReadoutPanel", "Cur DL"), &TrafficArea::currentDownload, "lblCurrentDL", 0, 3},
        {&TrafficArea::currentUploadCaption, "lblCUL", QT_TRANSLATE_NOOP("monitor::ReadoutPanel", "Cur UL"), &TrafficArea::currentUpload, "lblCurrentUL", 1, 3},
        {&TrafficArea::totalDownloadCaption, "lblTDL", QT_TRANSLATE_NOOP("monitor::ReadoutPanel", "Total DL"), &TrafficArea::totalDownload, "lblTotalDL", 0, 4},
        {&TrafficArea::totalUploadCaption, "lblTUL", QT_TRANSLATE_NOOP("monitor::ReadoutPanel", "Total UL"), &TrafficArea::totalUpload, "lblTotalUL", 1, 4},
        {&TrafficArea::downloadRateCaption, "lblUL", QT_TRANSLATE_NOOP("monitor::ReadoutPanel", "DL Rate"), &TrafficArea::downloadRate, "lblDLRate", 0, 5, true},
        {&TrafficArea::uploadRateCaption, "lblDL", QT_TRANSLATE_NOOP("monitor::ReadoutPanel", "UL Rate"), &TrafficArea::uploadRate, "lblULRate", 1, 5},
    };
    buildReadouts(window(), a, traffic, 3540);
    // The unit is kept in the label itself; rateUnit and switchRateUnit read it from this tag.
    setTag(a.downloadRate, QStringLiteral("0"));   // rate unit: bytes per second
    a.downloadRate->setAccessibleName(tr("切换速率单位（字节/秒或比特/秒）"));

    // Operator and technology, beside the signal icon; the refresh moves lblType to follow
    // the operator name.
    a.operatorName = makeLabel(window(), QStringLiteral("lblOpeatorName"), tr("Unknown"),
                                 600, 30, 1200, 300);
    // The left position of 0 is provisional; the label is moved beside the operator name below.
    a.technology = makeLabel(window(), QStringLiteral("lblType"), kNA, 0, 30, 600, 300);
    for (QLabel *l : {a.operatorName, a.technology}) l->setFont(uiFont(10.5, true));
    // Needs the font set just before, since the width follows from it. adjustSize also changes the
    // height, so the next line puts back 300 twips.
    a.operatorName->adjustSize();
    a.operatorName->resize(a.operatorName->width(), px(300));
    a.technology->move(a.operatorName->x() + a.operatorName->width() + px(60), a.technology->y());

    a.charging = place(new QLabel(window()), QStringLiteral("picCharge"), 4755, 45, 150, 285);
    a.charging->setPixmap(chargePixmap());
    a.charging->setTextFormat(Qt::PlainText);   // as every label of the window
    a.charging->hide();
}


// Which readouts are cleared is decided by the flag in kFields, so readouts without it keep their
// text. The cast follows the field's kind, which therefore has to agree with the widget mapped in
// the constructor.
void ReadoutPanel::SetNA() {
    for (const FieldInfo &f : kFields) {
        if (!f.clearedBySetNA) continue;
        QWidget *target = readoutTargets_[int(f.field)];
        if (f.kind == FieldKind::Bar) static_cast<Bar *>(target)->setVal(kNA);
        if (f.kind == FieldKind::Label) static_cast<QLabel *>(target)->setText(kNA);
    }
}

// Switches the panel to a technology's titles and limits. Clearing comes first, so that the
// redraws caused by the new limits show "N/A" and not a value of the old technology coloured by
// the new scale. An unknown code still clears.
void ReadoutPanel::ToType(short technology) {
    SetNA();
    for (const DisplayMode &m : kModes) {
        if (m.type != technology) continue;
        setTitle(signal_.rsrpCaption, m.rsrpTitle);
        setTitle(signal_.rsrqCaption, m.rsrqTitle);
        setTitle(cell_.pciCaption, m.pciTitle);
        setTitle(cell_.areaCodeCaption, m.tacTitle);
        setTitle(cell_.cellIdCaption, m.cellIdTitle);
        setThresholds(signal_.rssi, m.rssi);
        setThresholds(signal_.rsrp, m.rsrp);
        setThresholds(signal_.rsrq, m.rsrq);
    }
}

// Applies the readouts strictly in list order. An Action entry clears the panel, so it has to
// stand before the values that should remain; one placed after them would wipe them.
void ReadoutPanel::applyReadouts(const Readouts &readouts) {
    for (const Readout &r : readouts) {
        const FieldInfo &field = fieldInfo(r.field);
        QWidget *target = readoutTargets_[int(r.field)];
        switch (field.kind) {
        case FieldKind::Action: SetNA(); break;
        case FieldKind::Label: showText(static_cast<QLabel *>(target), r.text); break;
        case FieldKind::Bar: static_cast<Bar *>(target)->setVal(r.text); break;
        }
    }
}

// Records the technology and shows its name but does not switch the display mode; followTechnology
// has to be called afterwards. An answer that names no technology changes nothing.
void ReadoutPanel::applyTechnology(const OperatorReading &op) {
    if (!op.technology) return;
    showText(traffic_.technology, TechnologyName(*op.technology));
    currentType_ = *op.technology;
}

// Switches when the technology has changed since the last call, so a steady connection is not
// cleared at each tick: going from 4 to 3 calls ToType, a further 3 does not. Call it before
// applying new values, which a later switch would clear.
void ReadoutPanel::followTechnology() {
    if (currentType_ != shownType_) ToType(currentType_);
    shownType_ = currentType_;
}

// Shows battery, DNS and network type, and may change the technology.
void ReadoutPanel::applyStatus(const StatusReading &s) {
    TrafficArea &t = traffic_;
    if (s.batteryReported) {
        t.battery->setVisible(true);
        t.battery->setVal(s.batteryText);
        t.charging->setVisible(s.charging);
    } else {
        t.charging->setVisible(true);
    }
    // The last level the device gave is kept when this answer has none; drawSignalIcon uses it.
    if (s.signalIconLevel) deviceIconLevel_ = *s.signalIconLevel;
    showText(t.dns1, s.dns1);
    showText(t.dns2, s.dns2);
    showText(t.networkType, s.networkTypeName);
    // Must come before followTechnology, so that the loss of service clears the radio readouts in
    // this same call.
    if (s.noService) currentType_ = 0;
    followTechnology();
    // Comes after the plain name has been shown and replaces it.
    if (s.fourGPlus) t.networkType->setText(QStringLiteral("4G+"));
}

// Pairs each level's displayed text with its class and lets SignalIconLevelFor choose how many
// bars to fill, with the device's own level as a further input. The texts, signal.level and
// levelBars must all use the same series order.
void ReadoutPanel::drawSignalIcon(const SignalReading &signal) {
    const std::array<QString, 4> texts = DisplayOf(signal).levels();
    std::array<BarState, 4> bars;
    for (int i = 0; i < kSeriesCount; ++i) {
        const std::optional<double> v = signal.level(i);
        // A level with no value gets kNoClass rather than being rated as a number.
        bars[size_t(i)] = {texts[size_t(i)], short(v ? levelClass(i, *v) : kNoClass)};
    }
    const int level = SignalIconLevelFor(bars, deviceIconLevel_);
    // Each bar is set either way, so a drop from 4 to 2 empties bars 3 and 4.
    for (int i = 1; i <= 4; ++i) signal_.icon[i]->setFilled(i <= level);
    shownIconLevel_ = level;
}

// The limits are read from the live bar, so the result follows the mode last set by ToType. Rating
// a 3G value while the panel still shows LTE would use the LTE limits.
qint8 ReadoutPanel::levelClass(int series, double value) const {
    const Bar *b = levelBars()[size_t(series)];
    return qint8(bar::rankOf(value, b->R4(), b->R3(), b->R2(), b->R1(), b->vFan()));
}

// The operator name as wide as its text (the row keeps its height); lblType follows it.
void ReadoutPanel::showOperatorName(const QString &name) {
    QLabel *label = traffic_.operatorName;
    showText(label, name);
    // Saved beforehand because adjustSize fits the height to the text as well.
    const int nameHeight = label->height();
    label->adjustSize();
    label->resize(label->width(), nameHeight);
    // The gap is added in twips and the sum converted to pixels once.
    const double rightEdge = twips(label->x() + label->width());
    traffic_.technology->move(px(rightEdge + 5), traffic_.technology->y());
}

// Same order as SignalReading::level; levelClass indexes this array with the series number, so a
// changed order would rate values against another bar's limits.
std::array<const Bar *, kSeriesCount> ReadoutPanel::levelBars() const {
    return {signal_.rsrp, signal_.rsrq, signal_.sinr, signal_.rssi};
}

// Read from the captions on screen, so on 3G the first two are RSCP and EC/IO.
std::array<QString, kSeriesCount> ReadoutPanel::levelTitles() const {
    return {signal_.rsrpCaption->text(), signal_.rsrqCaption->text(), signal_.sinrCaption->text(),
            signal_.rssiCaption->text()};
}

QString ReadoutPanel::rateUnit() const { return tagOf(traffic_.downloadRate); }

// The rate unit, in the tag of lblDLRate: "0" bytes per second, else bits per second. The next
// refresh shows it.
void ReadoutPanel::switchRateUnit() {
    QLabel *rate = traffic_.downloadRate;
    // The tag is compared as a number; an empty or unreadable tag counts as 0 and switches to "1".
    setTag(rate, tagOf(rate).toDouble() != 0 ? QStringLiteral("0") : QStringLiteral("1"));
}

// Stale readouts: while the device does not answer, the values shown are the last ones it gave;
// they are drawn greyed and their tooltips say since when, so that nobody takes them for now.
// The captions stay as they are.
namespace {
// Dynamic property that holds a widget's own tooltip while it is stale; its presence marks the
// tooltip as replaced.
const char *const kOwnToolTip = "brelinOwnToolTip";
} // namespace

// Can be called repeatedly with the same state: a further stale call updates the reason without
// adding lines or effects, and a call with false on a fresh widget changes nothing.
void ReadoutPanel::setStale(bool stale, const QString &why) {
    // These widgets have no entry in readoutTargets_, so they are listed by hand; a new value
    // widget outside that table has to be added here to be greyed.
    QList<QWidget *> values{traffic_.technology, traffic_.operatorName, traffic_.networkType,
                            traffic_.dns1,       traffic_.dns2,         traffic_.battery};
    for (int i = 1; i <= 4; ++i) values << signal_.icon[size_t(i)];
    for (QWidget *w : readoutTargets_)
        if (w) values << w;
    for (QWidget *w : values) {
        if (stale) {
            // Saved once per stale period. Saving again would take the tooltip with the reason in
            // it for the widget's own, and the text would grow at each call. An empty tooltip is
            // stored as a valid value too, so it is restored correctly.
            if (!w->property(kOwnToolTip).isValid()) w->setProperty(kOwnToolTip, w->toolTip());
            const QString own = w->property(kOwnToolTip).toString();
            w->setToolTip(own.isEmpty() ? why : own + QLatin1Char('\n') + why);
            if (!qobject_cast<QGraphicsOpacityEffect *>(w->graphicsEffect())) {
                auto *grey = new QGraphicsOpacityEffect(w);
                grey->setOpacity(0.35);
                // The widget takes ownership of the effect and deletes it when it is replaced or
                // removed.
                w->setGraphicsEffect(grey);
            }
        } else {
            if (w->property(kOwnToolTip).isValid()) {
                w->setToolTip(w->property(kOwnToolTip).toString());
                // Setting an invalid QVariant removes the dynamic property, so the next stale
                // period saves the tooltip afresh.
                w->setProperty(kOwnToolTip, QVariant());
            }
            // Passing null deletes the effect and restores normal drawing; an effect of another
            // kind is left in place.
            if (qobject_cast<QGraphicsOpacityEffect *>(w->graphicsEffect())) w->setGraphicsEffect(nullptr);
        }
    }
}

} // namespace monitor
