#pragma once
// One way to read the device: a set of documents sent together, the answers handed back keyed
// by path with their typed readings. The window's refresh, its tick and the survey's reading,
// and the command-line tool's signal and watch read through it.
#include "api/http.h"
#include "monitor/readings.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace monitor {

class Answers {
public:
    // The documents `paths` of the device at `base`, one request each, all out at once (in the
    // order given); each answered as it would be alone.
    static Answers read(const QString &base, const QStringList &paths, int timeoutMs = 0);
    // Several devices' documents in one batch, all out at once: one Answers for each (base,
    // paths), in the order given (serve and mqtt read every device together).
    static QList<Answers> readMany(const QList<QPair<QString, QStringList>> &requests, int timeoutMs = 0);
    // The answers received already, by path (gathered over several batches).
    static Answers of(QHash<QString, api::Result> byPath);

    // The window closes: what the cancelled requests left is no reading of the device.
    bool cancelled() const { return cancelled_; }
    // The result of `path`; a path that was not asked reads as no answer.
    const api::Result &result(const QString &path) const;
    // Its text as ApiGet returns it (an unanswered read gives the empty text).
    QString text(const QString &path) const { return result(path).text; }
    bool answered(const QString &path) const { return result(path).outcome != api::Outcome::NoAnswer; }
    // At least one of the documents asked was answered.
    bool anyAnswered() const;
    // Every document asked was answered.
    bool allAnswered() const;

    // The typed readings of the documents asked (nothing for a document not asked).
    std::optional<OperatorReading> op() const;
    std::optional<TrafficReading> traffic() const;
    std::optional<StatusReading> status() const;
    std::optional<api::DeviceModel> model() const;
    // The signal document read for a technology code and a device model.
    std::optional<SignalReading> signal(short technology, const api::DeviceModel &model) const;
    // The technology the operator answer names, 0 when the status says no service (or the
    // operator names none).
    short technology() const;

private:
    bool asked(const QString &path) const { return byPath_.contains(path); }
    QHash<QString, api::Result> byPath_;
    bool cancelled_ = false;
};

} // namespace monitor
