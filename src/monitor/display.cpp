// Showing readouts on the readout panel, and the radio display modes: clearing the radio
// readouts and switching titles and thresholds between LTE, 3G and 2G.
#include "api/barscale.h"
#include "api/text.h"
#include "monitor/readoutpanel.h"
#include "widgets/bar.h"
#include "widgets/controls.h"
#include "widgets/look.h"
#include <QLabel>
#include <optional>

namespace {

// In the rows of kModes the limits fall from r4 to r1, so r4 marks the strongest level and r1 the
// weakest.
struct Thresholds {
    short r4, r3, r2, r1;
};

// One technology's display mode; an empty title or threshold set is left as it was.
struct DisplayMode {
    short type;
    const char *rsrpTitle, *rsrqTitle, *pciTitle, *tacTitle, *cellIdTitle;
    std::optional<Thresholds> rssi, rsrp, rsrq;
};

// No row has type 0 (no service), so switching to it clears the readouts and leaves titles and
// limits as the last mode set them. The 2G row likewise leaves the first two titles, the PCI title
// and the RSRP and RSRQ limits alone: after 4G, Label1 still reads "RSRP" on 2G.
const DisplayMode kModes[] = {
    {4, "RSRP", "RSRQ", "PCI", "TAC", "ECellID",
     Thresholds{-75, -85, -95, -105}, Thresholds{-85, -95, -105, -115}, Thresholds{-6, -10, -15, -20}},
    {3, "RSCP", "EC/IO", "SC", "LAC", "CellID",
     Thresholds{-70, -80, -90, -100}, Thresholds{-60, -80, -100, -120}, Thresholds{-5, -10, -15, -20}},
    {2, nullptr, nullptr, nullptr, "LAC", "CellID",
     Thresholds{-70, -80, -90, -100}, std::nullopt, std::nullopt},
};

void setTitle(QLabel *label, const char *title) {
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

// The kind recorded for a field decides the unchecked cast, so each kFields entry must name the
// real class of its widget in readoutTargets_, which is indexed by the field's enum value.
void ReadoutPanel::SetNA() {
    for (const FieldInfo &f : kFields) {
        if (!f.clearedBySetNA) continue;
        QWidget *target = readoutTargets_[int(f.field)];
        if (f.kind == FieldKind::Bar) static_cast<Bar *>(target)->setVal(kNA);
        if (f.kind == FieldKind::Label) static_cast<QLabel *>(target)->setText(kNA);
    }
}

// Clearing comes first, so no value of the old technology stands under the new titles or is drawn
// against the new limits. CurrentType and LastType are left to followTechnology.
void ReadoutPanel::ToType(short NewType) {
    SetNA();
    for (const DisplayMode &m : kModes) {
        if (m.type != NewType) continue;
        setTitle(signal_.Label1, m.rsrpTitle);
        setTitle(signal_.Label23, m.rsrqTitle);
        setTitle(cell_.lPCI, m.pciTitle);
        setTitle(cell_.Label9, m.tacTitle);
        setTitle(cell_.Label11, m.cellIdTitle);
        setThresholds(signal_.barRSSI, m.rssi);
        setThresholds(signal_.barRSRP, m.rsrp);
        setThresholds(signal_.barRSRQ, m.rsrq);
    }
}

// Entries are applied in the order given, and an Action entry clears the panel on the spot. It
// therefore has to stand before the values that should remain, since the clearable ones shown
// earlier are wiped.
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

// Only records the technology; titles and limits change when applyStatus reaches followTechnology.
// An answer that names no technology keeps both the label and CurrentType.
void ReadoutPanel::applyTechnology(const OperatorReading &op) {
    if (!op.technology) return;
    showText(traffic_.lblType, TechnologyName(*op.technology));
    CurrentType = *op.technology;
}

// LastType holds the code the panel was last switched to, so repeated refreshes on one technology
// do not clear the readouts each time.
void ReadoutPanel::followTechnology() {
    if (CurrentType != LastType) ToType(CurrentType);
    LastType = CurrentType;
}

void ReadoutPanel::applyStatus(const StatusReading &s) {
    TrafficArea &t = traffic_;
    if (s.batteryReported) {
        t.barBattery->setVisible(true);
        t.barBattery->setVal(s.batteryText);
        t.picCharge->setVisible(s.charging);
    } else {
        t.picCharge->setVisible(true);
    }
    // The last reported level is kept when the status has none, because drawSignalIcon passes it
    // on to SignalIconLevelFor.
    if (s.signalIconLevel) SignalIconLevel = *s.signalIconLevel;
    showText(t.lblDNS1, s.dns1);
    showText(t.lblDNS2, s.dns2);
    showText(t.lblNetWorkType, s.networkTypeName);
    // Has to come before followTechnology: if the operator answer set 4 and the status reports no
    // service, the panel goes straight to 0 without passing through the 4G mode.
    if (s.noService) CurrentType = 0;
    followTechnology();
    // Written last, as the showText above has just put the plain network type name into the same
    // label.
    if (s.fourGPlus) t.lblNetWorkType->setText(QStringLiteral("4G+"));
}

// Ranks the levels against the limits the bars hold at this moment, so the panel must already be
// in the mode of the signal's technology.
void ReadoutPanel::drawSignalIcon(const SignalReading &signal) {
    const std::array<QString, 4> texts = DisplayOf(signal).levels();
    std::array<BarState, 4> bars;
    for (int i = 0; i < kSeriesCount; ++i) {
        const std::optional<double> v = signal.level(i);
        bars[size_t(i)] = {texts[size_t(i)], short(v ? levelClass(i, *v) : kNoClass)};
    }
    const int level = SignalIconLevelFor(bars, SignalIconLevel);
    // Shape1 is counted from 1 here: level 3 fills shapes 1 to 3 and empties shape 4, and level 0
    // empties all four.
    for (int i = 1; i <= 4; ++i) signal_.Shape1[i]->setFilled(i <= level);
}

qint8 ReadoutPanel::levelClass(int series, double value) const {
    const Bar *b = levelBars()[size_t(series)];
    return qint8(bar::rankOf(value, b->R4(), b->R3(), b->R2(), b->R1(), b->vFan()));
}

// The operator name as wide as its text (the row keeps its height); lblType follows it.
void ReadoutPanel::showOperatorName(const QString &name) {
    QLabel *label = traffic_.lblOpeatorName;
    showText(label, name);
    // adjustSize changes the height as well as the width, so the old height is saved here and put
    // back below.
    const int nameHeight = label->height();
    label->adjustSize();
    label->resize(label->width(), nameHeight);
    const double rightEdge = twips(label->x() + label->width());
    // The gap of 5 is added in twips, before px converts the sum to pixels.
    traffic_.lblType->move(px(rightEdge + 5), traffic_.lblType->y());
}

// The order must match the Series enum, as levelClass and drawSignalIcon pick a bar by series
// index.
std::array<const Bar *, kSeriesCount> ReadoutPanel::levelBars() const {
    return {signal_.barRSRP, signal_.barRSRQ, signal_.barSINR, signal_.barRSSI};
}

std::array<QString, kSeriesCount> ReadoutPanel::levelTitles() const {
    return {signal_.Label1->text(), signal_.Label23->text(), signal_.Label3->text(),
            signal_.Label15->text()};
}

QString ReadoutPanel::rateUnit() const { return tagOf(traffic_.lblDLRate); }

// The rate unit, in the tag of lblDLRate: "0" bytes per second, else bits per second. The next
// refresh shows it.
void ReadoutPanel::lblDLRate_Click() {
    QLabel *rate = traffic_.lblDLRate;
    // A tag that is not a number converts to 0, so the first click on it gives "1", bits per
    // second.
    setTag(rate, tagOf(rate).toDouble() != 0 ? QStringLiteral("0") : QStringLiteral("1"));
}

} // namespace monitor
