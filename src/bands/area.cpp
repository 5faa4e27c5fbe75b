// Building the band and network-mode area, and the choice of a network-mode option.
#include "app/form1.h"
#include "widgets/look.h"
#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace bands;

void Form1::setupBandArea() {
    BandArea &a = bands_;
    a.Label21 = makeLabel(this, QStringLiteral("Label21"), QStringLiteral("Net Mode"), 8640, 2400,
                          1560, 360);
    a.Label21->setFont(monoFont(14.25, true));
    setTextColor(a.Label21, QColor(64, 64, 64));

    // left, top in twips, and the room up to the next option on the row (or the window's
    // edge); the width follows the caption within it. Option 8 has no place in the window and
    // lies beyond even its widest form.
    static const struct {
        const char *caption, *code;
        int left, top, room;
        const char *tooltip;
    } options[] = {
        {"Auto", "00", 8400, 2760, 840, nullptr},
        {"GSM", "01", 9240, 2760, 960, nullptr},
        {"3G", "02", 8400, 3000, 600, "这里的3G包括了WCDMA和TD-SCDMA"},
        {"LTE", "03", 9000, 3000, 1200, nullptr},
        {"3G->GSM", "0201", 8400, 3240, 1800, nullptr},
        {"LTE->GSM", "0301", 8400, 3480, 1800, nullptr},
        {"LTE->3G", "0302", 8400, 3720, 1800, nullptr},
        {"EV-DO->1x", "0407", 8400, 4200, 1800, nullptr},
        {"3G->4G", "0203", 16200, 2760, 1800, nullptr},
        {"1x", "04", 8400, 3960, 720, nullptr},
        {"EV-DO", "07", 9120, 3960, 1080, nullptr},
    };
    a.grpOption1 = new QButtonGroup(this);
    for (int i = 0; i < int(a.Option1.size()); ++i) {
        const auto &o = options[i];
        auto *option = new QRadioButton(QString::fromUtf8(o.caption), this);
        option->setObjectName(indexed("Option1", i));
        option->setFont(monoFont(10.5, true));
        setTextColor(option, QColor(64, 64, 64));   // &H00404040&
        setTag(option, QString::fromLatin1(o.code));
        if (o.tooltip) option->setToolTip(QString::fromUtf8(o.tooltip));
        option->setGeometry(px(o.left), px(o.top), qMin(option->sizeHint().width(), px(o.room)),
                            px(300));
        option->setEnabled(false);
        a.grpOption1->addButton(option, i);
        // A selection from code (the band read) runs the handler like a click.
        connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) Option1_Click(i);
        });
        a.Option1[i] = option;
    }

    a.Label8 = makeLabel(this, QStringLiteral("Label8"), QStringLiteral("NetMode-List"), 13080,
                         5160, 1215, 300);
    a.Label8->setCursor(Qt::PointingHandCursor);
    setTextColor(a.Label8, QColor(0, 0, 255));

    a.cmdShowHardwareBand = makeActionButton(QStringLiteral("cmdShowHardwareBand"),
                                             QStringLiteral("显示设备频段"),
                                             twipsRect(6540, 5985, 1320, 300));
    a.cmdLockBand = makeActionButton(QStringLiteral("cmdLockBand"), QStringLiteral("锁频"),
                                     twipsRect(7920, 5985, 900, 300));
    a.cmdUnlock = makeActionButton(QStringLiteral("cmdUnlock"), QStringLiteral("解除"),
                                   twipsRect(8880, 5985, 1020, 300));
    a.cmdLockBand->setEnabled(false);   // until the supported bands have been read
    connect(a.cmdShowHardwareBand, &QPushButton::clicked, this,
            [this] { cmdShowHardwareBand_Click(); });
}

void Form1::Option1_Click(int index) { NetworkModeCode = tagOf(bands_.Option1[index]); }
