#pragma once
// Reading the supported bands: what the device's band list and the bands in force mean for
// the catalogue. Answers in, results out; the handler fetches and applies.
#include "api/paths.h"
#include "bands/catalogue.h"
#include <QString>
#include <array>

namespace bands {

using api::kNetModeListPath;
using api::kNetModePath;
using api::kInformationPath;

// The notice that follows the device name when the device cannot list its LTE bands.
inline const QString kLteListUnavailableNotice = QStringLiteral(QT_TRANSLATE_NOOP("messages", 
    "的固件无法查询硬件支持的频段，故显示了当前开启的频段！若锁过频段，显示的会不全，请解除锁定后再获取！"));

// Which options a list of access codes supports: every two-digit part of an option's code
// occurs somewhere in `access` (plain substring search).
std::array<bool, kOptionCount> ModesSupported(const QString &access);

// The option whose code is exactly `code`, or -1.
int OptionForMode(const QString &code);

// What the answer of net-mode-list says.
struct SupportedList {
    std::array<bool, kOptionCount> modes{};   // options to enable (the others are hidden)
    std::array<bool, kBandCount> bands{};     // NetworkBand boxes to enable: the union of the
                                              // listed masks, without the all-bands entry
    bool lteListUnavailable = false;          // the first LTE entry holds the all-LTE value
    std::array<bool, kLteCount> lte{};        // LTE boxes to enable (first LTE value only);
                                              // unused when lteListUnavailable
};
SupportedList ReadSupportedList(const QString &list);

// Resets the boxes and enables those the list supports (the LTE boxes only when the device
// gives a real LTE list). Disabled boxes of a real list are hidden.
void ApplySupportedList(Boxes &boxes, const SupportedList &list);

// What the answer of net-mode says: the mode in force and the two masks in force, "N/A" for
// a missing element.
struct InForce {
    QString mode, networkBand, lteBand;
};
InForce ReadInForce(const QString &answer);

// Ticks the boxes in force. With `lteListUnavailable` the LTE bands in force stand for the
// supported ones. Disabled boxes end hidden.
void ApplyInForce(Boxes &boxes, const InForce &inForce, bool lteListUnavailable);

// cmdAll. "全选": tick every enabled box, NetworkBand and LTE. "全不选": untick every enabled
// LTE box (the NetworkBand boxes keep their state).
void SelectAll(Boxes &boxes);
void SelectNoLte(Boxes &boxes);

} // namespace bands
