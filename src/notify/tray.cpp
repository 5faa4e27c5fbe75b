/*
 * Shows the last answer in the system tray as an icon, a tooltip and a menu. The setters store
 * what they are given and then redraw the icon or rebuild the tooltip from the stored state, while
 * a timer rebuilds the tooltip each second so that the age moves on. The menu changes nothing
 * outside by itself: its entries emit request signals, and the settings entries are read back
 * together into one Settings value that goes out with settingsChanged().
 */
#include "notify/tray.h"
#include "notify/events.h"
#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>

namespace notify {
namespace {

// Whole numbers lose the decimal, others keep one: -97 gives "-97" and -97.5 gives "-97.5".
QString number(double v) { return QString::number(v, 'f', v == qRound(v) ? 0 : 1); }

// The icon: four bars rising on a tile, as many filled as the window's signal icon; on stale
// readings the tile is grey.
QIcon barsIcon(int level, bool stale) {
    QIcon icon;
    // Each size is drawn on its own, so that the desktop need not scale a bitmap and blur the
    // bars.
    for (int size : {16, 22, 24, 32, 48, 64}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // All coordinates below are on a 64 by 64 grid; for size 16 the scale is 0.25.
        p.scale(size / 64.0, size / 64.0);
        p.setPen(Qt::NoPen);
        p.setBrush(stale ? QColor(0x75, 0x75, 0x75) : QColor(0x15, 0x65, 0xc0));
        p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
        // Top and height of each bar add up to 54, which keeps them on one base line.
        static const QRectF bars[] = {{9, 40, 9, 14}, {21, 31, 9, 23}, {33, 21, 9, 33}, {45, 10, 9, 44}};
        for (int i = 0; i < 4; ++i) {
            // Level 2 fills the bars 0 and 1; the rest stay faintly visible, so the icon still
            // shows four at level 0.
            p.setBrush(i < level ? QColor(Qt::white) : QColor(255, 255, 255, 80));
            p.drawRoundedRect(bars[i], 1.5, 1.5);
        }
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace

QString ageText(qint64 ms) {
    // An age below zero, as after the clock was set back, counts as 0. The units round down:
    // 3599000 ms gives 59 minutes, 3600000 ms gives 1 hour.
    const qint64 s = std::max<qint64>(0, ms / 1000);
    if (s < 60) return Tray::tr("%1 秒").arg(s);
    if (s < 3600) return Tray::tr("%1 分钟").arg(s / 60);
    return Tray::tr("%1 小时").arg(s / 3600);
}

QString tooltipText(const QString &device, const std::optional<history::Reading> &lastAnswer,
                    const QString &operatorName, qint64 nowUtcMs, std::optional<qint64> staleSinceUtcMs) {
    QStringList lines;
    lines << QStringLiteral("Brelin monitor — ") + device;
    if (lastAnswer) {
        const history::Reading &r = *lastAnswer;
        const short technology = short(r.technology.value_or(0));
        QStringList parts;
        parts << EventWatcher::technologyName(technology);
        if (r.band) parts << QStringLiteral("Band %1").arg(*r.band);
        // The levels' names and units as the history keeps them.
        const auto level = [&](int which, const char *name) {
            // A level missing from the reading leaves no gap in the line, as its part is not
            // added.
            if (const std::optional<double> &v = r.levels[which])
                parts << QStringLiteral("%1 %2 %3").arg(QLatin1String(name), number(*v), QLatin1String(history::levelUnit(which)));
        };
        // Every technology but 3 takes the second branch; without service there are usually no
        // levels, and then only the name and a possible band remain.
        if (technology == 3) {
            level(history::Rscp, "RSCP");
            level(history::Ecio, "EC/IO");
        } else {
            level(history::Rsrp, "RSRP");
            level(history::Sinr, "SINR");
        }
        lines << parts.join(QStringLiteral(" · "));
        if (!operatorName.isEmpty()) lines << operatorName;
        lines << Tray::tr("最后应答：%1前").arg(ageText(nowUtcMs - r.utcMs));
    } else {
        lines << Tray::tr("还没有读数");
    }
    // Added with or without an earlier answer, so a device that never answered also shows since
    // when.
    if (staleSinceUtcMs)
        lines << Tray::tr("自 %1 起没有应答")
                     .arg(QDateTime::fromMSecsSinceEpoch(*staleSinceUtcMs).toLocalTime().toString(QStringLiteral("HH:mm:ss")));
    return lines.join(QLatin1Char('\n'));
}

Tray::Tray(QObject *parent) : QObject(parent) {
    icon_ = new QSystemTrayIcon(barsIcon(0, false), this);
    // A QMenu can only have a widget as its parent and Tray is none, so the destructor has to
    // delete it.
    menu_ = new QMenu();
    showHide_ = menu_->addAction(tr("隐藏窗口"), this, &Tray::showHideRequested);
    menu_->addAction(tr("刷新"), this, &Tray::refreshRequested);
    autoRefresh_ = menu_->addAction(tr("自动刷新"));
    autoRefresh_->setCheckable(true);
    // triggered comes from the user's click and not from setChecked(), so setAutoRefresh() does
    // not send a request back.
    connect(autoRefresh_, &QAction::triggered, this, &Tray::autoRefreshRequested);
    menu_->addAction(tr("历史"), this, &Tray::historyRequested);
    QMenu *settings = menu_->addMenu(tr("设置"));
    const auto toggle = [&](const QString &text) {
        QAction *a = settings->addAction(text);
        a->setCheckable(true);
        // All the settings entries share one slot, which reads every entry again and needs no
        // sender.
        connect(a, &QAction::triggered, this, &Tray::settingToggled);
        return a;
    };
    closeToTray_ = toggle(tr("关闭窗口时留在托盘"));
    startInTray_ = toggle(tr("启动时只显示托盘图标"));
    settings->addSeparator();
    kinds_[size_t(Kind::Answering)] = toggle(tr("通知：设备没有应答、重新应答"));
    kinds_[size_t(Kind::Service)] = toggle(tr("通知：服务中断、恢复"));
    kinds_[size_t(Kind::WeakSignal)] = toggle(tr("通知：信号弱"));
    kinds_[size_t(Kind::Technology)] = toggle(tr("通知：网络制式改变"));
    kinds_[size_t(Kind::Allowance)] = toggle(tr("通知：流量额度"));
    inDemo_ = toggle(tr("演示中也发通知"));
    inDemo_->setVisible(false);
    menu_->addSeparator();
    menu_->addAction(tr("退出"), this, &Tray::quitRequested);
    icon_->setContextMenu(menu_);
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        // Only a plain click toggles the window; the context menu opens through Qt and needs
        // nothing here.
        if (r == QSystemTrayIcon::Trigger) emit showHideRequested();
    });
    ageTimer_ = new QTimer(this);
    ageTimer_->setInterval(1000);
    connect(ageTimer_, &QTimer::timeout, this, &Tray::updateToolTip);
    // Has to come after all entries exist, since it sets the check mark of each one.
    setSettings(settings_, false);
    updateToolTip();
}

// The icon and the timer are children of this object and go with it.
Tray::~Tray() { delete menu_; }

bool Tray::available() { return QSystemTrayIcon::isSystemTrayAvailable(); }

void Tray::show() {
    icon_->show();
    // The age starts to move only here; until then the tooltip changes through the setters alone.
    ageTimer_->start();
}

bool Tray::visible() const { return icon_->isVisible(); }

void Tray::setDevice(const QString &baseUrl) {
    device_ = baseUrl;
    updateToolTip();
}

void Tray::observe(const history::Reading &r, const QString &operatorName, int iconLevel) {
    // A reading without an answer leaves the last levels and operator in place, and the tooltip
    // shows their growing age.
    if (r.answered) {
        lastAnswer_ = r;
        operator_ = operatorName;
        // The icon has four bars, so a level of 5 shows as 4.
        level_ = std::clamp(iconLevel, 0, 4);
    }
    updateIcon();
    updateToolTip();
}

void Tray::setStale(bool stale, qint64 sinceUtcMs) {
    stale_ = stale;
    // sinceUtcMs is ignored when the readings are not stale.
    staleSince_ = stale ? std::optional<qint64>(sinceUtcMs) : std::nullopt;
    updateIcon();
    updateToolTip();
}

void Tray::setAutoRefresh(bool on) { autoRefresh_->setChecked(on); }

void Tray::setWindowShown(bool shown) { showHide_->setText(shown ? tr("隐藏窗口") : tr("显示窗口")); }

void Tray::setSettings(const Settings &s, bool demo) {
    // The whole value is kept, because the interval and the thresholds have no menu entry and
    // settingToggled() must pass them on unchanged.
    settings_ = s;
    // setChecked() does not emit triggered, so showing settings here does not come back as
    // settingsChanged().
    closeToTray_->setChecked(s.closeToTray);
    startInTray_->setChecked(s.startInTray);
    for (Kind kind : kAllKinds) kinds_[size_t(kind)]->setChecked(s.on(kind));
    inDemo_->setChecked(s.inDemo);
    inDemo_->setVisible(demo);
}

void Tray::settingToggled() {
    settings_.closeToTray = closeToTray_->isChecked();
    settings_.startInTray = startInTray_->isChecked();
    for (Kind kind : kAllKinds) settings_.on(kind) = kinds_[size_t(kind)]->isChecked();
    settings_.inDemo = inDemo_->isChecked();
    emit settingsChanged(settings_);
}

QString Tray::toolTip() const { return icon_->toolTip(); }

void Tray::updateToolTip() {
    const QString text = tooltipText(device_, lastAnswer_, operator_, QDateTime::currentMSecsSinceEpoch(), staleSince_);
    // The text is compared first because the timer calls this every second, while an age past one
    // minute changes the text only once a minute.
    if (text != icon_->toolTip()) icon_->setToolTip(text);
}

void Tray::updateIcon() { icon_->setIcon(barsIcon(level_, stale_)); }

} // namespace notify
