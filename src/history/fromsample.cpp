// A monitor panel's sample as the store keeps it.
#include "history/recorder.h"
#include "monitor/readings.h"
#include <cmath>
#include <limits>

namespace history {
namespace {

// Rounds halves away from zero, so 1234.5 becomes 1235. Above 9.0e15 a double nears 2^53, past
// which it no longer holds every whole number, so such a value counts as missing, as do NaN and
// infinity.
std::optional<qint64> whole(const std::optional<double> &v) {
    if (!v || !std::isfinite(*v) || std::fabs(*v) > 9.0e15) return std::nullopt;
    return qint64(std::llround(*v));
}

template <typename T>
std::optional<int> small(const std::optional<T> &v) {
    // The bounds are compared in T, before narrowing, so a wider value outside int becomes no
    // value instead of a wrapped one.
    if (!v || *v < T(std::numeric_limits<int>::min()) || *v > T(std::numeric_limits<int>::max())) return std::nullopt;
    return int(*v);
}

// Reading takes an empty string as not known.
QString known(const QString &text) { return text == QLatin1String("N/A") ? QString() : text; }

} // namespace

Reading readingOf(const monitor::Sample &s) {
    Reading r;
    r.utcMs = s.utcMs;
    r.device = s.device;
    r.answered = s.answered;
    r.loginLost = s.loginLost;
    r.source = s.source == monitor::Sample::Source::Tick ? Source::Tick : Source::Refresh;
    // Without an answer the record ends with its time, device, source and flags; the measured
    // values stay unset.
    if (!s.answered) return r;
    if (s.signal) {
        const monitor::SignalReading &g = *s.signal;
        r.technology = g.technology;
        r.band = g.band;
        r.channel = small(g.channel);
        // The cast goes by number, so the monitor's enumerators must keep the numbers of
        // ChannelKind.
        r.channelKind = ChannelKind(int(g.channelKind));
        r.pci = small(g.pci);
        r.cellId = g.cellId;
        r.tac = small(g.areaCode);
        r.plmn = known(g.plmn);
        r.levels[Rsrp] = g.rsrp;
        r.levels[Rsrq] = g.rsrq;
        r.levels[Sinr] = g.sinr;
        r.levels[Rssi] = g.rssi;
        r.levels[Rscp] = g.rscp;
        r.levels[Ecio] = g.ecio;
    } else if (s.op && s.op->technology) {
        r.technology = *s.op->technology;
    }
    if (s.status) {
        r.networkType = known(s.status->networkType());
        // Comes after the signal block, so that no service overrides a technology read there.
        if (s.status->noService) r.technology = 0;
    }
    if (s.traffic) {
        const monitor::TrafficReading &t = *s.traffic;
        r.dlRate = t.downloadRate;
        r.ulRate = t.uploadRate;
        r.totalDown = whole(t.totalDownload);
        r.totalUp = whole(t.totalUpload);
        r.sessionDown = whole(t.currentDownload);
        r.sessionUp = whole(t.currentUpload);
        r.connectS = t.currentConnectTime;
        r.totalConnectS = t.totalConnectTime;
    }
    return r;
}

void Recorder::recordSample(const monitor::Sample &sample) { record(readingOf(sample)); }

} // namespace history
