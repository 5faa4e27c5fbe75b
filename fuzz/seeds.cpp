// brelin-fuzz-seeds DIR: writes the seed corpus of every fuzz target into DIR/<name>/: the
// simulated device's documents in all four radio profiles, and hostile cases (nested and
// truncated tags, numbers out of every range, non-UTF-8 bytes, control characters, gzip
// bombs). Rerun it after changing the simulator's documents:
//   build-fuzz/fuzz/brelin-fuzz-seeds fuzz/corpus
#include "sim/documents.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <zlib.h>

namespace {

using sim::Profile;
using sim::docs::Elements;
using sim::docs::Snapshot;

// main sets this from its argument before it calls the first seed function; put builds its paths
// from it, so a put before that would write below the file system root.
QString g_root;

// A byte-string literal with every byte it holds, NUL bytes included.
#define BYTES(literal) QByteArray(literal, qsizetype(sizeof(literal) - 1))

// A seed: parameters (each ended by NUL) and the device text, as fuzz.h reads them.
QByteArray seed(const QByteArrayList &params, const QByteArray &text) {
    QByteArray s;
    // The NUL is added after an empty parameter too, since the count of NULs tells the reader how
    // many parameters there are: seed({"", ""}, "text") gives two NULs and then "text". An empty
    // list leaves the bare text. A parameter that holds a NUL of its own reads back as more than
    // one.
    for (const QByteArray &p : params) s += p + '\0';
    return s + text;
}

// Creates DIR/<target>/ when needed and replaces a file of the same name, so two seeds given one
// name under one target leave just the later one. That is why the callers number their names. An
// open or write that fails ends the whole program with status 1.
void put(const char *target, const char *name, const QByteArray &content) {
    const QString dir = g_root + u'/' + QLatin1String(target);
    // The result is not looked at here: a directory that could not be made shows up as a failed
    // open just below.
    QDir().mkpath(dir);
    QFile f(dir + u'/' + QLatin1String(name));
    // write returns the number of bytes taken, or -1 on an error, so comparing with the size
    // catches a short write as well as a failed one.
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
        std::exit(1);
    }
}

// Compresses the input in one call. The sign and size of windowBits choose the wrapper around the
// same deflate data, which is how the three helpers below differ.
QByteArray compress(const QByteArray &in, int windowBits) {
    z_stream zs{};
    deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY);
    // deflateBound has to come after deflateInit2, because the bound depends on the wrapper and
    // level set there. With this much room a single deflate call with Z_FINISH can complete the
    // stream, so no output loop is needed.
    QByteArray out(int(deflateBound(&zs, uLong(in.size()))) + 64, Qt::Uninitialized);
    // zlib declares next_in without const by default; deflate just reads from it, so the cast does
    // not let the caller's bytes change.
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
    zs.avail_in = uInt(in.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    // The buffer was made uninitialized and larger than needed, so without this cut the seed would
    // end in random bytes and differ from run to run.
    out.truncate(qsizetype(zs.total_out));
    deflateEnd(&zs);
    return out;
}
// In zlib, adding 16 to the window bits asks for a gzip header and trailer, the plain value gives
// the zlib wrapper, and a negative value gives deflate data with no wrapper.
QByteArray gzip(const QByteArray &in) { return compress(in, 16 + MAX_WBITS); }
QByteArray zlibWrapped(const QByteArray &in) { return compress(in, MAX_WBITS); }
QByteArray rawDeflate(const QByteArray &in) { return compress(in, -MAX_WBITS); }

// Renders a list of elements, with one of them changed if a tag is given. The list is taken by
// value, so the caller can go on using its own as the unchanged base. The test is on the tag and
// not on the value, so an empty value still counts as a change, as the "rrc-empty" seed needs.
QByteArray doc(Elements e, const QByteArray &tag = {}, const QByteArray &value = {}) {
    if (!tag.isEmpty()) sim::docs::setElement(e, tag, value);
    return sim::docs::render(e);
}

// The common starting point for the simulated documents: two snapshots from here differ in the
// profile alone until a caller sets more fields, as trafficStatusSeeds does with the times and
// bandSeeds with the band set.
Snapshot snap(Profile p) {
    Snapshot s;
    s.profile = p;
    s.deviceName = QStringLiteral("BRL-7S");
    s.netMode = QStringLiteral("00");
    s.networkBand = QStringLiteral("3FFFFFFF");
    s.lteBand = QStringLiteral("800C5");
    return s;
}

// The name becomes part of the seed file names, so renaming a profile here leaves the files of
// earlier runs behind under the old name.
const struct {
    Profile p;
    const char *name;
} kProfiles[] = {{Profile::Lte, "lte"}, {Profile::Umts, "3g"}, {Profile::Gsm, "2g"}, {Profile::NoService, "none"}};

// Texts that break naive number handling.
const char *const kNumbers[] = {"1e309", "-1e309", "NaN", "nan", "inf", "-inf", "9223372036854775808",
                                "-9223372036854775809", "18446744073709551616", "2147483648",
                                "-2147483649", "4294967296", "1099511627776", "1099511627775",
                                "-5", "-0", "0", "  12", "12a", "0x10", "1,5", "1.5e3", "",
                                "1e-320", "1023.995", "1048575.999", "65536", "-65537"};

// Text pieces that hurt a text search or a terminal.
const QByteArray kHostile[] = {
    "<a><a>1</a></a>", "<a>1</", "<a>1</a", "</</a>>", "<<>>", "</", "<", ">",
    BYTES("\xff\xfe\xfd<a>\xc3</a>\x80"), BYTES("\xed\xa0\x80<x>\xf4\x90\x80\x80</x>"),
    BYTES("\0\0\0"), "\x01\x02\x1b[31m\r\n\t\x7f", "&gt;=&amp;lt;=&amp;gt;=",
    QByteArray(3000, '<'), QByteArray(3000, '>'),
};

void signalSeeds() {
    int i = 0;
    for (const auto &pr : kProfiles) {
        const QByteArray d = doc(sim::docs::signal(snap(pr.p)));
        for (const char *type : {"4", "3", "2", "0", "7"})
            for (const char *caption : {"Brelin monitor", "Brelin monitor TR90", "MXC308"}) {
                if (++i % 3) continue;   // a spread, not every combination
                put("signal", qPrintable(QStringLiteral("%1-type%2-%3").arg(QLatin1String(pr.name), QLatin1String(type)).arg(i)),
                    seed({type, caption}, d));
            }
        put("signal", qPrintable(QStringLiteral("plain-%1").arg(QLatin1String(pr.name))), d);
        // The two parameters are the markers to search between, and the whole signal document is
        // the text searched.
        put("text_between", qPrintable(QStringLiteral("signal-%1").arg(QLatin1String(pr.name))),
            seed({"<rsrp>", "</rsrp>"}, d));
        put("readout_helpers", qPrintable(QStringLiteral("signal-%1").arg(QLatin1String(pr.name))), d);
    }
    const Elements lte = sim::docs::signal(snap(Profile::Lte));
    // Each row replaces one element of the LTE document and leaves the rest intact, so an odd
    // result can be traced to one value. Some sit on an edge: read as hexadecimal, 100000000 is
    // 2^32, one more than FFFFFFFF, which has its own row.
    const struct {
        const char *name, *tag, *value;
    } odd[] = {
        {"cell-9hex", "cell_id", "100000000"}, {"cell-neg", "cell_id", "-1"},
        {"cell-huge", "cell_id", "99999999999999999999"}, {"cell-ffff", "cell_id", "FFFFFFFF"},
        {"earfcn-huge", "earfcn", "DL:99999999999 UL:-1"}, {"earfcn-gap", "earfcn", "DL:20000 UL:10"},
        {"rsrp-nan", "rsrp", "NaNdBm"}, {"rsrq-unknown", "rsrq", "Unknown"},
        {"bw-1400", "dlbandwidth", "1400KHz"}, {"bw-3000", "dlbandwidth", "3000KHz"},
        {"rsrp-1e309", "rsrp", "1e309dBm"}, {"sinr-ge", "sinr", "&gt;=30dB"},
        {"nei-long", "nei_cellid", "No30:1No12:2No1:3No11:4"}, {"band-n78", "band", "N78"},
        {"tdd", "tdd", "SubframeAssign:2 SubframePatterns:7"}, {"rrc-empty", "rrc_status", ""},
        {"tx-3g", "txpower", "stxpwr:1e309dBm"}, {"rac-big", "rac", "1e400"},
    };
    // The same odd document is written twice, with type 4 and with type 3 and another caption, so
    // that both sets of parameters meet the same bad value.
    for (const auto &o : odd) {
        const QByteArray d = doc(lte, o.tag, o.value);
        put("signal", o.name, seed({"4", "Brelin monitor"}, d));
        put("signal", qPrintable(QStringLiteral("%1-3g").arg(QLatin1String(o.name))),
            seed({"3", "Brelin monitor TR90"}, d));
    }
    // The first closing tag belongs to the inner opening tag, so a search from the first "<rsrp>"
    // to the next "</rsrp>" yields "<rsrp>-90", a value with a tag in it, and leaves "dBm</rsrp>"
    // over.
    put("signal", "nested", seed({"4", "x"}, "<rsrp><rsrp>-90</rsrp>dBm</rsrp><earfcn>DL:<earfcn>DL:1 UL:2</earfcn>"));
    // The cut is made by byte count, without regard to where a tag or value ends.
    put("signal", "truncated", seed({"4", "x"}, doc(lte).left(700)));
    // -32768 is the lowest signed 16-bit number.
    put("signal", "type-neg", seed({"-32768", "MXC308"}, doc(lte, "rssi", "-113dBm")));
}

void textSeeds() {
    const Snapshot lte = snap(Profile::Lte);
    put("text_between", "status", doc(sim::docs::status(lte)));
    put("text_between", "traffic", seed({"<CurrentDownloadRate>", "</CurrentDownloadRate>"},
                                         doc(sim::docs::traffic(lte))));
    // The end marker is also the last character of the start marker. The search for the end has to
    // begin behind the whole start marker, which gives "x</b"; begun any earlier it would find the
    // ">" of "<b>" itself.
    put("text_between", "self-end", seed({"<b>", ">"}, "<b>x</b>"));
    // With equal markers, the second search must not find the first "a" again; the text between is
    // "X".
    put("text_between", "same-marker", seed({"a", "a"}, "aXa"));
    put("text_between", "empty-markers", seed({"", ""}, "text"));
    put("text_between", "nested", seed({"<a>", "</a>"}, "<a><a>1</a></a>"));
    // The first "</a>" stands before the opening tag, so an end looked up from the start of the
    // text would lie before the beginning.
    put("text_between", "end-first", seed({"<a>", "</a>"}, "</a><a>1</a>"));
    // The byte C3 opens a two-byte UTF-8 character. It stands here once with its second byte and
    // once without, and as a marker it is no valid text by itself.
    put("text_between", "non-utf8", seed({"\xc3", "\xff"}, BYTES("\xc3\xa9\xc3<a>\xff\xfe</a>")));
    put("text_between", "cjk", seed({"<n>", "</n>"}, "<n>中国移动</n>"));

    put("flatten_tags", "information", doc(sim::docs::information(lte)));
    put("flatten_tags", "plmn-list", doc(sim::docs::plmnList(lte)));
    put("flatten_tags", "net-mode-list", doc(sim::docs::netModeList(lte)));
    put("flatten_tags", "error", sim::docs::errorDocument(125002));
    put("flatten_tags", "error-page", sim::docs::errorPage(500, "Internal Server Error"));
    // Two hundred different tag names, so that taking out one pair does not take out the next.
    put("flatten_tags", "many-tags", [] {
        QByteArray t;
        for (int i = 0; i < 200; ++i) t += "<t" + QByteArray::number(i) + ">v</t" + QByteArray::number(i) + '>';
        return t;
    }());
    // Closing tags formed by a removal, and one running over another.
    put("flatten_tags", "join-close", "<</a>/b>x");
    // Taking out both copies of "</a>" leaves "</bc>", a closing tag that was not in the text
    // before.
    put("flatten_tags", "nested-close", "</a></b</a>c>");
    int i = 0;
    for (const QByteArray &h : kHostile) {
        // The counter goes up here and is reused on the next line, so hostile-N is the same text
        // under both targets. Swapping the two lines would break that match.
        put("flatten_tags", qPrintable(QStringLiteral("hostile-%1").arg(++i)), h);
        put("text_between", qPrintable(QStringLiteral("hostile-%1").arg(i)), seed({"<a>", "</a>"}, h));
    }
}

void trafficStatusSeeds() {
    for (const auto &pr : kProfiles) {
        Snapshot s = snap(pr.p);
        s.t = s.online = 1234.5;   // data on all the time
        put("traffic", qPrintable(QStringLiteral("traffic-%1").arg(QLatin1String(pr.name))),
            doc(sim::docs::traffic(s)));
        // The same document as above, with the parameter "1" before it.
        put("traffic", qPrintable(QStringLiteral("traffic-bits-%1").arg(QLatin1String(pr.name))),
            seed({"1"}, doc(sim::docs::traffic(s))));
        put("status", qPrintable(QStringLiteral("status-%1").arg(QLatin1String(pr.name))),
            doc(sim::docs::status(s)));
        // The network name document goes to the same target as the status document.
        put("status", qPrintable(QStringLiteral("plmn-%1").arg(QLatin1String(pr.name))),
            doc(sim::docs::currentPlmn(s)));
    }
    const Elements traffic = sim::docs::traffic(snap(Profile::Lte));
    const Elements status = sim::docs::status(snap(Profile::Lte));
    int i = 0;
    for (const char *n : kNumbers) {
        ++i;
        // A fresh copy for each number, so the changes of one round do not carry over into the
        // next.
        Elements t = traffic;
        for (const char *tag : {"TotalUpload", "CurrentDownloadRate", "TotalConnectTime"})
            sim::docs::setElement(t, tag, n);
        // An odd i passes "1" as the parameter; an even i passes the number text itself, so that
        // the parameter is read from hard input too. For i = 2, "-1e309" is both the parameter and
        // the value of three elements.
        put("traffic", qPrintable(QStringLiteral("number-%1").arg(i)), seed({i % 2 ? "1" : n}, doc(t)));
        // Every third number goes into a status document as well. For i = 3, SignalIcon is "NaN"
        // next to the ordinary type 1011; for i = 6, "-inf" stands in both elements.
        if (i % 3 == 0) {
            Elements st = status;
            sim::docs::setElement(st, "SignalIcon", n);
            sim::docs::setElement(st, "CurrentNetworkType", i % 2 ? "1011" : n);
            put("status", qPrintable(QStringLiteral("number-%1").arg(i)), doc(st));
        }
    }
    put("status", "fourgplus", doc(status, "CurrentNetworkTypeEx", "1011"));
    // The element is taken out of a copy altogether, which is a different case from a tag with an
    // empty value.
    put("status", "no-battery", [&] { Elements e = status; sim::docs::removeElement(e, "BatteryPercent"); return doc(e); }());
    // 32768 is one more than a signed 16-bit number can hold.
    put("status", "icon-32768", doc(status, "SignalIcon", "32768"));
    // The same tag twice with opposite values, so the result depends on which one is read.
    put("status", "dataswitch-both", "<dataswitch>1</dataswitch><dataswitch>0</dataswitch>");
    put("status", "fullname-spaces", "<FullName> C H N - C T </FullName><Rat>7</Rat>");
    put("traffic", "nested", "<TotalUpload><TotalUpload>1</TotalUpload></TotalUpload>");
    put("traffic", "negative-time", doc(traffic, "CurrentConnectTime", "-2147483648"));
    // The largest signed 32-bit number; read as seconds it is 24855 days, 3 hours, 14 minutes and
    // 7 seconds.
    put("traffic", "day", doc(traffic, "TotalConnectTime", "2147483647"));
}

void cellAndHelperSeeds() {
    // The values cluster around the limits of number types: as hexadecimal, 7FFFFFFF and 80000000
    // lie on either side of the signed 32-bit limit, FFFFFFFF and 100000000 on either side of the
    // unsigned one. As decimals, the numbers ending in 807 and 808 do the same for signed 64-bit.
    const char *const ids[] = {"1A2B3C4", "2558877", "12345", "0107187", "-1", "FFFFFFFF", "FFFF",
                               "8000", "7FFFFFFF", "80000000", "100000000", "9223372036854775807",
                               "9223372036854775808", "-9223372036854775808", "+5", " 12 ", "N/A", "",
                               "0x1F", "00000000000000001", "-0", "\xff", "1e309", "-65537"};
    int i = 0;
    for (const char *id : ids) {
        ++i;
        put("cell_id", qPrintable(QStringLiteral("id-%1").arg(i)), id);
        // Every second value is written again with a device name as the parameter, so one text can
        // be read under two settings.
        if (i % 2) put("cell_id", qPrintable(QStringLiteral("tr90-%1").arg(i)), seed({"Brelin TR90"}, id));
    }
    // Each content is a ready seed of two parameters and a text. The first parameter is "x" except
    // in "rssi-mxc", so the varied values sit in the second parameter and in the text.
    const struct {
        const char *name;
        QByteArray content;
    } helpers[] = {
        {"neighbours", seed({"x", "No1:120No2:87No3:301"}, "")},
        {"neighbours-30", seed({"x", "No30:1No3:2No13:3No1:4:"}, "")},
        {"tdd", seed({"x", "SubframeAssign:2 SubframePatterns:7</tdd>"}, "")},
        {"rrc", seed({"x", "<rrc_status>1<rrc_status>0<rrc_status><"}, "")},
        {"band", seed({"x", "N78"}, "BN")},
        {"bandwidth", seed({"x", "1400KHz"}, "3000KHz")},
        {"bandwidth-20", seed({"x", "20MHz"}, "15MHz")},
        {"derived-rssi", seed({"x", "-95"}, "-10.5")},
        {"derived-huge", seed({"x", "-1797693134862315700000000000000000000000000000000000000000000000000"
                                    "000000000000000000000000000000000000000000000000000000000000000000000"
                                    "000000000000000000000000000000000000000000000000000000000000000000000"
                                    "000000000000000000000000000000000000000000000000000000000000000000000"
                                    "00000000000000000000000"},
                              "1797693134862315700000000000000000000000000000000000000000000000000000"
                              "000000000000000000000000000000000000000000000000000000000000000000000"
                              "000000000000000000000000000000000000000000000000000000000000000000000"
                              "000000000000000000000000000000000000000000000000000000000000000000000"
                              "00000000000000000000")},
        {"rssi-mxc", seed({"MXC308", "-113dBm"}, "-113")},
        {"earfcn", seed({"x", "1650"}, "19650")},
        {"earfcn-edges", seed({"x", "55239"}, "-1")},
        {"rac", seed({"x", "  5.5abc"}, "1e400")},
        {"operator", seed({"x", "CHINA UNICOM"}, "CHN-CT 46000")},
        {"rat", seed({"x", "7"}, "2")},
    };
    for (const auto &h : helpers) put("readout_helpers", h.name, h.content);
    // A routing area next to the largest double: shown with an exponent.
    put("readout_helpers", "rac-dblmax", seed({"x", "1797693134862315" + QByteArray(293, '0')}, ""));
    i = 0;
    // The number is both the second parameter and the text, so helpers reading either one get it.
    for (const char *n : kNumbers) put("readout_helpers", qPrintable(QStringLiteral("number-%1").arg(++i)), seed({"x", n}, n));
}

void formatSeeds() {
    // One counter runs through all four loops below. The first two share the prefix "text-", and
    // the second goes on at 29 after the 28 texts of kNumbers; starting again at 1 would overwrite
    // files of the first.
    int i = 0;
    for (const char *n : kNumbers) put("format", qPrintable(QStringLiteral("text-%1").arg(++i)), n);
    for (const char *n : {"1650", "36000", "55239", "10359", "18000", "27809", "59", "3600", "86399",
                          "90125", "19", "1011", "101"})
        put("format", qPrintable(QStringLiteral("text-%1").arg(++i)), n);
    // Beside the special values stand the smallest and largest doubles and the edges of
    // conversions: 2^63 is one more than a signed 64-bit integer holds, 2^40 and one less lie
    // around a step in units of 1024, and 1048575.999 shown with two decimals rounds up to
    // 1048576.00, which is 1024 * 1024.
    const double values[] = {NAN, INFINITY, -INFINITY, 0.0, -0.0, 5e-324, 1.7976931348623157e308,
                             -1.7976931348623157e308, std::ldexp(1.0, 40), std::ldexp(1.0, 40) - 1,
                             std::ldexp(1.0, 63), 1023.995, 1024, 1048575.999, 1e15, 1e-5, 2110.0};
    QByteArray raw;
    for (double v : values) {
        QByteArray one(8, 0);
        // The eight bytes are copied as they lie in memory, so the files follow the byte order of
        // the machine that writes them.
        std::memcpy(one.data(), &v, 8);
        put("format", qPrintable(QStringLiteral("raw-%1").arg(++i)), one);
        raw += one;
    }
    // 64 bytes are the first eight doubles of the list, from NaN to the lowest finite double.
    put("format", "raw-all", raw.left(64));
    // INT32_MIN has no positive counterpart in 32 bits, so changing its sign would overflow. 59
    // and 60, 3599 and 86400 lie at the turns of a minute, an hour and a day counted in seconds.
    const qint32 ints[] = {INT32_MIN, INT32_MAX, -1, 59, 60, 3599, 86400, 1650, 36000};
    for (qint32 n : ints) {
        // The integer fills the first four bytes and the rest stay zero, which keeps these seeds
        // as long as the single doubles above: -1 becomes four FF bytes and four zero bytes.
        QByteArray one(8, 0);
        std::memcpy(one.data(), &n, 4);
        put("format", qPrintable(QStringLiteral("int-%1").arg(++i)), one);
    }
}

void decodeSeeds() {
    const QByteArray d = doc(sim::docs::signal(snap(Profile::Lte)));
    // The second parameter of the decode seeds is the size limit for the decoded text, in bytes.
    const QByteArray cap = "65536";
    put("decode", "gzip", seed({"gzip", cap}, gzip(d)));
    put("decode", "x-gzip", seed({"x-gzip", cap}, gzip(d)));
    // No parameters stand before the data here, yet the gzip header has NUL bytes of its own, as
    // its time stamp is zero.
    put("decode", "gzip-plain", gzip(d));
    // HTTP defines "deflate" as the zlib format, but some servers send the bare deflate data under
    // that name; the two seeds cover both readings.
    put("decode", "deflate-zlib", seed({"deflate", cap}, zlibWrapped(d)));
    put("decode", "deflate-raw", seed({"deflate", cap}, rawDeflate(d)));
    // The gzip format allows several members in a row, whose contents are joined.
    put("decode", "two-members", seed({"gzip", cap}, gzip(d) + gzip("<more/>")));
    // HTTP lists codings in the order they were applied, so gzip is the outer layer here and has
    // to be undone first. The nesting of the calls must match that order.
    put("decode", "two-codings", seed({"deflate, gzip", cap}, gzip(zlibWrapped(d))));
    put("decode", "identity", seed({"identity", cap}, d));
    put("decode", "unknown", seed({"br", cap}, d));
    put("decode", "upper", seed({" GZIP ", cap}, gzip(d)));
    // The limit equals the decoded size to the byte, the largest content that still fits.
    put("decode", "exact-cap", seed({"gzip", QByteArray::number(d.size())}, gzip(d)));
    // The decoded text is empty, so even a limit of zero is not exceeded.
    put("decode", "cap-zero", seed({"gzip", "0"}, gzip("")));
    put("decode", "cap-negative", seed({"identity", "-1"}, "x"));
    put("decode", "truncated", seed({"gzip", cap}, gzip(d).left(60)));
    put("decode", "trailing-junk", seed({"gzip", cap}, gzip(d) + "junk"));
    put("decode", "trailing-zeros", seed({"gzip", cap}, gzip(d) + QByteArray(8, '\0')));
    // A gzip stream ends with a four-byte checksum and a four-byte length. The sixth byte from the
    // end is therefore in the checksum, and the flipped bit leaves the compressed data and the
    // length correct.
    put("decode", "bad-crc", seed({"gzip", cap}, [&] { QByteArray g = gzip(d); g[g.size() - 6] ^= 1; return g; }()));
    put("decode", "not-gzip", seed({"gzip", cap}, d));
    // 16 MiB is 256 times the limit, while equal bytes shrink to a tiny part of that, so the seed
    // file stays small.
    put("decode", "bomb", seed({"gzip", cap}, gzip(QByteArray(16 * 1024 * 1024, '\0'))));
    put("decode", "bomb-deflate", seed({"deflate", cap}, rawDeflate(QByteArray(4 * 1024 * 1024, 'a'))));
    // Compressing a long run gives output that repeats itself, so the second pass shrinks it
    // again. The innermost content is 64 MiB, 1024 times the limit.
    put("decode", "bomb-nested", seed({"gzip, gzip", cap}, gzip(gzip(QByteArray(64 * 1024 * 1024, '\0')))));
    put("decode", "bomb-members", seed({"gzip", cap}, [] {
        // The member is compressed once and appended eight times. One member already holds 16
        // times the limit.
        const QByteArray m = gzip(QByteArray(1024 * 1024, 'x'));
        QByteArray all;
        for (int i = 0; i < 8; ++i) all += m;
        return all;
    }()));
}

void base64Seeds() {
    // The lengths 0 to 3 go through the Base64 padding cases: "a" is YQ==, "ab" is YWI= and "abc"
    // is YWJj. Other entries are bytes that are not valid UTF-8, such as the first half of an
    // emoji.
    const QByteArray texts[] = {"admin", "", "a", "ab", "abc", "pass word ", "中国联通",
                                BYTES("\xd6\xd0\xb9\xfa") /* GBK bytes */, "😀", "\xf0\x9f",
                                BYTES("\x00\xd8\x41\x00") /* lone surrogate as UTF-16 */,
                                "\x01\x1b[0m\r\n\x7f", BYTES("\x81\x30\x81\x30"), "\x80\xff\xfe",
                                "ไทย", QByteArray(1000, 'z')};
    int i = 0;
    for (const QByteArray &t : texts) put("base64", qPrintable(QStringLiteral("text-%1").arg(++i)), t);
    // SHA-256: the padding edges (55, 56, 63, 64, 65 bytes) and a few blocks.
    const QByteArray sha[] = {"", "abc", QByteArray(55, 'a'), QByteArray(56, 'a'), QByteArray(63, 'a'),
                              QByteArray(64, 'a'), QByteArray(65, 'a'), QByteArray(119, '\xff'),
                              QByteArray(1000, '\0'), "admin", "中国", BYTES("\x00\x01\xff")};
    // Counting starts again, as these files go to another target. The 119-byte text is 64 + 55,
    // the same padding edge one block further on.
    i = 0;
    for (const QByteArray &t : sha) put("sha256", qPrintable(QStringLiteral("bytes-%1").arg(++i)), t);
}


void bandSeeds() {
    // Hexadecimal masks with lower and upper case, leading zeros that make the text longer than 16
    // digits though the value is 1, masks too wide for 64 bits, and text that is no mask at all,
    // such as a full-width letter A.
    const char *const masks[] = {"3FFFFFFF", "3fffffff", "800C5", "7FFFFFFFFFFFFFFF", "7ffffffffffffff",
                                 "100000000840000", "1000000008400000", "FFFFFFFFFFFFFFFFF", "0x1F",
                                 "000000000000000000001", "0", "", "G", "8000000000000000",
                                 "4000000000000000000000000000000001", "\xef\xbc\xa1", "1 2 3", "ff-ee"};
    int i = 0;
    for (const char *m : masks) {
        put("band_mask", qPrintable(QStringLiteral("mask-%1").arg(++i)), m);
        put("band_mask", qPrintable(QStringLiteral("lte-%1").arg(i)), seed({"48"}, m));
    }
    // Here the counter carries on from the masks. The texts consist of the digits 0 and 1, with
    // "0" as the parameter in place of "48".
    for (const char *b : {"1011", "0000101", "2101", "1111111111111111111111111111111111111111111111111111111111111111111"})
        put("band_mask", qPrintable(QStringLiteral("bits-%1").arg(++i)), seed({"0"}, b));
    // The text is longer than the number given as its parameter.
    put("band_mask", "long", seed({"4096"}, QByteArray(5000, 'f')));

    for (const auto &pr : kProfiles) {
        for (sim::BandSet set : {sim::BandSet::Standard, sim::BandSet::AllLte, sim::BandSet::Shifted}) {
            Snapshot s = snap(pr.p);
            s.bands = set;
            // The name holds the enum's number, so reordering sim::BandSet would put other
            // contents under the same file names.
            const QByteArray name = QByteArray(pr.name) + '-' + QByteArray::number(int(set));
            // The list document is the parameter and the current mode is the text; the next seed
            // has the list alone as its text. The pointer from constData stays valid because the
            // joined name lives until the end of this statement.
            put("band_list", (name + "-both").constData(),
                seed({doc(sim::docs::netModeList(s))}, doc(sim::docs::netMode(s))));
            put("band_list", (name + "-list").constData(), doc(sim::docs::netModeList(s)));
        }
    }
    // The first value has no closing tag, so the next "</Value>" is that of the second one, and
    // the LTE list never closes. The mask "zz" is not hexadecimal.
    put("band_list", "no-close", seed({"<BandList><Value>3<Value>5</Value></BandList><LTEBandList><Value>1"},
                                      "<NetworkMode>03</NetworkMode><NetworkBand>zz</NetworkBand>"));
    put("band_list", "empty-values", seed({"<BandList><Value></Value><Value>N/A</Value></BandList><AccessList>0201</AccessList>"},
                                          "<LTEBand></LTEBand>"));
    // 3000 hexadecimal digits make a mask of 12000 bits, far past any built-in integer.
    put("band_list", "huge-mask", seed({"<BandList><Value>" + QByteArray(3000, 'F') + "</Value></BandList>"},
                                       "<LTEBand>" + QByteArray(3000, 'F') + "</LTEBand>"));
    put("band_list", "repeated", seed({"<BandList>" + QByteArray("<Value>1</Value>").repeated(200) + "</BandList>"}, ""));
    i = 0;
    for (const QByteArray &h : kHostile) put("band_list", qPrintable(QStringLiteral("hostile-%1").arg(++i)), seed({h}, h));
}

void addressSeeds() {
    // Several hosts and ports lie just past a limit: 65536 is one above the highest port, 64
    // letters are one more than a DNS label may have, and 300 exceed a whole name. The line break
    // inside one address would start a new header line if it were copied into a request.
    const QByteArray urls[] = {"http://127.0.0.1:8080", "http://127.0.0.1", "HTTP://Brelin.Local:80/",
                               "http://user:pw@127.0.0.1", "http://127.0.0.1:8080/api", "http://h?x=1",
                               "http://h#f", "https://127.0.0.1", "javascript:alert(1)", "http://[::1]:8080",
                               "http://[fe80::1%eth0]", "http://[::ffff:1.2.3.4]", "http://[::1", "http://::1",
                               "http:// 127.0.0.1", "http://127.0.0.1\r\nHost: x", "http://01.2.3.4",
                               "http://256.1.1.1", "http://1.2.3", "http://h:0", "http://h:65536", "http://h:00080",
                               "http://h:", "http://-h-.x", "http://a..b", "http://" + QByteArray(300, 'a'),
                               "http://" + QByteArray(64, 'a') + ".x", "http://\xe4\xb8\xad.cn", "http://h//",
                               "http://[::1]x", "http://h:1:2", "", "http://", "file:///etc/passwd"};
    int i = 0;
    for (const QByteArray &u : urls) put("device_url", qPrintable(QStringLiteral("url-%1").arg(++i)), u);

    // A semicolon ends a cookie value and a line break ends its header, so values holding them
    // could add text of their own when sent. The sizes and odd bytes cover the rest.
    const QByteArray values[] = {"Xx12ab", "a;b=c", "a\r\nSet-Cookie: x=1", "\"quoted\"", "a b,c\\d",
                                 BYTES("id\0x"), "\xff\xfe\xe4\xb8\xad", "\x7f\x01\x1f", QByteArray(5000, 'a')};
    i = 0;
    for (const QByteArray &v : values) {
        put("cookie_safe", qPrintable(QStringLiteral("value-%1").arg(++i)), v);
        // Odd values come with an ordinary name, even ones with a name that has a space in it,
        // which a cookie name may not contain.
        put("cookie_safe", qPrintable(QStringLiteral("named-%1").arg(i)), seed({i % 2 ? "SessionID" : "a b"}, v));
    }
    put("cookie_safe", "set-cookie", seed({"x"}, "SessionID=abc; path=/; HttpOnly\nOther=\"1\"; Max-Age=9"));
    put("cookie_safe", "bad-name", seed({"a;b"}, "v"));
}

void csvSeeds() {
    // The fields are the parameters, with the text as the last field. The second row has the
    // characters that make a spreadsheet read a cell as a formula; the third needs quoting for
    // commas, quotes and line breaks; the fourth has texts on the border between a signed number
    // and a formula, as both can begin with "-" or "+".
    const QByteArray rows[] = {
        seed({"2024-05-01T14:03:07.250+08:00", "4G", "46001", "B3", "1650", "123", "2558877/3"}, "-95"),
        seed({"=cmd|' /C calc'!A0", "+1+1", "-1-1", "@SUM(A1)", "\tx", "\rx"}, "-5"),
        seed({"a,b", "a\"b", "a\nb", " lead", "trail ", ""}, "\xe4\xb8\xad\xe5\x9b\xbd"),
        seed({"-1e309", "+.5", "-", "1.", "--5", " -5", "\t5"}, "\xff\xfe"),
        BYTES("N/A\0N/A\0\0\0"),
    };
    int i = 0;
    for (const QByteArray &r : rows) put("csv_line", qPrintable(QStringLiteral("row-%1").arg(++i)), r);
}

} // namespace

void searchAndConsoleSeeds() {
    for (const auto &pr : kProfiles) {
        const QByteArray d = doc(sim::docs::plmnList(snap(pr.p)));
        put("search", qPrintable(QStringLiteral("plmn-list-%1").arg(QLatin1String(pr.name))), d);
        // The typed texts are tried on the LTE list alone; the other profiles give just their
        // document.
        if (pr.p != Profile::Lte) continue;
        const struct {
            const char *name, *typed;
        } typed[] = {{"typed-1", "1"}, {"typed-10", "10"}, {"typed-blanks", " 4 "}, {"typed-empty", ""},
                     {"typed-unknown", "9"}};
        // The search check strips blanks from the typed text, so " 4 " looks for index 4, and it
        // expects no choice for an empty text.
        for (const auto &t : typed) put("search", t.name, seed({t.typed}, d));
    }
    const QByteArray a = "<Network><Index>0</Index><FullName>Net A</FullName><Numeric>00101</Numeric><Rat>7</Rat><State>1</State></Network>";
    const QByteArray b = "<Network><Index>1</Index><FullName>Net B</FullName><Numeric>00102</Numeric><Rat>2</Rat><State>3</State></Network>";
    put("search", "two-entries", seed({"1"}, "<response><Networks>" + a + b + "</Networks></response>"));
    // By the listing rule the first entry is removed with all its copies, so four entries give two
    // lines: Net A, then Net B.
    put("search", "copies", seed({"0"}, a + b + a + a));
    put("search", "empty-entry", seed({"1"}, "<Network></Network>" + b));
    // Index 5 is there, but no "</Network>" follows it, so the check expects no choice.
    put("search", "unclosed", seed({"5"}, a + "<Network><Index>5</Index><Numeric>9</Numeric>"));
    put("search", "nested", seed({"1"}, "<Network><Network>" + b + "</Network>"));
    // The chosen entry has no Numeric of its own, while the entry after it has one that a search
    // without an end would pick up.
    put("search", "no-numeric", seed({"1"}, "<Network><Index>1</Index></Network>" + a));
    // The first Index of the answer stands outside the entries, so the rule would pair 7 with the
    // name Net A.
    put("search", "stray-index", seed({"0"}, "<Index>7</Index>" + a + b));
    // Removing the whole entry joins "<Net" and "work>" into a new opening tag, so an entry
    // appears that was not there before. The check does not count such an answer as well formed.
    put("search", "join", seed({"1"}, "<Net" + b + "work><Index>1</Index></Network>"));
    // 4500 characters with no closing tag; the listing must still end and stay within 13500
    // characters.
    put("search", "many-opens", seed({"1"}, QByteArray("<Network>").repeated(500)));
    put("search", "error", seed({"1"}, sim::docs::errorDocument(125002)));

    put("console_text", "document", doc(sim::docs::signal(snap(Profile::Lte))));
    put("console_text", "one-line", QByteArray(9000, 'x'));
    // Each line is 3000 characters long and ends in a carriage return alone; they pass the limit
    // of 4096 just when that is not taken as a line end.
    put("console_text", "cr-lines", (QByteArray(3000, 'a') + '\r').repeated(3));
    // 3000 characters but 9000 bytes in UTF-8, so a limit counted in bytes would break the line
    // where one counted in characters would not.
    put("console_text", "cjk-line", QByteArray("中").repeated(3000));
    QByteArray pair(4095 * 2, 'y');   // as UTF-16 read: a surrogate pair across the limit
    // Read as little-endian UTF-16, 4095 units of filler come first, then D83D and DE00, the two
    // halves of one emoji, as units 4096 and 4097. A break after exactly 4096 units would part
    // them.
    pair += BYTES("\x3d\xd8\x00\xde") + QByteArray(40, 'z');
    put("console_text", "surrogate-at-limit", pair);
    // As UTF-16 read: a full line, then lone second halves of surrogate pairs (a run of them
    // once kept a line from being broken).
    put("console_text", "lone-low-surrogates", QByteArray("x\0", 2).repeated(4096) + BYTES("\x00\xde").repeated(40));
    // The three bytes are U+2029, the Unicode paragraph separator, between two runs that are each
    // longer than 4096.
    put("console_text", "separators", (QByteArray(5000, 'p') + "\xe2\x80\xa9" + QByteArray(5000, 'q')));
}

// Nothing is deleted before writing: a seed that was renamed or dropped in the code stays in DIR
// from an earlier run. A wrong number of arguments returns 2, which tells it apart from the 1 of a
// failed write.
int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    g_root = QString::fromLocal8Bit(argv[1]);
    signalSeeds();
    textSeeds();
    trafficStatusSeeds();
    cellAndHelperSeeds();
    formatSeeds();
    decodeSeeds();
    base64Seeds();
    bandSeeds();
    addressSeeds();
    csvSeeds();
    searchAndConsoleSeeds();
    return 0;
}
