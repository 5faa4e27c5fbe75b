// The full refresh ("刷新") and the steps it shares with the periodic tick.
#include "api/http.h"
#include "api/text.h"
#include "app/form1.h"
#include "monitor/steps.h"
#include "widgets/bar.h"
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace monitor {

namespace {

struct LabelTarget {
    Field field;
    QLabel *Form1::*label;
};
const LabelTarget kLabelTargets[] = {
    {Field::lblTotalUL, &Form1::lblTotalUL},     {Field::lblTotalDL, &Form1::lblTotalDL},
    {Field::lblCurrentUL, &Form1::lblCurrentUL}, {Field::lblCurrentDL, &Form1::lblCurrentDL},
    {Field::lblDLRate, &Form1::lblDLRate},       {Field::lblULRate, &Form1::lblULRate},
    {Field::lblTotalTime, &Form1::lblTotalTime}, {Field::lblCurrentTime, &Form1::lblCurrentTime},
    {Field::lblARFCN, &Form1::lblARFCN},         {Field::lblDLFreq, &Form1::lblDLFreq},
    {Field::lblULFreq, &Form1::lblULFreq},       {Field::lblBW, &Form1::lblBW},
    {Field::lblPLMN, &Form1::lblPLMN},           {Field::lblCI, &Form1::lblCI},
    {Field::lblTAC, &Form1::lblTAC},             {Field::lblTDD, &Form1::lblTDD},
    {Field::lblRRC, &Form1::lblRRC},             {Field::lblPCI, &Form1::lblPCI},
    {Field::lblBand, &Form1::lblBand},           {Field::lblNei, &Form1::lblNei},
};

struct BarTarget {
    Field field;
    Bar *Form1::*bar;
};
const BarTarget kBarTargets[] = {
    {Field::barRSSI, &Form1::barRSSI},   {Field::barRSRP, &Form1::barRSRP},
    {Field::barRSRQ, &Form1::barRSRQ},   {Field::barSINR, &Form1::barSINR},
    {Field::barPUSCH, &Form1::barPUSCH}, {Field::barPUCCH, &Form1::barPUCCH},
    {Field::barDLMCS, &Form1::barDLMCS}, {Field::barDLMCS2, &Form1::barDLMCS2},
    {Field::barULMCS, &Form1::barULMCS},
};

void applyOne(Form1 &form, const Readout &r) {
    if (r.field == Field::SetNA) {
        form.SetNA();
        return;
    }
    for (const LabelTarget &t : kLabelTargets)
        if (t.field == r.field) return (form.*t.label)->setText(r.text);
    for (const BarTarget &t : kBarTargets)
        if (t.field == r.field) return (form.*t.bar)->setVal(r.text);
}

} // namespace

void apply(Form1 &form, const Readouts &readouts) {
    for (const Readout &r : readouts) applyOne(form, r);
}

void applyTechnology(Form1 &form, const OperatorReadout &op) {
    if (!op.technology) return;
    form.lblType->setText(op.technology->text);
    form.CurrentType = op.technology->type;
}

bool trafficStep(Form1 &form) {
    const QString answer = ApiGet(form.DeviceBaseUrl + kTrafficPath);
    if (answer.isEmpty()) return false;
    apply(form, TrafficReadouts(answer, tagOf(form.lblDLRate)));
    return true;
}

void followTechnology(Form1 &form) {
    if (form.CurrentType != form.LastType) form.ToType(form.CurrentType);
    form.LastType = form.CurrentType;
}

void statusStep(Form1 &form) {
    const StatusReadout s = StatusFromAnswer(ApiGet(form.DeviceBaseUrl + kStatusPath));
    if (s.batteryKnown) {
        form.barBattery->setVisible(true);
        form.barBattery->setVal(s.batteryVal);
        form.picCharge->setVisible(s.chargeVisible);
    } else {
        form.picCharge->setVisible(true);
    }
    if (s.signalIconLevel) form.SignalIconLevel = *s.signalIconLevel;
    form.lblDNS1->setText(s.dns1);
    form.lblDNS2->setText(s.dns2);
    form.lblNetWorkType->setText(s.networkTypeName);
    if (s.noService) form.CurrentType = 0;
    followTechnology(form);
    if (s.fourGPlus) form.lblNetWorkType->setText(QStringLiteral("4G+"));
}

void drawSignalIcon(Form1 &form) {
    const std::array<BarState, 4> bars{{{form.barRSRP->Val(), form.barRSRP->Rank()},
                                        {form.barRSRQ->Val(), form.barRSRQ->Rank()},
                                        {form.barRSSI->Val(), form.barRSSI->Rank()},
                                        {form.barSINR->Val(), form.barSINR->Rank()}}};
    const int level = SignalIconLevelFor(bars, form.SignalIconLevel);
    const QColor background = form.palette().color(QPalette::Window);
    for (int i = 1; i <= 4; ++i) {
        QFrame *shape = form.Shape1[i];
        if (!shape) continue;
        QPalette p = shape->palette();
        p.setColor(QPalette::Window, i <= level ? QColor(Qt::black) : background);
        shape->setPalette(p);
        shape->setAutoFillBackground(true);
    }
}

void signalStep(Form1 &form) {
    const QString answer = ApiGet(form.DeviceBaseUrl + kSignalPath);
    apply(form, SignalReadouts(answer, form.CurrentType, form.caption()));
    drawSignalIcon(form);
}

} // namespace monitor

void Form1::cmdRefresh_Click() {
    using namespace monitor;
    setFalse();
    if (!ensureLoggedIn()) return;
    if (!BandsLoaded) cmdShowHardwareBand_Click();

    const QString info = ApiGet(DeviceBaseUrl + kInformationPath);
    setCaption(captionPrefix() + TextBetween(info, QStringLiteral("<DeviceName>"),
                                             QStringLiteral("</DeviceName>")));

    // Read once, until the device tells. Setting the box from the device is not a change by
    // the user: its own handler (which would post the state back) must not run.
    if (!chkDataSwitch->isEnabled()) {
        if (const auto on = DataSwitchState(ApiGet(DeviceBaseUrl + kDataSwitchPath))) {
            const QSignalBlocker quiet(chkDataSwitch);
            chkDataSwitch->setEnabled(true);
            chkDataSwitch->setChecked(*on);
        }
    }

    const OperatorReadout op = OperatorFromAnswer(ApiGet(DeviceBaseUrl + kPlmnPath));
    lblOpeatorName->setText(op.name);
    const int nameHeight = lblOpeatorName->height();
    lblOpeatorName->adjustSize();   // as wide as its text; the row keeps its height
    lblOpeatorName->resize(lblOpeatorName->width(), nameHeight);
    const double rightEdge = twips(lblOpeatorName->x() + lblOpeatorName->width());
    lblType->move(px(rightEdge + 5), lblType->y());
    applyTechnology(*this, op);

    if (trafficStep(*this)) {
        statusStep(*this);
        signalStep(*this);
    }

    lbl->clear();
    if (!IsLoggedIn()) lbl->setText(kPartialInfoMessage);
    SetTrue();
}
