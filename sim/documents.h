#pragma once
// The documents the simulated device answers: contents per radio profile, with values that
// move a little over time. Internal to the simulator.
#include "sim/simdevice.h"
#include <QByteArray>
#include <QList>
#include <QPair>

namespace sim::docs {

// One element of a document: tag and the raw text between its tags (may hold markup).
using Elements = QList<QPair<QByteArray, QByteArray>>;

// What the documents are built from, taken from the device state in one go.
struct Snapshot {
    Profile profile = Profile::Lte;
    double t = 0;                  // seconds since start; 0 when drift is off
    double online = 0;             // of these, the seconds with mobile data on (traffic grows)
    QString deviceName;
    bool dataSwitch = true;
    QString netMode, networkBand, lteBand;
    QString plmn, plmnRat;         // manual registration; empty for automatic selection
};

struct Network {
    const char *index, *state, *fullName, *shortName, *numeric, *rat;
};
const QList<Network> &networks(Profile p);     // what a scan finds

Elements signal(const Snapshot &s);
Elements status(const Snapshot &s);
Elements traffic(const Snapshot &s);
Elements currentPlmn(const Snapshot &s);
Elements information(const Snapshot &s);
Elements netModeList(const Snapshot &s);
Elements netMode(const Snapshot &s);
Elements plmnList(const Snapshot &s);
Elements dataSwitch(const Snapshot &s);

// Replaces the element `tag` (or appends it when absent).
void setElement(Elements &e, const QByteArray &tag, const QByteArray &value);
void removeElement(Elements &e, const QByteArray &tag);

// XML declaration, then "<response>", one element a line, "</response>"; CRLF line ends.
QByteArray render(const Elements &e);
QByteArray errorDocument(int code);
QByteArray okDocument();
QByteArray errorPage(int status, const QByteArray &reason);   // HTML for HTTP errors
QByteArray homePage(const QString &deviceName);

// Text between `open` and `close` tags of a request body ("" when absent).
QByteArray element(const QByteArray &body, const QByteArray &tag);

} // namespace sim::docs
