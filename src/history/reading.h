#pragma once
// One reading as the store keeps it: a flat record of what a refresh or a tick of the window
// (or a reading of `brelin-cli watch`) read from one device. Every value is optional: a tick
// reads less than a refresh, and a device that did not answer gives none.
#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

namespace history {

enum class Source : int { Refresh = 0, Tick = 1, Watch = 2, Import = 3 };
enum class ChannelKind : int { None = 0, Earfcn = 1, Uarfcn = 2, Arfcn = 3 };

// The levels in the order of the store's columns.
enum Level { Rsrp, Rsrq, Sinr, Rssi, Rscp, Ecio, kLevelCount };
// The column names of the levels (rsrp, rsrq, ...), and their units ("dBm", "dB").
const char *levelKey(int level);
const char *levelUnit(int level);

struct Reading {
    qint64 utcMs = 0;
    QString device;                           // the device's base URL
    bool answered = false;
    Source source = Source::Refresh;
    bool loginLost = false;                   // the device asked for a login again

    std::optional<int> technology;            // 4 LTE, 3 3G, 2 2G, 0 no service
    std::optional<int> band;                  // LTE band number
    std::optional<int> channel;
    ChannelKind channelKind = ChannelKind::None;
    std::optional<int> pci;                   // the scrambling code on 3G
    std::optional<qint64> cellId;
    std::optional<int> tac;                   // TAC, LAC on 3G/2G
    QString plmn;                             // "46001"; empty: not known
    QString networkType;                      // the status's network type code; empty: not known

    std::array<std::optional<double>, kLevelCount> levels{};
    std::optional<double> dlRate, ulRate;     // bytes per second
    std::optional<qint64> totalDown, totalUp; // the device's total counters, bytes
    std::optional<qint64> sessionDown, sessionUp;   // the current connection's, bytes
    std::optional<qint64> connectS;           // the current connection's time, seconds
    std::optional<qint64> totalConnectS;
};

} // namespace history
