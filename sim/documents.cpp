/*
 * Builds the simulated device's answers as ordered lists of tags and values, then turns them into
 * text. Each builder takes one Snapshot and keeps nothing between calls, so documents made from
 * the same Snapshot agree on service, connection and time. The signal document is built in layers:
 * an empty frame, the profile's values, the cell the radio moved to, then a manual registration,
 * and each later layer overwrites the earlier ones. render() puts values in as raw text, which
 * lets a value carry nested elements; element() goes the other way and takes one value out of a
 * request body.
 */
#include "sim/documents.h"
#include "sim/bands.h"
#include "sim/control.h"
#include <cmath>

namespace sim::docs {
namespace {

QByteArray num(double v) { return QByteArray::number(v, 'g', 15); }

// The texts of the status and current network documents that depend on the profile alone.
struct Radio {
    const char *networkType, *networkTypeEx, *rat, *signalIcon, *fullName, *shortName, *numeric;
};

// The entries are static, so the returned reference stays valid after the call.
const Radio &radio(Profile p) {
    static const Radio lte{"19", "101", "7", "4", "CHINA UNICOM", "UNICOM", "46001"};
    static const Radio umts{"9", "46", "2", "3", "CHINA UNICOM", "UNICOM", "46001"};
    static const Radio gsm{"3", "22", "0", "2", "CHINA MOBILE", "CMCC", "46000"};
    static const Radio none{"0", "0", "", "0", "", "", ""};
    switch (p) {
    case Profile::Lte: return lte;
    case Profile::Umts: return umts;
    case Profile::Gsm: return gsm;
    case Profile::NoService: break;
    }
    // NoService leaves the switch by its break and ends here. As the switch has no default, a
    // compiler can warn when a new profile is not handled.
    return none;
}

// Mobile data needs both the switch and service. The status, traffic and information documents all
// ask here, so that they cannot disagree about the connection.
bool connected(const Snapshot &s) { return s.dataSwitch && s.profile != Profile::NoService; }

} // namespace

// The sine stays within -1 and 1, and the result is rounded to a multiple of `step`. With base
// -95, span 2 and period 31, t = 7.75 is a quarter of the period and gives -93. The base itself
// must be a multiple of `step` to come out unchanged at t = 0: -10.5 needs step 0.5, since step 1
// would round it to -11.
double wander(double base, double t, double span, double period, double step) {
    const double v = base + span * std::sin(2 * M_PI * t / period);
    return std::round(v / step) * step;
}

const QList<Network> &networks(Profile p) { return scanNetworks(p); }   // sim/control.cpp

// The levels of one profile have different periods, so they do not rise and fall together; at t =
// 0 each has its base value.
Elements signal(const Snapshot &s) {
    const double t = s.t;
    // Every technology answers the same elements; those of other technologies stay empty.
    Elements e{{"pci", ""}, {"sc", ""}, {"cell_id", ""}, {"rsrq", ""}, {"rsrp", ""},
               {"rssi", ""}, {"sinr", ""}, {"rscp", ""}, {"ecio", ""}, {"mode", ""},
               {"ulbandwidth", ""}, {"dlbandwidth", ""}, {"txpower", ""}, {"tdd", ""},
               {"ul_mcs", ""}, {"dl_mcs", ""}, {"earfcn", ""}, {"rrc_status", ""},
               {"rac", ""}, {"lac", ""}, {"tac", ""}, {"band", ""}, {"nei_cellid", ""},
               {"plmn", ""}, {"ims", "0"}, {"wdlfreq", ""}, {"lteulfreq", ""},
               {"ltedlfreq", ""}, {"transmode", ""}, {"enodeb_id", ""}, {"cqi0", ""},
               {"cqi1", ""}};
    // Replacing in place keeps the order of the elements the same for every profile. A tag missing
    // from the list above would be appended at the end, not refused.
    auto set = [&e](const QByteArray &tag, const QByteArray &value) { setElement(e, tag, value); };
    switch (s.profile) {
    case Profile::Lte:
        set("pci", "337");
        set("cell_id", "1A2B3C4");
        set("rsrq", num(wander(-10.5, t, 2, 47, 0.5)) + "dB");
        set("rsrp", num(wander(-95, t, 2, 31)) + "dBm");
        set("rssi", num(wander(-67, t, 2, 37)) + "dBm");
        set("sinr", num(wander(12, t, 2, 23)) + "dB");
        set("mode", "7");
        set("ulbandwidth", "20MHz");
        set("dlbandwidth", "20MHz");
        set("txpower", "PPusch:" + num(wander(7, t, 2, 29)) + "dBm PPucch:-2dBm PSrs:0dBm PPrach:-6dBm");
        set("ul_mcs", "mcsUpCarrier1:24");
        set("dl_mcs", "mcsDownCarrier1Code0:27 mcsDownCarrier1Code1:27 ");
        set("earfcn", "DL:1650 UL:19650");
        set("rrc_status", "1");
        set("tac", "21550");
        set("band", "3");
        set("nei_cellid", "No1:120No2:87No3:301");
        set("plmn", "46001");
        set("lteulfreq", "17550");
        set("ltedlfreq", "18500");
        set("transmode", "TM[3]");
        set("enodeb_id", "0107187");
        set("cqi0", "11");
        set("cqi1", "10");
        // Both calls overwrite values set above, so they must come after them. The cell of a band
        // lock takes precedence: while it is set, `s.cell` has no effect. With `s.cell` 0,
        // moveToCell changes nothing.
        if (s.lteCell) bands::applyCell(*s.lteCell, t, e);   // a band lock moved the radio
        else moveToCell(e, s);                             // or a handover did
        break;
    // The level of the serving cell is given by rscp and ecio here; rsrp, rsrq and sinr stay
    // empty.
    case Profile::Umts:
        set("sc", "123");
        set("cell_id", "2558877");
        set("rssi", num(wander(-71, t, 2, 37)) + "dBm");
        set("rscp", num(wander(-85, t, 2, 31)) + "dBm");
        set("ecio", num(wander(-7, t, 2, 23)) + "dB");
        set("mode", "2");
        set("txpower", "stxpwr:" + num(wander(10, t, 2, 29)) + "dBm");
        set("earfcn", "DL:10700 UL:9750");
        set("rac", "5");
        set("lac", "41394");
        set("band", "1");
        set("nei_cellid", "No1:211No2:98");
        set("plmn", "46001");
        set("wdlfreq", "21400");
        break;
    case Profile::Gsm:
        set("cell_id", "12345");
        set("rssi", num(wander(-75, t, 2, 37)) + "dBm");
        set("mode", "0");
        set("txpower", "stxpwr:" + num(wander(24, t, 2, 29)) + "dBm");
        set("earfcn", "DL:60 UL:60");
        set("lac", "9533");
        set("plmn", "46000");
        break;
    // The list stays as it began: every element empty except ims, which is "0".
    case Profile::NoService:
        break;
    }
    // This must follow the switch, which sets the profile's own plmn. Without service the element
    // stays empty even if a network was chosen by hand.
    if (!s.plmn.isEmpty() && s.profile != Profile::NoService) set("plmn", s.plmn.toUtf8());   // registered by hand
    return e;
}

// Service and connection are reported separately: with data switched off on a working network,
// ConnectionStatus is 902 and the DNS addresses are empty, while ServiceStatus stays 2.
Elements status(const Snapshot &s) {
    const Radio &r = radio(s.profile);
    const bool online = connected(s);
    const bool service = s.profile != Profile::NoService;
    return {{"ConnectionStatus", online ? "901" : "902"},
            {"WifiConnectionStatus", ""},
            {"SignalStrength", ""},
            {"SignalIcon", r.signalIcon},
            {"CurrentNetworkType", r.networkType},
            {"CurrentServiceDomain", service ? "3" : "0"},
            {"RoamingStatus", "0"},
            {"BatteryStatus", "0"},
            {"BatteryLevel", "4"},
            {"BatteryPercent", "80"},
            {"simlockStatus", "0"},
            {"PrimaryDns", online ? "10.53.0.1" : ""},
            {"SecondaryDns", online ? "10.53.0.2" : ""},
            {"PrimaryIPv6Dns", ""},
            {"SecondaryIPv6Dns", ""},
            {"CurrentWifiUser", "2"},
            {"TotalWifiUser", "16"},
            {"currenttotalwifiuser", "16"},
            {"ServiceStatus", service ? "2" : "1"},
            {"SimStatus", "1"},
            {"WifiStatus", "1"},
            {"CurrentNetworkTypeEx", r.networkTypeEx},
            {"maxsignal", "5"},
            {"wifiindooronly", "0"},
            {"wififrequence", "0"},
            {"classify", "mobile-wifi"},
            {"flymode", "0"},
            {"cellroam", "1"},
            {"usbup", "0"}};
}

// Volumes and times grow linearly with the online time, while the two rates wander with `t` around
// the averages. After 10 s online without a restart, CurrentDownload is 734003200 + 15728640 =
// 749731840 and CurrentConnectTime is 3735.
Elements traffic(const Snapshot &s) {
    const double t = s.t, on = s.online;   // counters and times grow only with data on
    const double down = 1572864, up = 131072;   // average rates, bytes per second
    const bool online = connected(s);
    // The counters are 64 bits wide because the download total already starts at 40 GiB, which
    // does not fit in 32 bits.
    const auto count = [](double v) { return QByteArray::number(qint64(std::llround(v))); };
    // The current connection: since the start, or from nothing after a restart.
    const bool restarted = s.restartedOnline >= 0;
    // A restart at 0 s online counts as one, as only a negative value means none. Restarted at 100
    // and now at 130, the session is 30 s with 47185920 bytes down; the totals run on regardless.
    const double session = restarted ? on - s.restartedOnline : on;
    return {{"CurrentConnectTime", count((restarted ? 0 : 3725) + session)},
            {"CurrentUpload", count((restarted ? 0 : 52428800) + up * session)},
            {"CurrentDownload", count((restarted ? 0 : 734003200) + down * session)},
            {"CurrentDownloadRate", online ? count(wander(down, t, down * 0.3, 13)) : "0"},
            {"CurrentUploadRate", online ? count(wander(up, t, up * 0.3, 11)) : "0"},
            {"TotalUpload", count(3221225472.0 + up * on)},
            {"TotalDownload", count(42949672960.0 + down * on)},
            {"TotalConnectTime", count(90125 + on)},
            {"showtraffic", "1"}};
}

// Starts from the profile's own operator. A manual registration replaces the number and technology
// with those of the Snapshot, and the names with those of the scan entry that has the same number.
Elements currentPlmn(const Snapshot &s) {
    const Radio &r = radio(s.profile);
    QByteArray fullName = r.fullName, shortName = r.shortName, numeric = r.numeric, rat = r.rat;
    if (!s.plmn.isEmpty() && s.profile != Profile::NoService) {
        numeric = s.plmn.toUtf8();
        rat = s.plmnRat.toUtf8();
        // Only the number is compared, not the technology, so the first entry with that number
        // gives the names. If none matches, the profile's names stay.
        for (const Network &n : networks(s.profile))
            if (numeric == n.numeric) {
                fullName = n.fullName;
                shortName = n.shortName;
                break;
            }
    }
    return {{"State", s.profile == Profile::NoService ? "" : "0"},
            {"FullName", fullName},
            {"ShortName", shortName},
            {"Numeric", numeric},
            {"Rat", rat},
            {"Spn", ""}};
}

// Only the name, the WAN address and the work mode vary. The address is there only while data is
// connected.
Elements information(const Snapshot &s) {
    return {{"DeviceName", s.deviceName.toUtf8()},
            {"SerialNumber", "BRL7S21A28001234"},
            {"Imei", "861234051234567"},
            {"Imsi", "460011234567890"},
            {"Iccid", "89860112345678901234"},
            {"Msisdn", ""},
            {"HardwareVersion", "BRL1X600M"},
            {"SoftwareVersion", "2.1.4.12(R5C02)"},
            {"WebUIVersion", "WebUI 2.1.4.12(W3C01)"},
            {"MacAddress1", "00:1E:10:5A:3C:21"},
            {"MacAddress2", ""},
            {"WanIPAddress", connected(s) ? "10.143.27.86" : ""},
            {"ProductFamily", "LTE"},
            {"Classify", "cpe"},
            {"supportmode", "LTE|WCDMA|GSM"},
            {"workmode", s.profile == Profile::Umts  ? "WCDMA"
                         : s.profile == Profile::Gsm ? "GSM"
                                                     : "LTE"}};
}

Elements netModeList(const Snapshot &s) { return bands::netModeList(s.bands); }

Elements netMode(const Snapshot &s) {
    return {{"NetworkMode", s.netMode.toUtf8()},
            {"NetworkBand", s.networkBand.toUtf8()},
            {"LTEBand", s.lteBand.toUtf8()}};
}

// The whole list is the value of a single element, as ready markup that render() passes through
// unchanged. If the scan finds nothing, Networks holds just a line end.
Elements plmnList(const Snapshot &s) {
    QByteArray list = "\r\n";
    // Each entry starts from a QByteArray because two plain C strings cannot be joined with +.
    for (const Network &n : networks(s.profile))
        list += QByteArray("<Network>\r\n<Index>") + n.index + "</Index>\r\n<State>" + n.state
              + "</State>\r\n<FullName>" + n.fullName + "</FullName>\r\n<ShortName>" + n.shortName
              + "</ShortName>\r\n<Numeric>" + n.numeric + "</Numeric>\r\n<Rat>" + n.rat
              + "</Rat>\r\n</Network>\r\n";
    return {{"Networks", list}};
}

Elements dataSwitch(const Snapshot &s) { return {{"dataswitch", s.dataSwitch ? "1" : "0"}}; }

// Only the first element with the tag changes, and it keeps its place in the list.
void setElement(Elements &e, const QByteArray &tag, const QByteArray &value) {
    for (auto &item : e)
        if (item.first == tag) {
            item.second = value;
            // Without this return the tag would also be appended below and appear twice.
            return;
        }
    e.append({tag, value});
}

// Unlike setElement, this acts on every element with the tag; an absent tag changes nothing.
void removeElement(Elements &e, const QByteArray &tag) {
    e.removeIf([&tag](const QPair<QByteArray, QByteArray> &item) { return item.first == tag; });
}

// Elements come out in list order. Values are not escaped, which plmnList relies on for its nested
// entries.
QByteArray render(const Elements &e) {
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<response>\r\n";
    for (const auto &[tag, value] : e) out += '<' + tag + '>' + value + "</" + tag + ">\r\n";
    return out + "</response>\r\n";
}

// The root element is error instead of response, which is how a client can tell the two apart.
QByteArray errorDocument(int code) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<error><code>" + QByteArray::number(code)
         + "</code><message></message></error>\r\n";
}

QByteArray okDocument() { return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<response>OK</response>\r\n"; }

QByteArray errorPage(int status, const QByteArray &reason) {
    const QByteArray title = QByteArray::number(status) + ' ' + reason;
    return "<!DOCTYPE html>\r\n<html><head><title>" + title + "</title></head>\r\n<body><h1>" + title
         + "</h1><p>The device could not handle the request.</p></body></html>\r\n";
}

// Finds the first opening tag written exactly so, without attributes: for tag "a" in "<a>5</a>"
// the text runs from 3 to 4 and is "5". Entities are not decoded. An absent, an empty and an
// unclosed element all give an empty result.
QByteArray element(const QByteArray &body, const QByteArray &tag) {
    const QByteArray open = '<' + tag + '>', close = "</" + tag + '>';
    const qsizetype start = body.indexOf(open);
    if (start < 0) return {};
    // The closing tag is searched from behind the opening one, so a stray closing tag earlier in
    // the body cannot match.
    const qsizetype from = start + open.size(), end = body.indexOf(close, from);
    return end < 0 ? QByteArray() : body.mid(from, end - from);
}

} // namespace sim::docs
