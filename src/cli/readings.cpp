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

using monitor::Field;

QString between(const QString &text, const char *before, const char *after) {
    return TextBetween(text, QLatin1String(before), QLatin1String(after));
}

// Technologies a value applies to.
enum Tech : unsigned { L = 1, U = 2, G = 4, None = 8, All = L | U | G | None };
unsigned techBit(short type) {
    switch (type) {
    case 4: return L;
    case 3: return U;
    case 2: return G;
    default: return None;
    }
}

enum class Kind { Text, Number, Level };   // Level: a bar's value, shown with its unit

struct SignalField {
    const char *key;
    Field field;
    const char *label;
    Kind kind;
    const char *unit;
    unsigned techs;
};

// In the order of the window's readouts: cell, then the bars.
const SignalField kSignalFields[] = {
    {"plmn", Field::lblPLMN, "PLMN", Kind::Text, "", All},
    {"band", Field::lblBand, "Band", Kind::Text, "", All},
    {"channel", Field::lblARFCN, "EARFCN", Kind::Number, "", L | U | G},
    {"dl_freq_mhz", Field::lblDLFreq, "DL Freq", Kind::Number, "MHz", L | U | G},
    {"ul_freq_mhz", Field::lblULFreq, "UL Freq", Kind::Number, "MHz", L | U | G},
    {"bandwidth_mhz", Field::lblBW, "Band Width", Kind::Number, "MHz", L},
    {"pci", Field::lblPCI, "PCI", Kind::Number, "", L},
    {"sc", Field::lblPCI, "SC", Kind::Number, "", U},
    {"tac", Field::lblTAC, "TAC", Kind::Number, "", L},
    {"lac", Field::lblTAC, "LAC", Kind::Number, "", U | G},
    {"tdd", Field::lblTDD, "TDD Config", Kind::Text, "", L},
    {"rrc", Field::lblRRC, "RRC State", Kind::Text, "", L},
    {"rssi_dbm", Field::barRSSI, "RSSI", Kind::Level, "dBm", L | U | G},
    {"rsrp_dbm", Field::barRSRP, "RSRP", Kind::Level, "dBm", L},
    {"rscp_dbm", Field::barRSRP, "RSCP", Kind::Level, "dBm", U},
    {"rsrq_db", Field::barRSRQ, "RSRQ", Kind::Level, "dB", L},
    {"ecio_db", Field::barRSRQ, "EC/IO", Kind::Level, "dB", U},
    {"sinr_db", Field::barSINR, "SINR", Kind::Level, "dB", L},
    {"pusch_dbm", Field::barPUSCH, "PUSCH TxPower", Kind::Level, "dBm", L},
    {"pucch_dbm", Field::barPUCCH, "PUCCH TxPower", Kind::Level, "dBm", L},
    {"tx_power_dbm", Field::barPUSCH, "TxPower", Kind::Level, "dBm", U | G},
    {"dl_mcs", Field::barDLMCS, "PDSCH MCS", Kind::Level, "", L},
    {"dl_mcs2", Field::barDLMCS2, "PDSCH MCS 2", Kind::Level, "", L},
    {"ul_mcs", Field::barULMCS, "PUSCH MCS", Kind::Level, "", L},
};

// The texts the window's controls end with after the readouts are applied in their order,
// starting from "N/A"; SetNA clears what it clears in the window.
std::array<QString, monitor::kFieldCount> applied(const monitor::Readouts &readouts) {
    std::array<QString, monitor::kFieldCount> texts;
    texts.fill(kNA);
    for (const monitor::Readout &r : readouts) {
        const monitor::FieldInfo &info = monitor::fieldInfo(r.field);
        if (info.kind != monitor::FieldKind::Action) {
            texts[std::size_t(r.field)] = r.text;
            continue;
        }
        for (const monitor::FieldInfo &f : monitor::kFields)
            if (f.clearedBySetNA) texts[std::size_t(f.field)] = kNA;
    }
    return texts;
}

Item item(const QString &key, const QString &label, const QString &text, const QJsonValue &value,
          bool inText = true) {
    return Item{key, label, text, value, inText};
}

Item textItem(const char *key, const char *label, const QString &text) {
    return item(QLatin1String(key), QLatin1String(label), text, textValue(text));
}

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
    short type = 0;
    if (const auto t = monitor::OperatorFromAnswer(a.plmn).technology) type = t->type;
    if (monitor::ReadStatus(a.status).noService) type = 0;
    return type;
}

namespace {

api::DeviceModel modelOf(const SignalAnswers &a) { return api::DeviceModel::fromInformation(a.information); }

// What a channel number of the technology counts.
QString channelKindOf(short type) {
    switch (type) {
    case 4: return QStringLiteral("earfcn");
    case 3: return QStringLiteral("uarfcn");
    case 2: return QStringLiteral("arfcn");
    default: return QStringLiteral("channel");
    }
}

QString networkTypeOf(const monitor::StatusReading &status) {
    return status.fourGPlus ? QStringLiteral("4G+") : status.networkTypeName;
}

} // namespace

monitor::LogRecord logRecord(const SignalAnswers &a, const QString &trafficAnswer, const QDateTime &time) {
    const short type = technologyOf(a);
    const auto texts = applied(monitor::SignalReadouts(a.signal, type, modelOf(a)));
    auto text = [&](Field f) { return texts[std::size_t(f)]; };
    monitor::LogRecord r;
    r.time = time;
    if (type == 2 || type == 3 || type == 4) r.technology = monitor::TechnologyName(type);
    r.plmn = text(Field::lblPLMN);
    r.band = text(Field::lblBand);
    r.earfcn = text(Field::lblARFCN);
    r.pci = text(Field::lblPCI);
    r.cellId = text(Field::lblCI);
    r.setLevels(type, {text(Field::barRSRP), text(Field::barRSRQ), text(Field::barSINR), text(Field::barRSSI)});
    const monitor::TrafficRates rates = monitor::TrafficRatesOf(trafficAnswer);
    r.dlRate = rates.download;
    r.ulRate = rates.upload;
    r.networkType = networkTypeOf(monitor::ReadStatus(a.status));
    return r;
}

Record signalRecord(const SignalAnswers &a) {
    const api::DeviceModel model = modelOf(a);
    const short type = technologyOf(a);
    const unsigned tech = techBit(type);
    const auto texts = applied(monitor::SignalReadouts(a.signal, type, model));
    const monitor::StatusReading status = monitor::ReadStatus(a.status);

    Record r;
    const auto technology = monitor::TechnologyForRat(between(a.plmn, "<Rat>", "</Rat>"));
    const QString techText = type != 0 && technology ? technology->text : kNA;
    r << textItem("technology", "Technology", techText);
    r << textItem("network_type", "NetType", networkTypeOf(status));

    // The cell id after the area codes: shown as the window splits it (LTE eNB/cell, 3G
    // RNC/cell), given to scripts as the whole normalised number.
    const monitor::SignalValues values =
        monitor::SignalValuesOf(monitor::CleanSignalAnswer(a.signal));
    const QString cellId = monitor::NormaliseCellId(values.cellId, model);
    const bool cellApplies = (tech & (L | U | G)) != 0;
    const Item cellItem = item(QStringLiteral("cell_id"),
                               tech == L ? QStringLiteral("ECellID") : QStringLiteral("CellID"),
                               texts[std::size_t(Field::lblCI)],
                               cellApplies ? numberValue(numberIn(cellId)) : QJsonValue::Null, cellApplies);

    for (const SignalField &f : kSignalFields) {
        const QString text = texts[std::size_t(f.field)];
        const bool applies = (f.techs & tech) != 0;
        const QString unit = QLatin1String(f.unit);
        QJsonValue value = QJsonValue::Null;
        QString shown = text;
        switch (f.kind) {
        case Kind::Text: value = textValue(text); break;
        case Kind::Number: value = numberValue(numberIn(text, unit)); break;
        case Kind::Level: {
            const auto v = numberIn(text);
            value = numberValue(v);
            if (v) shown = text.trimmed() + unit;
            break;
        }
        }
        const bool channel = qstrcmp(f.key, "channel") == 0;
        const QString label = channel ? channelKindOf(type).toUpper() : QLatin1String(f.label);
        r << item(QLatin1String(f.key), label, shown, applies ? value : QJsonValue::Null, applies);
        // What the channel number counts: the same element holds an EARFCN on LTE, a UARFCN
        // on 3G and an ARFCN on 2G.
        if (channel)
            r << item(QStringLiteral("channel_kind"), QString(), QString(),
                      applies ? QJsonValue(channelKindOf(type)) : QJsonValue(QJsonValue::Null), false);
        if (qstrcmp(f.key, "lac") == 0) r << cellItem;
    }

    const QString neighbours = texts[std::size_t(Field::lblNei)];
    r << item(QStringLiteral("neighbours"), QStringLiteral("Neighbor PCI"), neighbours, listValue(neighbours));
    return r;
}

Record statusRecord(const StatusAnswers &a) {
    const monitor::OperatorReadout op = monitor::OperatorFromAnswer(a.plmn);
    const monitor::StatusReading s = monitor::ReadStatus(a.status);
    const std::optional<bool> data = control::DataSwitchState(a.dataSwitch);
    Record r;
    r << textItem("operator", "Operator", op.name);
    r << textItem("technology", "Technology", op.technology ? op.technology->text : kNA);
    r << textItem("network_type", "NetType", networkTypeOf(s));
    r << item(QStringLiteral("mobile_data"), QStringLiteral("Mobile data"),
              data ? (*data ? QStringLiteral("on") : QStringLiteral("off")) : kNA,
              data ? QJsonValue(*data) : QJsonValue(QJsonValue::Null));
    const auto battery = s.batteryReported ? numberIn(s.batteryText) : std::nullopt;
    r << item(QStringLiteral("battery_percent"), QStringLiteral("Battery"),
              battery ? s.batteryText.trimmed() + u'%' : kNA, numberValue(battery));
    r << item(QStringLiteral("charging"), QStringLiteral("Charging"),
              battery ? (s.charging ? QStringLiteral("yes") : QStringLiteral("no")) : kNA,
              battery ? QJsonValue(s.charging) : QJsonValue(QJsonValue::Null));
    r << item(QStringLiteral("signal_icon"), QStringLiteral("Signal icon"),
              s.signalIconLevel ? QString::number(*s.signalIconLevel) : kNA,
              s.signalIconLevel ? QJsonValue(int(*s.signalIconLevel)) : QJsonValue(QJsonValue::Null));
    r << textItem("dns_primary", "Primary DNS", s.dns1);
    r << textItem("dns_secondary", "Secondary DNS", s.dns2);
    return r;
}

Record trafficRecord(const QString &answer) {
    const monitor::Readouts texts = monitor::TrafficReadouts(answer, QStringLiteral("0"));
    struct Row {
        Field field;
        const char *element, *key, *label;
    };
    static const Row kRows[] = {
        {Field::lblCurrentTime, "CurrentConnectTime", "current_connect_time_s", "Cur Time"},
        {Field::lblTotalTime, "TotalConnectTime", "total_connect_time_s", "Total Time"},
        {Field::lblCurrentDL, "CurrentDownload", "current_download_bytes", "Cur DL"},
        {Field::lblCurrentUL, "CurrentUpload", "current_upload_bytes", "Cur UL"},
        {Field::lblTotalDL, "TotalDownload", "total_download_bytes", "Total DL"},
        {Field::lblTotalUL, "TotalUpload", "total_upload_bytes", "Total UL"},
        {Field::lblDLRate, "CurrentDownloadRate", "dl_rate_bytes_per_s", "DL Rate"},
        {Field::lblULRate, "CurrentUploadRate", "ul_rate_bytes_per_s", "UL Rate"},
    };
    Record r;
    for (const Row &row : kRows) {
        const QString text = monitor::lastText(texts, row.field).value_or(kNA);
        // The number behind a readout the window could format; N/A stays null.
        std::optional<double> v;
        if (text != kNA) {
            bool ok = false;
            const QString raw = TextBetween(answer, QStringLiteral("<%1>").arg(QLatin1String(row.element)),
                                            QStringLiteral("</%1>").arg(QLatin1String(row.element)));
            const double d = raw.toDouble(&ok);
            if (ok) v = d;
        }
        r << item(QLatin1String(row.key), QLatin1String(row.label), text, numberValue(v));
    }
    return r;
}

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
        from = end + 1;
        if (name.isEmpty() || name.startsWith(u'/') || name.startsWith(u'?') || name.startsWith(u'!')) continue;
        QString value;
        if (!name.endsWith(u'/')) {
            const QString close = QStringLiteral("</") + name + u'>';
            const qsizetype closeAt = answer.indexOf(close, from);
            if (closeAt < 0) continue;
            value = answer.mid(from, closeAt - from);
            from = closeAt + close.size();
        }
        const QString key = name.endsWith(u'/') ? name.chopped(1) : name;
        r << item(key, key, value.isEmpty() ? kNA : value, textValue(value));
    }
    return r;
}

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
    for (const auto &[element, key] : infoKeys()) out.insert(QLatin1String(key), QJsonValue::Null);
    QSet<QString> seen;
    for (const Item &i : info) {
        if (seen.contains(i.key)) continue;   // the first of repeated elements, as the text shows
        seen.insert(i.key);
        const auto known = std::find_if(infoKeys().begin(), infoKeys().end(),
                                        [&](const auto &k) { return i.key == QLatin1String(k.first); });
        if (known != infoKeys().end()) out.insert(QLatin1String(known->second), i.value);
        else raw.insert(i.key, i.value);
    }
    out.insert(QStringLiteral("raw"), raw);
    return out;
}

QJsonValue valueOf(const Record &record, const QString &key) {
    for (const Item &i : record)
        if (i.key == key) return i.value;
    return QJsonValue::Null;
}

QString textOf(const Record &record, const QString &key) {
    for (const Item &i : record)
        if (i.key == key) return i.text;
    return kNA;
}

} // namespace cli
