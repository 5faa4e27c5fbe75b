#pragma once
// The simulated device's bands: what each band set lists and starts with, its LTE cells, and
// which radio the device is on under a band lock. Internal to the simulator.
#include "sim/bandset.h"
#include "sim/simdevice.h"
#include <QByteArray>
#include <QList>
#include <QPair>

namespace sim::bands {

// An LTE cell the device can camp on: the values of the signal document that change with it,
// and its levels (each wanders up to 2 around its value over time unless drift is off). A cell
// without coverage is listed by the hardware but never serves: a lock to its band alone
// leaves the device without service.
struct LteCell {
    int band;                         // LTE band number
    const char *pci, *cellId, *earfcn, *dlFreq, *ulFreq, *bandwidth, *neighbours;
    double rsrp, rsrq, sinr, rssi;    // dBm, dB, dB, dBm
    bool covered = true;
};

struct Equipment {
    QByteArray accessList, bandList, lteBandList;   // the elements of net-mode-list
    const char *networkBand, *lteBand;              // in force at start (mode "00")
    quint64 hardwareNetworkBand;                    // what the radio can really use
    quint64 hardwareLteBand;
    QList<LteCell> cells;                           // the first is the start cell
};
const Equipment &equipment(BandSet set);

// The radio the device is on: a technology profile and, on LTE, the cell. The device has the
// coverage of its start profile (LTE also has 3G and 2G, 3G also 2G) and takes, in the order of
// the network mode, the first technology whose band it may use; on LTE it stays on the start
// cell while its band is allowed, else moves to the first allowed cell.
struct Radio {
    Profile profile = Profile::NoService;
    const LteCell *cell = nullptr;   // LTE only; null: the start cell (the profile's values)
};
Radio follow(Profile start, BandSet set, const QString &mode, const QString &networkBand,
             const QString &lteBand);

// The LTEBand a device answers after a lock to `requested`: the requested bands its hardware
// has (so the release, which asks for every band, switches on exactly the hardware's bands).
QString lteInForce(BandSet set, quint64 requested);

// The elements of net-mode-list for the band set.
QList<QPair<QByteArray, QByteArray>> netModeList(BandSet set);
// Puts the values of `cell` into a signal document of the LTE profile, its levels at time `t`
// (seconds; 0 without drift gives the table's values).
void applyCell(const LteCell &cell, double t, QList<QPair<QByteArray, QByteArray>> &signal);

} // namespace sim::bands
