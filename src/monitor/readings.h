#pragma once
// What the device reported, read once from its answers into typed values. Everything that
// uses a reading (the window's texts, the history, the CSV log, the signal icon, the survey,
// the command-line tool) takes these values; nobody parses a displayed text again.
//
// A value that must be a number and is not a plain decimal (an "N/A", "12a", "-inf", a cell id
// beyond 32 bits, a band "1e309") is no value. Nothing here fails on any answer.
#include "api/devicemodel.h"
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace monitor {

// The element texts of a signal answer (with "&gt;=" and "&amp;lt;=" removed) as the device
// wrote them, units dropped where a bar takes a number: the window shows several of them as
// they are, so they stay beside the values read from them. "N/A" where an element is missing.
struct SignalTexts {
    QString dlEarfcn, ulEarfcn, bandwidth, rssi, plmn, cellId, tac, pci, ulMcs, dlMcs, dlMcs2,
        sinr, rsrq, rsrp, pusch, pucch, lac, rac, rscp, sc, ecio, txPower, band, neighbours;
    QString tdd;                           // "sa<assign>  ssp<patterns>", or "N/A"
    std::optional<QString> rrc;            // "Connected", "Idle", "N/A"; nothing: not reported
};

// What a channel number counts, by technology.
enum class ChannelKind : quint8 { None, Earfcn, Uarfcn, Arfcn };

struct SignalReading {
    short technology = 0;                  // 4 LTE, 3 3G, 2 2G, 0 no service
    api::DeviceModel model;                // whose quirks the values follow

    // Levels. On LTE RSSI is derived from RSRP, RSRQ and the bandwidth where the bandwidth
    // allows it, else the reported one; on a model whose -113 means no value that is none.
    std::optional<double> rsrp, rsrq, sinr, rssi;     // dBm, dB, dB, dBm
    std::optional<double> rscp, ecio;                 // 3G: dBm, dB
    std::optional<double> puschPower, pucchPower;     // LTE transmit levels, dBm
    std::optional<double> txPower;                    // 3G and 2G transmit level, dBm
    std::optional<double> dlMcs, dlMcs2, ulMcs;       // LTE modulation and coding schemes

    // The serving cell.
    std::optional<int> band;               // band number
    bool nrBand = false;                   // the band is an NR band ("N78")
    ChannelKind channelKind = ChannelKind::None;
    std::optional<qint32> channel, uplinkChannel;
    std::optional<double> downlinkMHz, uplinkMHz;
    std::optional<double> bandwidthMHz;
    std::optional<qint64> pci;             // the scrambling code on 3G
    std::optional<qint64> cellId;          // normalised (hexadecimal models, the +65536 rule)
    std::optional<qint64> areaCode;        // TAC on LTE, LAC on 2G, the routing area on 3G
    QString plmn;                          // as reported; "N/A" when missing
    std::optional<bool> rrcConnected;
    QList<qint64> neighbours;              // neighbour cell codes (numbers only)

    SignalTexts texts;                     // the element texts the values were read from

    // The four levels of the history and the level bars, in their order: RSRP, RSRQ, SINR,
    // RSSI; on 3G RSCP and EC/IO in the first two.
    std::optional<double> level(int series) const;
};

struct TrafficReading {
    std::optional<double> totalUpload, totalDownload;        // bytes
    std::optional<double> currentUpload, currentDownload;    // bytes, this connection
    std::optional<double> downloadRate, uploadRate;          // bytes per second
    std::optional<qint32> currentConnectTime, totalConnectTime;   // seconds
};

struct StatusReading {
    std::optional<double> batteryPercent;  // a battery is reported (a number)
    bool batteryReported = false;          // a BatteryPercent element is there at all
    QString batteryText;                   // its text, as the battery bar shows it
    bool charging = true;                  // the charge picture shows
    std::optional<short> signalIconLevel;  // the device's own signal icon level
    QString dns1, dns2;
    QString networkTypeName;               // the name of CurrentNetworkType
    bool noService = false;                // that name begins with "N"
    bool fourGPlus = false;                // carrier aggregation: shown as "4G+"

    // The network type as shown: "4G+" or the name.
    QString networkType() const { return fourGPlus ? QStringLiteral("4G+") : networkTypeName; }
};

// The operator answer: its shown name and the technology it names (Rat), if any.
struct OperatorReading {
    QString name;                          // "N/A" when missing
    std::optional<short> technology;       // 4, 3, 2
};

// One refresh's or one tick's reading, as the monitor panel hands it on.
struct Sample {
    enum class Source { Refresh, Tick };
    qint64 utcMs = 0;                      // ms since the epoch
    QString device;                        // the base URL
    bool answered = false;                 // the device answered at least one read
    std::optional<SignalReading> signal;
    std::optional<TrafficReading> traffic;
    std::optional<StatusReading> status;
    std::optional<OperatorReading> op;
    bool loginLost = false;                // the session was refused and logging in failed
    Source source = Source::Refresh;
};

// ---- reading the answers (once)

// The signal answer as received, read for the technology code and the device's model.
SignalReading ReadSignal(const QString &signalAnswer, short technology, const api::DeviceModel &model);
TrafficReading ReadTraffic(const QString &trafficAnswer);
StatusReading ReadStatus(const QString &statusAnswer);
OperatorReading ReadOperator(const QString &plmnAnswer);

} // namespace monitor
