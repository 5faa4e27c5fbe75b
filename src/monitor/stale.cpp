// Stale readouts: while the device does not answer, the values shown are the last ones it gave;
// they are drawn greyed and their tooltips say since when, so that nobody takes them for now.
// The captions stay as they are.
#include "monitor/readoutpanel.h"
#include <QGraphicsOpacityEffect>
#include <QWidget>

namespace monitor {
namespace {
const char *const kOwnToolTip = "brelinOwnToolTip";
const char *const kStaleNames[] = {"lblType", "lblOpeatorName", "lblNetWorkType", "lblDNS1", "lblDNS2",
                                   "barBattery", "Shape1(1)", "Shape1(2)", "Shape1(3)", "Shape1(4)"};
} // namespace

void ReadoutPanel::setStale(bool stale, const QString &why) {
    QList<QWidget *> values;
    for (QWidget *w : readoutTargets_)
        if (w) values << w;
    for (const char *name : kStaleNames)
        if (auto *w = window()->findChild<QWidget *>(QLatin1String(name))) values << w;
    for (QWidget *w : values) {
        if (stale) {
            if (!w->property(kOwnToolTip).isValid()) w->setProperty(kOwnToolTip, w->toolTip());
            const QString own = w->property(kOwnToolTip).toString();
            w->setToolTip(own.isEmpty() ? why : own + QLatin1Char('\n') + why);
            if (!qobject_cast<QGraphicsOpacityEffect *>(w->graphicsEffect())) {
                auto *grey = new QGraphicsOpacityEffect(w);
                grey->setOpacity(0.35);
                w->setGraphicsEffect(grey);
            }
        } else {
            if (w->property(kOwnToolTip).isValid()) {
                w->setToolTip(w->property(kOwnToolTip).toString());
                w->setProperty(kOwnToolTip, QVariant());
            }
            if (qobject_cast<QGraphicsOpacityEffect *>(w->graphicsEffect())) w->setGraphicsEffect(nullptr);
        }
    }
}

} // namespace monitor
