#pragma once
// A diagnostics capture served again (brelin-sim --replay FILE): the captured answers of a
// real device, by path. The file is untrusted: it is read within bounds, checked whole, and
// only ever gives the answers it holds; nothing of it names a file or reaches beyond them.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

namespace sim {

struct ReplayAnswer {
    bool answered = true;         // false: the device gave no answer (the connection is closed)
    int status = 200;
    QByteArray contentType;       // empty: none captured
    bool gzip = false;            // the device sent it compressed
    QByteArray body;
};

class Replay {
public:
    // Bounds of what a capture may hold.
    static constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;
    static constexpr qint64 kMaxBodyBytes = 8 * 1024 * 1024;   // the client's own cap
    static constexpr int kMaxExchanges = 1000;
    static constexpr int kMaxPathLength = 1024;
    static constexpr int kMaxHeaders = 64;
    static constexpr int kMaxHeaderBytes = 8192;

    // A capture from its contents, or nothing with the reason (one line) in `error`.
    static std::shared_ptr<const Replay> fromJson(const QByteArray &json, QString *error);
    static std::shared_ptr<const Replay> fromFile(const QString &file, QString *error);

    // The answer held for a GET of `path`; nullptr when the capture has none.
    const ReplayAnswer *find(const QString &path) const;
    QStringList paths() const;   // in the capture's order

private:
    QHash<QString, ReplayAnswer> answers_;
    QStringList order_;
};

} // namespace sim
