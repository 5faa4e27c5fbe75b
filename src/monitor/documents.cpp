/*
 * Fetches sets of device documents in one batch and keeps the results in a hash keyed by path,
 * from which typed readings are parsed on demand. The batch functions flatten base and path into
 * one URL list, and the results are matched back purely by position. The readings parse the stored
 * text anew at each call, so nothing is cached and no call order is needed once an Answers exists.
 */
#include "monitor/documents.h"
#include "api/paths.h"
#include <algorithm>

namespace monitor {

Answers Answers::read(const QString &base, const QStringList &paths, int timeoutMs) {
    QStringList urls;
    urls.reserve(paths.size());
    for (const QString &path : paths) urls << base + path;
    const QList<api::Result> results = api::getDocuments(urls, timeoutMs);
    Answers a;
    a.cancelled_ = api::requestsCancelled();
    // Pairs by index, so getDocuments must return one result for each URL in the order sent. A
    // path listed twice keeps the later result.
    for (qsizetype i = 0; i < paths.size(); ++i) a.byPath_.insert(paths[i], results[i]);
    return a;
}

QList<Answers> Answers::readMany(const QList<QPair<QString, QStringList>> &requests, int timeoutMs) {
    QStringList urls;
    for (const auto &[base, paths] : requests)
        for (const QString &path : paths) urls << base + path;
    const QList<api::Result> results = api::getDocuments(urls, timeoutMs);
    // One flag is read for the whole batch, so a cancellation marks the answers of every device.
    const bool cancelled = api::requestsCancelled();
    QList<Answers> out;
    out.reserve(requests.size());
    qsizetype next = 0;
    for (const auto &[base, paths] : requests) {
        Answers a;
        a.cancelled_ = cancelled;
        // The index runs on across devices, in the same nesting as the URL loop above: with 3
        // paths for the first device and 2 for the second, they take results 0 to 2 and 3 to 4.
        for (const QString &path : paths) a.byPath_.insert(path, results[next++]);
        out << a;
    }
    return out;
}

Answers Answers::of(QHash<QString, api::Result> byPath) {
    Answers a;
    a.byPath_ = std::move(byPath);
    return a;
}

const api::Result &Answers::result(const QString &path) const {
    // Static, so the reference returned for an unasked path stays valid. A reference to a stored
    // result lives only as long as this object's hash entry.
    static const api::Result kNotAsked;
    const auto it = byPath_.constFind(path);
    return it == byPath_.cend() ? kNotAsked : *it;
}

bool Answers::anyAnswered() const {
    return std::any_of(byPath_.cbegin(), byPath_.cend(),
                       [](const api::Result &r) { return r.outcome != api::Outcome::NoAnswer; });
}

// With no documents at all this is true while anyAnswered is false.
bool Answers::allAnswered() const {
    return std::all_of(byPath_.cbegin(), byPath_.cend(),
                       [](const api::Result &r) { return r.outcome != api::Outcome::NoAnswer; });
}

// Being asked is enough for a reading: an unanswered document is parsed from its stored text, so
// callers who need a real answer must check answered() too.
std::optional<OperatorReading> Answers::op() const {
    if (!asked(api::kPlmnPath)) return std::nullopt;
    return ReadOperator(text(api::kPlmnPath));
}

std::optional<TrafficReading> Answers::traffic() const {
    if (!asked(api::kTrafficPath)) return std::nullopt;
    return ReadTraffic(text(api::kTrafficPath));
}

std::optional<StatusReading> Answers::status() const {
    if (!asked(api::kStatusPath)) return std::nullopt;
    return ReadStatus(text(api::kStatusPath));
}

std::optional<api::DeviceModel> Answers::model() const {
    if (!asked(api::kInformationPath)) return std::nullopt;
    return api::DeviceModel::fromInformation(text(api::kInformationPath));
}

std::optional<SignalReading> Answers::signal(short technology, const api::DeviceModel &model) const {
    if (!asked(api::kSignalPath)) return std::nullopt;
    return ReadSignal(text(api::kSignalPath), technology, model);
}

// The status is looked at second so that its no-service report overrides the operator's code: 4
// from the operator becomes 0.
short Answers::technology() const {
    short type = op() ? op()->technology.value_or(0) : 0;
    if (const auto s = status(); s && s->noService) type = 0;
    return type;
}

} // namespace monitor
