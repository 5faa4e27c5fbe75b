#pragma once
#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <optional>

// 2G (GSM) channel number (ARFCN) to carrier frequency, by the bands of 3GPP TS 45.005:
// GSM 900 (P-GSM 1..124, E-GSM 0 and 975..1023, R-GSM 955..974), DCS 1800 (512..885),
// PCS 1900 (512..810) and GSM 850 (128..251). Uplink F = F_first + 0.2 (N - N_first), downlink
// the uplink plus the band's duplex distance. A number in no band gives nothing (so do the
// GSM 450, 480 and 750 bands, which carry no public network a device here meets).
//
// DCS 1800 and PCS 1900 share the numbers 512..810: `highBand` says which one is meant there.
// A number only one band has (811..885: DCS 1800) is read in that band whatever `highBand` says.
enum class GsmHighBand { Dcs1800, Pcs1900 };
std::optional<double> ArfcnToDownlinkMHz(qint32 n, GsmHighBand highBand);
std::optional<double> ArfcnToUplinkMHz(qint32 n, GsmHighBand highBand);

// Which of DCS 1800 and PCS 1900 a cell uses, from what the signal answer tells:
// - a band text naming it ("PCS", "1900"; "DCS", "1800"; any case) decides;
// - otherwise the operator code: a mobile country code of Canada (302), the USA (310..316) or
//   Mexico (334), where the 1900 band carries GSM and the 1800 band does not, gives PCS 1900;
// - otherwise DCS 1800, which is also what a GSM cell means by these numbers unless its
//   system information says the 1900 band.
GsmHighBand GsmHighBandFor(const QString &band, const QString &plmn);

struct ArfcnRow {
    const char *system;   // "GSM 900", "DCS 1800", ...
    qint32 first, last;   // channel numbers covered, both included
    double ulFirstMHz;    // uplink carrier of `first`
    double duplexMHz;     // downlink minus uplink
};
struct ArfcnTable {
    const ArfcnRow *rows;
    std::size_t size;
    const ArfcnRow *begin() const { return rows; }
    const ArfcnRow *end() const { return rows + size; }
};
ArfcnTable arfcnRows();
