// Radio display modes: clearing the radio readouts and switching titles and thresholds
// between LTE, 3G and 2G.
#include "api/text.h"
#include "app/form1.h"
#include "widgets/bar.h"
#include <QLabel>
#include <optional>

namespace {

struct Thresholds {
    short r4, r3, r2, r1;
};

// One technology's display mode; an empty title or threshold set is left as it was.
struct DisplayMode {
    short type;
    const char *rsrpTitle, *rsrqTitle, *pciTitle, *tacTitle, *cellIdTitle;
    std::optional<Thresholds> rssi, rsrp, rsrq;
};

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

void Form1::SetNA() {
    using namespace monitor;
    for (const FieldInfo &f : kFields) {
        if (!f.clearedBySetNA) continue;
        QWidget *target = readoutTargets_[int(f.field)];
        if (f.kind == FieldKind::Bar) static_cast<Bar *>(target)->setVal(kNA);
        if (f.kind == FieldKind::Label) static_cast<QLabel *>(target)->setText(kNA);
    }
}

void Form1::ToType(short NewType) {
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
