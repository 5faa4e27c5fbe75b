#pragma once
// The monitoring readouts as pure functions: device answers in, texts and decisions out.
// The window's refresh handlers fetch the answers and apply these results to the controls.
//
// Values that must be numbers and are not (a counter "12a", a channel number "DL:x", a cell
// id that does not fit 32 bits, a hexadecimal id of more than eight digits) give "N/A" in the
// readout concerned; a SignalIcon that is not a 16-bit integer leaves SignalIconLevel as it
// was. Counters, times and the SignalIcon are read as Qt reads numbers, so blanks around
// them are allowed ("  12" is 12). Nothing here fails on any answer.
#include "api/devicemodel.h"
#include "monitor/readings.h"
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace monitor {

// ---- readouts and where they go

// Every control a readout step writes, in one table: its name (the control's object name),
// what it is, and whether SetNA clears it to "N/A". Labels first, then bars, then the SetNA
// action, which is no control.
enum class FieldKind { Label, Bar, Action };
#define BRELIN_READOUT_FIELDS(X)                                                                \
    /* traffic labels */                                                                       \
    X(lblTotalUL, Label, false) X(lblTotalDL, Label, false) X(lblCurrentUL, Label, false)      \
    X(lblCurrentDL, Label, false) X(lblDLRate, Label, false) X(lblULRate, Label, false)        \
    X(lblTotalTime, Label, false) X(lblCurrentTime, Label, false)                              \
    /* cell labels */                                                                          \
    X(lblARFCN, Label, true) X(lblDLFreq, Label, true) X(lblULFreq, Label, true)               \
    X(lblBW, Label, true) X(lblPLMN, Label, true) X(lblCI, Label, false)                       \
    X(lblTAC, Label, true) X(lblTDD, Label, true) X(lblRRC, Label, false)                      \
    X(lblPCI, Label, true) X(lblBand, Label, true) X(lblNei, Label, true)                      \
    /* bars (their Val) */                                                                     \
    X(barRSSI, Bar, true) X(barRSRP, Bar, true) X(barRSRQ, Bar, true) X(barSINR, Bar, true)    \
    X(barPUSCH, Bar, true) X(barPUCCH, Bar, true) X(barDLMCS, Bar, true)                       \
    X(barDLMCS2, Bar, true) X(barULMCS, Bar, true)                                             \
    /* not a control: clear the radio readouts (ReadoutPanel::SetNA); its text is unused */    \
    X(SetNA, Action, false)

enum class Field {
#define BRELIN_FIELD_ENUMERATOR(name, kind, clearedBySetNA) name,
    BRELIN_READOUT_FIELDS(BRELIN_FIELD_ENUMERATOR)
#undef BRELIN_FIELD_ENUMERATOR
};

struct FieldInfo {
    Field field;
    const char *name;
    FieldKind kind;
    bool clearedBySetNA;
};
inline constexpr FieldInfo kFields[] = {
#define BRELIN_FIELD_INFO(name, kind, clearedBySetNA) \
    {Field::name, #name, FieldKind::kind, clearedBySetNA},
    BRELIN_READOUT_FIELDS(BRELIN_FIELD_INFO)
#undef BRELIN_FIELD_INFO
};
inline constexpr int kFieldCount = int(sizeof kFields / sizeof kFields[0]);
inline constexpr const FieldInfo &fieldInfo(Field f) { return kFields[int(f)]; }
inline const char *fieldName(Field f) { return fieldInfo(f).name; }

// One readout: the text a control gets. Steps give them in the order they are applied.
struct Readout {
    Field field;
    QString text;
    bool operator==(const Readout &o) const { return field == o.field && text == o.text; }
};
using Readouts = QList<Readout>;

// The text last given to `field`, or nothing when the step does not touch it.
std::optional<QString> lastText(const Readouts &readouts, Field field);

// ---- operator and technology

// Shown operator name for a FullName text: spaces removed, then the name table (case-sensitive
// keys, the last key found wins); the name as given when no key is found.
QString OperatorName(const QString &fullName);

struct Technology {
    QString text;   // lblType: "4G", "3G", "2G"
    short type;     // CurrentType: 4, 3, 2
};
// Technology for a Rat text ("7", "2", "0"); nothing for any other text.
std::optional<Technology> TechnologyForRat(const QString &rat);

// The operator answer: ReadOperator (monitor/readings.h).

// ---- traffic and status

// The eight traffic readouts in their order (totals, currents, rates, times). `rateTag` is the
// Tag of lblDLRate: a number other than 0 writes the rates in bits ("12Mbps"), 0 or a text
// that is not a number in bytes ("1.5MB/s").
Readouts TrafficReadouts(const TrafficReading &traffic, const QString &rateTag);

// The status answer: ReadStatus (monitor/readings.h).

// ---- signal: the pieces

// The answer with every "&gt;=" and "&amp;lt;=" deleted.
QString CleanSignalAnswer(const QString &answer);

// Cell id normalisation: hexadecimal reading on a model that gives it so (hexCellId) or for a
// non-decimal id,
// again for an id beginning with "0", and +65536 for negatives. "N/A" stays "N/A", and
// so does an id that cannot be read (more than eight hexadecimal digits, a decimal beyond
// 64 bits).
QString NormaliseCellId(const QString &cellId, const api::DeviceModel &model);
// Normalised id n shown as n / divisor "/" n % divisor (LTE 256, 3G 65536), truncating towards
// zero. "N/A" for "N/A" and for an id that does not fit a 32-bit integer.
QString SplitCellId(const QString &normalised, int divisor);

// "No<i>" markers removed (30 down to 1), a leading ":" dropped, ":" as ",".
QString NeighbourList(const QString &neighbours);
// "sa<assign>  ssp<patterns>", or "N/A" when either part is missing.
QString TddText(const QString &answer);
// "Connected", "Idle" or "N/A" from the rrc_status element; nothing: keep the caption.
std::optional<QString> RrcState(const QString &answer);
// "B" + band, "BN" shown as "N" ("3" -> "B3", "N78" -> "N78", "N/A" -> "N/A"); "N/A" for
// anything that is no band number ("inf", "-1", "1e309", "").
QString BandText(const QString &band);
// Bandwidth as shown: "20MHz" -> "20 MHz", "1400KHz" -> "1.4 MHz", "3000KHz" -> "3 MHz".
QString BandwidthText(const QString &bandwidth);
// 10*log10 of the resource blocks of a bandwidth text: 20 MHz 20 ... 1.4 MHz 8; others 0.
int BandwidthOffset(const QString &bandwidth);
// The RSSI text without "dBm"; "N/A" for "-113" on a model whose floor means no value.
QString ReportedRssi(const QString &rssi, const api::DeviceModel &model);
// Downlink / uplink frequency text of a channel number text ("N/A" when it is not a number),
// read for the technology code: UARFCN on 3G, ARFCN on 2G (where the band and operator code
// settle DCS 1800 against PCS 1900), and EARFCN on LTE and any other code. On 3G and 2G a
// channel of no band shows "N/A"; on LTE the table's 0 shows "0.0MHz".
QString DownlinkFrequencyText(const QString &channel, short currentType = 4,
                              const QString &band = QString(), const QString &plmn = QString());
QString UplinkFrequencyText(const QString &channel, short currentType = 4,
                            const QString &band = QString(), const QString &plmn = QString());
// The 3G routing area code as shown: its leading number (0 when none) + 40960.
QString RoutingAreaText(const QString &rac);

// The element texts of a signal answer (already cleaned).
using SignalValues = SignalTexts;
SignalValues SignalValuesOf(const QString &cleanAnswer);

// ---- signal: the steps (projections of a reading onto the window's texts)

// The signal step of the full refresh. Ends with lblBand and lblNei; the icon comes after.
Readouts SignalReadouts(const SignalReading &signal);

// The signal part of a periodic tick, in two halves: lblPLMN and lblBand, then (after the
// tick's login test) the rest.
Readouts TickSignalHead(const SignalReading &signal);
Readouts TickSignalBody(const SignalReading &signal);

// The texts the full refresh leaves on the readouts of a reading, by role, each "N/A" where the
// step gives none: for whatever shows or logs a reading as the window does.
struct SignalDisplay {
    QString channel, dlFrequency, ulFrequency, bandwidth, plmn, cellId, areaCode, tdd, rrc, pci,
        band, neighbours;
    QString rssi, rsrp, rsrq, sinr, pusch, pucch, dlMcs, dlMcs2, ulMcs;   // the bars' values
    // The four level bars in the order of the history's series (RSRP, RSRQ, SINR, RSSI).
    std::array<QString, 4> levels() const { return {rsrp, rsrq, sinr, rssi}; }
};
SignalDisplay DisplayOf(const SignalReading &signal);

// ---- signal icon

struct BarState {
    QString val;
    short rank;
};
// The icon level from barRSRP, barRSRQ, barRSSI, barSINR: their worst Rank, or
// SignalIconLevel - 1 when all four show exactly "N/A"; never below 0. Shape1(i) is black for
// i up to the level.
int SignalIconLevelFor(const std::array<BarState, 4> &bars, short signalIconLevel);

} // namespace monitor
