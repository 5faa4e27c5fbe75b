/*
 * Turns history events and periodic readings into worded messages, sent out through one signal
 * together with their kind. tell() maps an event to at most one message and keeps no state.
 * observe() remembers from reading to reading when the present weak spell began and whether it was
 * announced, so readings have to come in time order for the hold time to work.
 */
#include "notify/events.h"
#include <QCoreApplication>
#include <QDateTime>

namespace notify {
namespace {

QString clock(qint64 utcMs) {
    return QDateTime::fromMSecsSinceEpoch(utcMs).toLocalTime().toString(QStringLiteral("HH:mm:ss"));
}

// Notification bodies may be read as markup by the daemon: what comes from outside is escaped.
QString plain(const QString &text) { return text.toHtmlEscaped(); }

} // namespace

QString EventWatcher::technologyName(short technology) {
    switch (technology) {
    case 4: return QStringLiteral("4G");
    case 3: return QStringLiteral("3G");
    case 2: return QStringLiteral("2G");
    default: return tr("无服务");
    }
}


void EventWatcher::tell(const history::Event &e) {
    const QString at = clock(e.utcMs);
    switch (e.kind) {
    case history::EventKind::DeviceSilent:
        emit event(Kind::Answering, {tr("设备没有应答"), tr("%1 自 %2 起没有应答。").arg(plain(e.device), at), true});
        break;
    case history::EventKind::DeviceAnswering:
        emit event(Kind::Answering, {tr("设备重新应答"), tr("%1 在 %2 重新应答。").arg(plain(e.device), at), false});
        break;
    case history::EventKind::ServiceLost:
        emit event(Kind::Service, {tr("服务中断"), tr("自 %1 起没有移动网络服务。").arg(at), true});
        break;
    case history::EventKind::ServiceRegained:
        emit event(Kind::Service, {tr("服务恢复"), tr("%1 起又有 %2 服务。").arg(at, plain(e.after)), false});
        break;
    case history::EventKind::TechnologyChanged:
        emit event(Kind::Technology,
                   {tr("网络制式改变"), tr("%1 → %2（%3）").arg(plain(e.before), plain(e.after), at), false});
        break;
    default:   // the cell, restarts, reconnections, the login: the history shows them
        break;
    }
}

void EventWatcher::observe(const history::Reading &r) {
    // A reading without an answer neither ends nor restarts a weak spell; the silent time still
    // counts towards holdMs.
    if (!r.answered) return;
    const short technology = short(r.technology.value_or(0));
    const std::optional<double> &rsrp = r.levels[history::Rsrp], &sinr = r.levels[history::Sinr],
                                &rscp = r.levels[history::Rscp];
    const Thresholds &t = thresholds_;
    bool known = false, weak = false;
    QString what;
    if (technology == 4 && (rsrp || sinr)) {
        known = true;
        // SINR is looked at only when RSRP is absent or good enough. The comparison is strict: at
        // the default threshold, -110 dBm is not weak and -111 is.
        if (rsrp && *rsrp < t.rsrpDbm) weak = true, what = QStringLiteral("RSRP %1 dBm").arg(*rsrp);
        else if (sinr && *sinr < t.sinrDb) weak = true, what = QStringLiteral("SINR %1 dB").arg(*sinr);
    } else if (technology == 3 && rscp) {
        known = true;
        if (*rscp < t.rscpDbm) weak = true, what = QStringLiteral("RSCP %1 dBm").arg(*rscp);
    }
    // On 2G, without service or without levels there is nothing to judge, so the spell stays as it
    // was.
    if (!known) return;
    if (!weak) {
        weakSinceMs_.reset();
        // Recovery is told only if the weakness was; a dip shorter than holdMs passes in silence.
        if (std::exchange(weakTold_, false))
            emit event(Kind::WeakSignal, {tr("信号恢复"), tr("%1 起信号高于阈值。").arg(clock(r.utcMs)), false});
        return;
    }
    if (!weakSinceMs_) weakSinceMs_ = r.utcMs;
    // With holdMs 60000 and a first weak reading at 100000, one at 159000 stays silent and one at
    // 160000 announces it, once per spell.
    if (weakTold_ || r.utcMs - *weakSinceMs_ < t.holdMs) return;
    weakTold_ = true;
    emit event(Kind::WeakSignal,
               {tr("信号弱"), tr("自 %1 起信号低于阈值（%2）。").arg(clock(*weakSinceMs_), what), false});
}

} // namespace notify
