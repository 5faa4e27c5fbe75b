#pragma once
// The documents the simulated device answers: contents per radio profile, with values that
// move a little over time. Internal to the simulator.
#include "sim/simdevice.h"
#include "sim/bandset.h"
#include <QByteArray>
#include <QList>
#include <QPair>

namespace sim::bands {
struct LteCell;
}

namespace sim::docs {

// One element of a document: tag and the raw text between its tags (may hold markup).
using Elements = QList<QPair<QByteArray, QByteArray>>;

// What the documents are built from, taken from the device state in one go.
struct Snapshot {
    Profile profile = Profile::Lte;
    double t = 0;                  // seconds since start; 0 when drift is off
    double online = 0;             // of these, the seconds with mobile data on (traffic grows)
    double restartedOnline = -1;   // `online` at the latest restart: the connection's start (-1: none)
    QString deviceName;
    bool dataSwitch = true;
    QString netMode, networkBand, lteBand;
    QString plmn, plmnRat;         // manual registration; empty for automatic selection
    BandSet bands = BandSet::Standard;
    const bands::LteCell *lteCell = nullptr;   // LTE on another cell than the profile's own
    int cell = 0;                  // LTE serving cell: 0 the profile's own (sim/cells.cpp)
};

struct Network {
    const char *index, *state, *fullName, *shortName, *numeric, *rat;
};
const QList<Network> &networks(Profile p);     // what a scan finds

// A level that wanders at most `span` around `base` in steps of `step`; exactly `base` at t = 0,
// so a device without drift answers the plain values.
double wander(double base, double t, double span, double period, double step = 1);

Elements signal(const Snapshot &s);
Elements status(const Snapshot &s);
Elements traffic(const Snapshot &s);
Elements currentPlmn(const Snapshot &s);
Elements information(const Snapshot &s);
Elements netModeList(const Snapshot &s);
Elements netMode(const Snapshot &s);
Elements plmnList(const Snapshot &s);
Elements dataSwitch(const Snapshot &s);

// Handovers (sim/cells.cpp): the LTE signal document of serving cell `s.cell`.
inline constexpr int kServingCells = 3;
void moveToCell(Elements &e, const Snapshot &s);

// Replaces the element `tag` (or appends it when absent).
void setElement(Elements &e, const QByteArray &tag, const QByteArray &value);
void removeElement(Elements &e, const QByteArray &tag);

// XML declaration, then "<response>", one element a line, "</response>"; CRLF line ends.
QByteArray render(const Elements &e);
QByteArray errorDocument(int code);
QByteArray okDocument();
QByteArray errorPage(int status, const QByteArray &reason);   // HTML for HTTP errors
QByteArray homePage(const QString &deviceName);
// Variants of the home page for the embedded browser's tests (served as a custom body):
// - WithoutSettings: no "settings" element; the login dialog is open from the start.
// - WithFrames: the home page with frames: one on /html/frame.html, one (srcdoc) holding its
//   own "settings", "username", "password" and "pop_login" (a click on its "pop_login" asks
//   for /html/frame-login), and one that is sent to /html/frame-late.html 300 ms after the
//   page has loaded.
// - Echo: "username" and "password" keep what they are given exactly (hidden inputs strip
//   nothing); "pop_login" posts the password's UTF-8 bytes to /html/echo.
enum class HomePageVariant { Standard, WithoutSettings, WithFrames, Echo };
QByteArray homePage(const QString &deviceName, HomePageVariant variant);

// Text between `open` and `close` tags of a request body ("" when absent).
QByteArray element(const QByteArray &body, const QByteArray &tag);

} // namespace sim::docs
