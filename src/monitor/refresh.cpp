// The full refresh ("刷新") and the steps it shares with the periodic tick.
#include "api/http.h"
#include "app/form1.h"
#include "widgets/bar.h"
#include "widgets/look.h"
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

using namespace monitor;

void Form1::applyReadouts(const Readouts &readouts) {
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

void Form1::applyTechnology(const OperatorReadout &op) {
    if (!op.technology) return;
    showText(traffic_.lblType, op.technology->text);
    CurrentType = op.technology->type;
}

bool Form1::trafficStep() {
    const QString answer = ApiGet(DeviceBaseUrl + kTrafficPath);
    if (answer.isEmpty()) return false;
    trafficRates_ = TrafficRatesOf(answer);   // the numbers, for the CSV log
    applyReadouts(TrafficReadouts(answer, tagOf(traffic_.lblDLRate)));
    return true;
}

void Form1::followTechnology() {
    if (CurrentType != LastType) ToType(CurrentType);
    LastType = CurrentType;
}

void Form1::statusStep() {
    TrafficArea &t = traffic_;
    const StatusReadout s = StatusFromAnswer(ApiGet(DeviceBaseUrl + kStatusPath));
    if (s.batteryKnown) {
        t.barBattery->setVisible(true);
        t.barBattery->setVal(s.batteryVal);
        t.picCharge->setVisible(s.chargeVisible);
    } else {
        t.picCharge->setVisible(true);
    }
    if (s.signalIconLevel) SignalIconLevel = *s.signalIconLevel;
    showText(t.lblDNS1, s.dns1);
    showText(t.lblDNS2, s.dns2);
    showText(t.lblNetWorkType, s.networkTypeName);
    if (s.noService) CurrentType = 0;
    followTechnology();
    if (s.fourGPlus) t.lblNetWorkType->setText(QStringLiteral("4G+"));
}

void Form1::drawSignalIcon() {
    const SignalArea &a = signal_;
    const std::array<BarState, 4> bars{{{a.barRSRP->Val(), a.barRSRP->Rank()},
                                        {a.barRSRQ->Val(), a.barRSRQ->Rank()},
                                        {a.barRSSI->Val(), a.barRSSI->Rank()},
                                        {a.barSINR->Val(), a.barSINR->Rank()}}};
    const int level = SignalIconLevelFor(bars, SignalIconLevel);
    const QColor background = palette().color(QPalette::Window);
    for (int i = 1; i <= 4; ++i) {
        QFrame *shape = a.Shape1[i];
        QPalette p = shape->palette();
        p.setColor(QPalette::Window, i <= level ? QColor(Qt::black) : background);
        shape->setPalette(p);
        shape->setAutoFillBackground(true);
    }
}

void Form1::signalStep() {
    const QString answer = ApiGet(DeviceBaseUrl + kSignalPath);
    applyReadouts(SignalReadouts(answer, CurrentType, caption()));
    drawSignalIcon();
    recordReadouts();
}

// The operator name as wide as its text (the row keeps its height); lblType follows it.
void Form1::showOperatorName(const QString &name) {
    QLabel *label = traffic_.lblOpeatorName;
    showText(label, name);
    const int nameHeight = label->height();
    label->adjustSize();
    label->resize(label->width(), nameHeight);
    const double rightEdge = twips(label->x() + label->width());
    traffic_.lblType->move(px(rightEdge + 5), traffic_.lblType->y());
}

void Form1::cmdRefresh_Click() {
    const Operation operation(*this);
    setFalse();
    if (!ensureLoggedIn()) return;
    if (!BandsLoaded) cmdShowHardwareBand_Click();

    const QString info = ApiGet(DeviceBaseUrl + kInformationPath);
    setCaption(captionPrefix() + TextBetween(info, QStringLiteral("<DeviceName>"),
                                             QStringLiteral("</DeviceName>")));

    // Read once, until the device tells. Setting the box from the device is not a change by
    // the user: its own handler (which would post the state back) must not run.
    QCheckBox *dataSwitch = control_.chkDataSwitch;
    if (!dataSwitch->isEnabled()) {
        if (const auto on = DataSwitchState(ApiGet(DeviceBaseUrl + kDataSwitchPath))) {
            const QSignalBlocker quiet(dataSwitch);
            dataSwitch->setEnabled(true);
            dataSwitch->setChecked(*on);
        }
    }

    const OperatorReadout op = OperatorFromAnswer(ApiGet(DeviceBaseUrl + kPlmnPath));
    showOperatorName(op.name);
    applyTechnology(op);

    if (trafficStep()) {
        statusStep();
        signalStep();
    }

    lbl->clear();
    if (!IsLoggedIn()) lbl->setText(kPartialInfoMessage);
    SetTrue();
}
