#pragma once
// What several benchmarks share: a prompter that answers every dialog "no" without showing it,
// and a clock reading in seconds.
#include "app/prompter.h"
#include <ctime>
#include <optional>

namespace bench {

class SilentPrompter : public Prompter {
public:
    bool askYesNo(QWidget *, const QString &, const QString &) override { return false; }
    std::optional<QString> askText(QWidget *, const QString &, const QString &,
                                   const QString &) override {
        return std::nullopt;
    }
    void notice(QWidget *, const QString &, const QString &) override {}
};

// CLOCK_MONOTONIC, CLOCK_PROCESS_CPUTIME_ID or CLOCK_THREAD_CPUTIME_ID, in seconds.
inline double seconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

} // namespace bench
