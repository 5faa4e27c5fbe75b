/*
 * Turns the device's raw answers into records whose items pair the text to show with a value for
 * JSON. For the signal, the technology is settled first, because it decides how the answer is
 * read, which fields apply and what the channel number is called. Signal and traffic items are
 * laid out by constant tables, while the information answer is scanned element by element and then
 * mapped to fixed keys by infoJson. Signal fields that do not apply stay in the record as null and
 * out of the text, so the JSON has the same keys for every technology.
 */
#include "cli/readings.h"
#include "api/text.h"
#include "control/commands.h"
#include "monitor/format.h"
#include "monitor/history.h"
#include <QJsonArray>
#include <QSet>
#include <algorithm>

namespace cli {
namespace {

using monitor::SignalDisplay;
using monitor::SignalReading;

QString between(const QString &text, const char *before, const char *after) {
    return TextBetween(text, QLatin1String(before), QLatin1String(after));
}

// Technologies a value applies to.
enum Tech : unsigned { L = 1, U = 2, G = 4, None = 8, All = L | U | G | None };
// No technology has a bit of its own, so fields marked All (15) still apply without service: 15 &
// 8 is not zero, while L | U | G (7) & 8 is.
unsigned techBit(short type) {
    switch (type) {
    case 4: return L;
    case 3: return U;
    case 2: return G;
    default: return None;
    }
}

enum class Kind { Text, Number, Level };   // Level: a bar's value, shown with its unit

std::optional<double> number(const std::optional<double> &v) { return v; }
// Converts any other numeric optional and keeps an empty one empty. For optional<double> the plain
// overload above is preferred, so the tables can make the same call whatever the member's type.
template <typename T> std::optional<double> number(const std::optional<T> &v) {
    return v ? std::optional<double>(double(*v)) : std::nullopt;
}

// Text and number are fetched separately because technologies share display strings: the rsrp text
// serves both the RSRP and the RSCP row, while the numbers come from different members of the
// reading. The techs masks of such rows must not overlap, or one text would appear under two
// captions.
struct SignalField {
    const char *key;
    QString SignalDisplay::*text;                     // what the window shows
    std::optional<double> (*value)(const SignalReading &);   // the number (Text: none)
    const char *label;
    Kind kind;
    const char *unit;
    unsigned techs;
};

// A lambda without captures converts to the plain function pointer that the table stores. It is a
// macro because the member's name differs from row to row.
#define BRELIN_VALUE(member) [](const SignalReading &r) { return number(r.member); }
const auto kNoValue = [](const SignalReading &) { return std::optional<double>(); };

// In the order of the window's readouts: cell, then the bars.
const SignalField kSignalFields[] = {
    {"plmn", &SignalDisplay::plmn, kNoValue, "PLMN", Kind::Text, "", All},
    {"band", &SignalDisplay::band, kNoValue, "Band", Kind::Text, "", All},
    {"channel", &SignalDisplay::channel, BRELIN_VALUE(channel), "EARFCN", Kind::Number, "", L | U | G},
    {"dl_freq_mhz", &SignalDisplay::dlFrequency, BRELIN_VALUE(downlinkMHz), "DL Freq", Kind::Number, "MHz", L | U | G},
    {"ul_freq_mhz", &SignalDisplay::ulFrequency, BRELIN_VALUE(uplinkMHz), "UL Freq", Kind::Number, "MHz", L | U | G},
    {"bandwidth_mhz", &SignalDisplay::bandwidth, BRELIN_VALUE(bandwidthMHz), "Band Width", Kind::Number, "MHz", L},
    {"pci", &SignalDisplay::pci, BRELIN_VALUE(pci), "PCI", Kind::Number, "", L},
    {"sc", &SignalDisplay::pci, BRELIN_VALUE(pci), "SC", Kind::Number, "", U},
    {"tac", &SignalDisplay::areaCode, BRELIN_VALUE(areaCode), "TAC", Kind::Number, "", L},
    {"lac", &SignalDisplay::areaCode, BRELIN_VALUE(areaCode), "LAC", Kind::Number, "", U | G},
    {"tdd", &SignalDisplay::tdd, kNoValue, "TDD Config", Kind::Text, "", L},
    {"rrc", &SignalDisplay::rrc, kNoValue, "RRC State", Kind::Text, "", L},
    {"rssi_dbm", &SignalDisplay::rssi, BRELIN_VALUE(rssi), "RSSI", Kind::Level, "dBm", L | U | G},
    {"rsrp_dbm", &SignalDisplay::rsrp, BRELIN_VALUE(rsrp), "RSRP", Kind::Level, "dBm", L},
    {"rscp_dbm", &SignalDisplay::rsrp, BRELIN_VALUE(rscp), "RSCP", Kind::Level, "dBm", U},
    {"rsrq_db", &SignalDisplay::rsrq, BRELIN_VALUE(rsrq), "RSRQ", Kind::Level, "dB", L},
    {"ecio_db", &SignalDisplay::rsrq, BRELIN_VALUE(ecio), "EC/IO", Kind::Level, "dB", U},
    {"sinr_db", &SignalDisplay::sinr, BRELIN_VALUE(sinr), "SINR", Kind::Level, "dB", L},
    {"pusch_dbm", &SignalDisplay::pusch, BRELIN_VALUE(puschPower), "PUSCH TxPower", Kind::Level, "dBm", L},
    {"pucch_dbm", &SignalDisplay::pucch, BRELIN_VALUE(pucchPower), "PUCCH TxPower", Kind::Level, "dBm", L},
    {"tx_power_dbm", &SignalDisplay::pusch, BRELIN_VALUE(txPower), "TxPower", Kind::Level, "dBm", U | G},
    {"dl_mcs", &SignalDisplay::dlMcs, BRELIN_VALUE(dlMcs), "PDSCH MCS", Kind::Level, "", L},
    {"dl_mcs2", &SignalDisplay::dlMcs2, BRELIN_VALUE(dlMcs2), "PDSCH MCS 2", Kind::Level, "", L},
    {"ul_mcs", &SignalDisplay::ulMcs, BRELIN_VALUE(ulMcs), "PUSCH MCS", Kind::Level, "", L},
};
#undef BRELIN_VALUE

Item item(const QString &key, const QString &label, const QString &text, const QJsonValue &value,
          bool inText = true) {
    return Item{key, label, text, value, inText};
}

Item textItem(const char *key, const char *label, const QString &text) {
    return item(QLatin1String(key), QLatin1String(label), text, textValue(text));
}

// "12,45" becomes [12, 45]. A part that is not a number is kept as text in its place, so the list
// has as many entries as the answer has parts.
QJsonValue listValue(const QString &text) {
    if (text == kNA || text.isEmpty()) return QJsonValue::Null;
    QJsonArray list;
    for (const QString &part : text.split(u',')) {
        const auto n = numberIn(part);
        list.append(n ? numberValue(n) : QJsonValue(part));
    }
    return list;
}

} // namespace

short technologyOf(const SignalAnswers &a) {
    short type = monitor::ReadOperator(a.plmn).technology.value_or(0);
    // The status answer overrules the operator answer: without service the result is 0 even if the
    // operator answer still names a technology.
    if (monitor::ReadStatus(a.status).noService) type = 0;
    return type;
}

// Both logRecord and signalRecord read the signal through here, so a log entry and a printed
// record rest on the same technology and device model.
SignalReading signalReading(const SignalAnswers &a) {
    return monitor::ReadSignal(a.signal, technologyOf(a), api::DeviceModel::fromInformation(a.information));
}

namespace {

// What a channel number of the technology counts.
QString channelKindOf(short type) {
    switch (type) {
    case 4: return QStringLiteral("earfcn");
    case 3: return QStringLiteral("uarfcn");
    case 2: return QStringLiteral("arfcn");
    default: return QStringLiteral("channel");
    }
}

} // namespace

monitor::LogRecord logRecord(const SignalAnswers &a, const QString &trafficAnswer, const QDateTime &time) {
    return monitor::LogRecordOf(signalReading(a), monitor::ReadTraffic(trafficAnswer),
                                monitor::ReadStatus(a.status).networkType(), time);
}

Record signalRecord(const SignalAnswers &a) {
    const SignalReading reading = signalReading(a);
    const short type = reading.technology;
    const unsigned tech = techBit(type);
    const SignalDisplay shown = monitor::DisplayOf(reading);

    Record r;
    const auto technology = monitor::TechnologyForRat(between(a.plmn, "<Rat>", "</Rat>"));
    // The text comes from the operator answer's Rat, which may still be there without service;
    // testing type as well makes that case N/A.
    const QString techText = type != 0 && technology ? technology->text : kNA;
    r << textItem("technology", "Technology", techText);
    r << textItem("network_type", "NetType", monitor::ReadStatus(a.status).networkType());

    // The cell id after the area codes: shown as the window splits it (LTE eNB/cell, 3G
    // RNC/cell), given to scripts as the whole normalised number.
    const bool cellApplies = (tech & (L | U | G)) != 0;
    // Built ahead of the loop, which appends it right after the lac row of the table. Without a
    // technology the tech bit is 8, which shares no bit with L | U | G, so the value is null and
    // the item stays out of the text.
    const Item cellItem = item(QStringLiteral("cell_id"),
                               tech == L ? QStringLiteral("ECellID") : QStringLiteral("CellID"),
                               shown.cellId,
                               cellApplies ? numberValue(number(reading.cellId)) : QJsonValue::Null, cellApplies);

    for (const SignalField &f : kSignalFields) {
        const QString text = shown.*f.text;
        // On LTE tech is 1: the rsrp_dbm row (mask 1) applies, while the rscp_dbm row (mask 2)
        // gives 0 and becomes a null that is left out of the text.
        const bool applies = (f.techs & tech) != 0;
        const std::optional<double> v = f.value(reading);
        // Numbers come from the reading and not from the shown text, so display formatting does
        // not reach the JSON. Only Text fields take their value from the text.
        QJsonValue value = f.kind == Kind::Text ? textValue(text) : numberValue(v);
        QString shownText = text;
        // The unit is added only when a number was read, so the placeholder for a missing value
        // gets none: "-95" becomes "-95dBm". Number fields keep the window's text unchanged.
        if (f.kind == Kind::Level && v) shownText = text.trimmed() + QLatin1String(f.unit);
        // This row's caption follows the technology instead of the table: EARFCN on LTE, UARFCN on
        // 3G, ARFCN on 2G and CHANNEL without one.
        const bool channel = qstrcmp(f.key, "channel") == 0;
        const QString label = channel ? channelKindOf(type).toUpper() : QLatin1String(f.label);
        r << item(QLatin1String(f.key), label, shownText, applies ? value : QJsonValue::Null, applies);
        // What the channel number counts: the same element holds an EARFCN on LTE, a UARFCN
        // on 3G and an ARFCN on 2G.
        if (channel)
            r << item(QStringLiteral("channel_kind"), QString(), QString(),
                      applies ? QJsonValue(channelKindOf(type)) : QJsonValue(QJsonValue::Null), false);
        // The only place cell_id enters the record. Every row is visited whether it applies or
        // not, so it is added on LTE too; renaming or removing the lac row would drop it.
        if (qstrcmp(f.key, "lac") == 0) r << cellItem;
    }

    r << item(QStringLiteral("neighbours"), QStringLiteral("Neighbor PCI"), shown.neighbours,
              listValue(shown.neighbours));
    return r;
}

Record statusRecord(const StatusAnswers &a) {
    const monitor::OperatorReading op = monitor::ReadOperator(a.plmn);
    const monitor::StatusReading s = monitor::ReadStatus(a.status);
    // Three states: an answer that gives no switch state is shown as N/A and null, not as "off".
    const std::optional<bool> data = control::DataSwitchState(a.dataSwitch);
    Record r;
    r << textItem("operator", "Operator", op.name);
    r << textItem("technology", "Technology", op.technology ? monitor::TechnologyName(*op.technology) : kNA);
    r << textItem("network_type", "NetType", s.networkType());
    r << item(QStringLiteral("mobile_data"), QStringLiteral("Mobile data"),
              data ? (*data ? QStringLiteral("on") : QStringLiteral("off")) : kNA,
              data ? QJsonValue(*data) : QJsonValue(QJsonValue::Null));
    const auto battery = s.batteryPercent;
    r << item(QStringLiteral("battery_percent"), QStringLiteral("Battery"),
              battery ? s.batteryText.trimmed() + u'%' : kNA, numberValue(battery));
    // Charging is reported only along with a battery percentage; without one, s.charging is
    // ignored and the item is null rather than false.
    r << item(QStringLiteral("charging"), QStringLiteral("Charging"),
              battery ? (s.charging ? QStringLiteral("yes") : QStringLiteral("no")) : kNA,
              battery ? QJsonValue(s.charging) : QJsonValue(QJsonValue::Null));
    // The test is for presence, not for the number, so level 0 is reported as 0 and only a missing
    // level as null.
    r << item(QStringLiteral("signal_icon"), QStringLiteral("Signal icon"),
              s.signalIconLevel ? QString::number(*s.signalIconLevel) : kNA,
              s.signalIconLevel ? QJsonValue(int(*s.signalIconLevel)) : QJsonValue(QJsonValue::Null));
    r << textItem("dns_primary", "Primary DNS", s.dns1);
    r << textItem("dns_secondary", "Secondary DNS", s.dns2);
    return r;
}

Record trafficRecord(const QString &answer) {
    const monitor::TrafficReading t = monitor::ReadTraffic(answer);
    const monitor::Readouts texts = monitor::TrafficReadouts(t, QStringLiteral("0"));
    using monitor::TrafficReading;
    // The text is found by position in the readouts and the number by member, so each row's index
    // and member must name the same quantity. If the order of the readouts changes, these indexes
    // must follow, since nothing here would notice a mismatch. The rows' own order is the order of
    // printing.
    struct Row {
        int readout;   // its place among the traffic readouts (totals, currents, rates, times)
        std::optional<double> (*value)(const TrafficReading &);
        const char *key, *label;
    };
#define BRELIN_VALUE(member) [](const TrafficReading &r) { return number(r.member); }
    static const Row kRows[] = {
        {7, BRELIN_VALUE(currentConnectTime), "current_connect_time_s", "Cur Time"},
        {6, BRELIN_VALUE(totalConnectTime), "total_connect_time_s", "Total Time"},
        {3, BRELIN_VALUE(currentDownload), "current_download_bytes", "Cur DL"},
        {2, BRELIN_VALUE(currentUpload), "current_upload_bytes", "Cur UL"},
        {1, BRELIN_VALUE(totalDownload), "total_download_bytes", "Total DL"},
        {0, BRELIN_VALUE(totalUpload), "total_upload_bytes", "Total UL"},
        {4, BRELIN_VALUE(downloadRate), "dl_rate_bytes_per_s", "DL Rate"},
        {5, BRELIN_VALUE(uploadRate), "ul_rate_bytes_per_s", "UL Rate"},
    };
#undef BRELIN_VALUE
    Record r;
    for (const Row &row : kRows)
        r << item(QLatin1String(row.key), QLatin1String(row.label), texts[row.readout].text,
                  numberValue(row.value(t)));
    return r;
}

// Expects a flat list of elements: a matched element is consumed whole, so elements nested in it
// are not listed separately but stay as text in its value.
Record infoRecord(const QString &answer) {
    // Element after element, by plain search as everywhere: "<Name>", its text, "</Name>".
    // (Not FlattenTags line by line: a value holding a line break would read as lines of
    // its own there, looking like further elements.)
    Record r;
    for (qsizetype from = 0;;) {
        const qsizetype open = answer.indexOf(u'<', from);
        if (open < 0) break;
        const qsizetype end = answer.indexOf(u'>', open);
        if (end < 0) break;
        const QString name = answer.mid(open + 1, end - open - 1);
        // Moving past the tag before any continue guarantees progress. For <Imei>12</Imei> from 0,
        // end is 5 and from becomes 6; the closing tag is found at 8, the value is "12" and from
        // ends at 15.
        from = end + 1;
        // Closing tags left without a partner, the XML declaration and comments are not values.
        if (name.isEmpty() || name.startsWith(u'/') || name.startsWith(u'?') || name.startsWith(u'!')) continue;
        QString value;
        if (!name.endsWith(u'/')) {
            const QString close = QStringLiteral("</") + name + u'>';
            const qsizetype closeAt = answer.indexOf(close, from);
            // An element that is never closed is dropped, but the search resumes right after its
            // opening tag: <a><b>1</b> still gives b.
            if (closeAt < 0) continue;
            value = answer.mid(from, closeAt - from);
            from = closeAt + close.size();
        }
        // A self-closing element such as <Msisdn/> is listed under its name without the slash,
        // with N/A as text and null as value, just like an empty pair of tags.
        const QString key = name.endsWith(u'/') ? name.chopped(1) : name;
        r << item(key, key, value.isEmpty() ? kNA : value, textValue(value));
    }
    return r;
}

// Pairs of the device's element name, matched case-sensitively, and the key used in the JSON.
// Returning a reference to one static list also lets infoJson compare iterators from separate
// calls.
const QList<QPair<const char *, const char *>> &infoKeys() {
    static const QList<QPair<const char *, const char *>> kKeys = {
        {"DeviceName", "device_name"},
        {"SerialNumber", "serial_number"},
        {"Imei", "imei"},
        {"Imsi", "imsi"},
        {"Iccid", "iccid"},
        {"Msisdn", "msisdn"},
        {"HardwareVersion", "hardware_version"},
        {"SoftwareVersion", "software_version"},
        {"WebUIVersion", "webui_version"},
        {"MacAddress1", "mac_address1"},
        {"MacAddress2", "mac_address2"},
        {"WanIPAddress", "wan_ip_address"},
        {"WanIPv6Address", "wan_ipv6_address"},
        {"ProductFamily", "product_family"},
        {"Classify", "classify"},
        {"supportmode", "support_mode"},
        {"workmode", "work_mode"},
    };
    return kKeys;
}

QJsonObject infoJson(const Record &info) {
    QJsonObject out, raw;
    // Known keys start as null, so each is present in the result even when the device leaves its
    // element out.
    for (const auto &[element, key] : infoKeys()) out.insert(QLatin1String(key), QJsonValue::Null);
    QSet<QString> seen;
    for (const Item &i : info) {
        if (seen.contains(i.key)) continue;   // the first of repeated elements, as the text shows
        // Marked as seen whatever its value, so an empty first element wins over a filled repeat.
        // Plain toJson would keep the last one instead.
        seen.insert(i.key);
        const auto known = std::find_if(infoKeys().begin(), infoKeys().end(),
                                        [&](const auto &k) { return i.key == QLatin1String(k.first); });
        // A recognised element appears under its fixed key alone; the others go to "raw" under the
        // device's own names, where they cannot collide with the fixed keys.
        if (known != infoKeys().end()) out.insert(QLatin1String(known->second), i.value);
        else raw.insert(i.key, i.value);
    }
    out.insert(QStringLiteral("raw"), raw);
    return out;
}

// Takes the first item with the key. Null is the answer both for a missing key and for an item
// whose value is null, so callers cannot tell the two apart.
QJsonValue valueOf(const Record &record, const QString &key) {
    for (const Item &i : record)
        if (i.key == key) return i.value;
    return QJsonValue::Null;
}

// The counterpart of valueOf for the shown text: a missing key reads as N/A, and the text is
// returned unescaped, so printing it needs escapeText.
QString textOf(const Record &record, const QString &key) {
    for (const Item &i : record)
        if (i.key == key) return i.text;
    return kNA;
}

} // namespace cli
