// Handovers of the simulated device: with Options::handoverSec set, the LTE profile's serving
// cell moves on to the next of three cells (the profile's own first) every so many seconds,
// each with its own code, band, channel and levels, as when an antenna is turned.
#include "sim/documents.h"
#include <cmath>

namespace sim::docs {

namespace {

QByteArray level(double base, double t, double period, double step = 1) {
    const double v = std::round((base + 2 * std::sin(2 * M_PI * t / period)) / step) * step;
    return QByteArray::number(v, 'g', 15);
}

struct Cell {
    const char *pci, *cellId, *band, *earfcn, *neighbours;
    double rsrp, rsrq, rssi, sinr;
};

// The cells after the profile's own (PCI 337, band 3).
const Cell kOtherCells[kServingCells - 1] = {
    {"120", "1A2C0A2", "3", "DL:1850 UL:19850", "No1:337No2:87", -103, -13.5, -73, 4},
    {"87", "1A2D101", "1", "DL:100 UL:18100", "No1:337No2:120", -88, -8, -60, 18},
};

} // namespace

void moveToCell(Elements &e, const Snapshot &s) {
    if (s.profile != Profile::Lte || s.cell <= 0 || s.cell >= kServingCells) return;
    const Cell &c = kOtherCells[s.cell - 1];
    const double t = s.t;
    setElement(e, "pci", c.pci);
    setElement(e, "cell_id", c.cellId);
    setElement(e, "band", c.band);
    setElement(e, "earfcn", c.earfcn);
    setElement(e, "nei_cellid", c.neighbours);
    setElement(e, "rsrp", level(c.rsrp, t, 31) + "dBm");
    setElement(e, "rsrq", level(c.rsrq, t, 47, 0.5) + "dB");
    setElement(e, "rssi", level(c.rssi, t, 37) + "dBm");
    setElement(e, "sinr", level(c.sinr, t, 23) + "dB");
}

} // namespace sim::docs
