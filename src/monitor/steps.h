#pragma once
// The refresh steps shared by the full refresh and the periodic tick: each fetches its
// document, asks the pure readout functions what to show and applies it to the window.
#include "monitor/readouts.h"

class Form1;

namespace monitor {

// Applies readouts in their order (labels get the text, bars their Val, SetNA runs SetNA).
void apply(Form1 &form, const Readouts &readouts);

// lblType and CurrentType from the operator answer's technology (unchanged when unknown).
void applyTechnology(Form1 &form, const OperatorReadout &op);

// Traffic step. false when the device gave an empty answer (nothing was changed).
bool trafficStep(Form1 &form);

// Status step: battery, SignalIconLevel, DNS, network type, the display mode.
void statusStep(Form1 &form);

// Signal step of the full refresh, ending with the signal icon.
void signalStep(Form1 &form);

// The four-bar signal icon from the bars' Rank and Val and SignalIconLevel.
void drawSignalIcon(Form1 &form);

// Calls ToType when CurrentType differs from LastType; LastType follows CurrentType.
void followTechnology(Form1 &form);

// Document paths of the refresh.
inline const QString kInformationPath = QStringLiteral("/api/device/information");
inline const QString kDataSwitchPath = QStringLiteral("/api/dialup/mobile-dataswitch");
inline const QString kPlmnPath = QStringLiteral("/api/net/current-plmn");
inline const QString kTrafficPath = QStringLiteral("/api/monitoring/traffic-statistics");
inline const QString kStatusPath = QStringLiteral("/api/monitoring/status");
inline const QString kSignalPath = QStringLiteral("/api/device/signal");

// Shown when the refresh ends without a login.
inline const QString kPartialInfoMessage =
    QStringLiteral("由于没有自动登录成功，可能仅显示了部分信息！");

} // namespace monitor
