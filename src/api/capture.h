#pragma once
// The diagnostics capture: every document the tool reads from a device, with the status and
// the header fields that matter, written as one JSON file with the private data removed
// (api/redact.h). brelin-cli's capture and the window's "导出诊断数据" write it with this code,
// and brelin-sim --replay serves it again.
#include "api/redact.h"
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

namespace capture {

inline constexpr int kFormatVersion = 1;
inline const QString kFormatName = QStringLiteral("brelin-capture");
inline const QString kHomePagePath = QStringLiteral("/html/home.html");
inline const QString kScanPath = QStringLiteral("/api/net/plmn-list");

// One request and its answer.
struct Exchange {
    QString method = QStringLiteral("GET");
    QString path;
    bool answered = false;                       // false: `error` says why
    long status = 0;
    QList<QPair<QString, QString>> headers;      // those that matter (keptHeader), in order
    QString body;                                // decoded text
    bool bodyKept = true;                        // the home page: only its status and headers
    QString error;
};

// The documents read, in their order; the scan only `withScan`.
QStringList paths(bool withScan);

// Header fields worth keeping: the content's type and encoding, caching, cookies, a redirect's
// target, the server's name, fields named for a token.
bool keptHeader(const QString &name);

// Reads every document from the device at `base` (already logged in, or not: the answers say).
// Waits as ApiGet does; the scan with its long time-out, sent once.
QList<Exchange> read(const QString &base, bool withScan);

struct About {
    QString login;             // how the login went, one line ("logged in", ...)
    bool withScan = false;
    QDateTime time;            // when the capture was made
};

struct File {
    QByteArray json;                  // the file's contents
    QList<redact::Removal> removed;   // what the redaction replaced, in the order found
};
// The capture as the file is written: the exchanges redacted, the kinds removed and where.
File write(const QList<Exchange> &exchanges, const About &about);

// Writes the file in full or not at all (an existing file is replaced only once the new one is
// complete). false with the cause in `error`.
bool save(const QString &fileName, const QByteArray &contents, QString *error);

// "IMEI (/api/device/information <Imei>)" lines of what was removed, for people.
QStringList removedLines(const QList<redact::Removal> &removed);
// The kinds the redaction removes, one line each ("IMEI: elements named Imei ..."), for help.
QStringList kindLines();

} // namespace capture
