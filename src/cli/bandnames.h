#pragma once
// Names the command line uses for the catalogue's network modes and bands. Pure.
#include "bands/catalogue.h"
#include <QList>
#include <QString>
#include <optional>

namespace cli {

// The command-line name of option `index` ("auto", "2g", "3g", "lte", "3g-2g", "lte-2g",
// "lte-3g", "evdo-1x", "3g-4g", "1x", "evdo").
QString modeName(int index);
// The option a mode name, alias (gsm, 4g, the window's caption such as "LTE->3G") or code
// ("0302") stands for, or nothing. Case does not matter.
std::optional<int> modeFor(const QString &text);

// The catalogue caption with its runs of blanks as one ("DCS   1800" -> "DCS 1800").
QString captionOf(const bands::Entry &e);
// The command-line name of NetworkBand bit `bit` ("dcs1800", "egsm900", "umts-b1", "bc0a").
QString bandName(int bit);

// A list item of --band: the bits it names. A bit number or a band's name names that bit;
// "gsm900" names both GSM 900 bits (E-GSM and P-GSM), "gsm1800" DCS 1800, "gsm1900" PCS 1900,
// "wcdma-bN" UMTS BN. `group` is set for a name of several bits.
QList<int> bandBitsFor(const QString &item, bool *group = nullptr);

// A list item of --lte: the LTE band number (1..48) of "3" or "B3", or nothing.
std::optional<int> lteBandFor(const QString &item);

// The items of a comma-separated list, blanks around them removed; "none" is the empty list.
// Nothing when an item is empty.
std::optional<QStringList> listItems(const QString &list);

} // namespace cli
