#pragma once
// The monthly data allowance at 80 % and 100 %: the billing month's usage (the history's days
// before this run, read from its store in a thread of its own, and the growth of the device's
// total counters since) against the allowance of the history's settings. Each level is told
// once a billing month; what was told is kept by the caller (told(), setTold()).
#include "history/reading.h"
#include "notify/kinds.h"
#include "notify/ratelimit.h"
#include <QDate>
#include <QObject>
#include <optional>
#include <thread>

namespace notify {

class AllowanceWatch : public QObject {
    Q_OBJECT
public:
    struct Plan {
        int cycleDay = 1;                      // the billing month's first day (1..31)
        std::optional<qint64> allowanceBytes;  // nothing: no allowance, nothing told
    };

    explicit AllowanceWatch(QObject *parent = nullptr);
    ~AllowanceWatch() override;

    void setPlan(const Plan &plan) { plan_ = plan; }
    // What was told: "YYYY-MM-DD LEVEL" (the billing month's first day, 80 or 100).
    QString told() const;
    void setTold(const QString &told);

    // Adds the usage of `device` in the billing month of `today` that the store at `path`
    // holds, read in a thread of its own (a store that cannot be read adds nothing).
    void loadBase(const QString &path, const QString &device, const QDate &today);
    // Bytes of the billing month starting on `cycle` used before this run.
    void addBase(const QDate &cycle, qint64 bytes);
    // An answered reading's counters, on the local calendar day `day`.
    void observe(const history::Reading &r, const QDate &day);

    qint64 used() const { return used_; }

signals:
    void event(notify::Kind kind, const notify::Message &message);
    void toldChanged(const QString &told);

private:
    void check();

    Plan plan_;
    QDate cycle_;
    qint64 used_ = 0;
    QString device_;
    std::optional<qint64> lastDown_, lastUp_;
    QDate toldCycle_;
    int toldLevel_ = 0;
    std::thread reader_;
};

} // namespace notify
