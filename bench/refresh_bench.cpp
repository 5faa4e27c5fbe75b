// Cost of the refresh against the in-process simulated device:
//  - a full refresh with 0 ms and 20 ms answer delay per request: the time the window itself
//    adds per request (refresh time minus the device's delays, divided by the requests);
//  - the process CPU time of automatic refresh, run for a while and reported per minute.
//  - the same with the window shown, and the paint events of each control a tick;
//  - a tick and a full refresh at 200 ms an answer, against one answer alone: the reads that go
//    out together.
// Usage: bench_refresh [auto-refresh seconds, default 15] [shown | together: only that part]
#include "api/http.h"
#include "app/form1.h"
#include "auth/memorystore.h"
#include "widgets/prompter.h"
#include "support.h"
#include "monitor/readouts.h"
#include "monitor/readoutpanel.h"
#include "sim/simdevice.h"
#include "widgets/devicecontext.h"
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QHash>
#include <algorithm>
#include <functional>
#include <vector>
#include <cstdio>
#include <ctime>

namespace {

using bench::SilentPrompter;

double cpuSeconds(clockid_t clock) { return bench::seconds(clock); }

// Every document a refresh or a tick asks for.
const char *const kPaths[] = {"/api/user/state-login",  "/api/device/information",
                              "/api/net/current-plmn",   "/api/monitoring/traffic-statistics",
                              "/api/monitoring/status",  "/api/device/signal",
                              "/api/dialup/mobile-dataswitch"};

void setDelay(sim::Device &device, int ms) {
    for (const char *path : kPaths) {
        if (ms == 0) {
            device.clearFault(QLatin1String(path));
            continue;
        }
        sim::Fault f;
        f.delayMs = ms;
        device.setFault(QLatin1String(path), f);
    }
}

void fullRefresh(Form1 &form, sim::Device &device, int delayMs, int runs) {
    setDelay(device, delayMs);
    bench::press(form, "cmdRefresh");   // warm: connection open, caches filled
    device.clearLog();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < runs; ++i) bench::press(form, "cmdRefresh");
    const double totalMs = t.nsecsElapsed() / 1e6;
    const int requests = int(device.paths().size());
    const double overhead = (totalMs - double(requests) * delayMs) / requests;
    std::printf("full refresh, %2d ms delay: %4d runs, %5d requests, %8.2f ms a refresh, "
                "overhead %.3f ms a request\n",
                delayMs, runs, requests, totalMs / runs, overhead);
}

// The same documents fetched bare (logged in), without the window: the client's and the
// device's share of the time a request takes.
void bareRequests(const QString &base, sim::Device &device, int delayMs, int runs) {
    setDelay(device, delayMs);
    device.clearLog();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < runs; ++i)
        for (int p = 0; p < 6; ++p) ApiGet(base + QLatin1String(kPaths[p]));
    const double totalMs = t.nsecsElapsed() / 1e6;
    const int requests = int(device.paths().size());
    std::printf("bare ApiGet,  %2d ms delay: %5d requests, overhead %.3f ms a request\n", delayMs,
                requests, (totalMs - double(requests) * delayMs) / requests);
}

// The window's own work of a refresh on answers already received: reading the values and
// applying them to the labels and bars (the traffic, status and signal documents) of a readout
// panel like the window's.
void windowShare(sim::Device &device, int runs) {
    SilentPrompter prompter;
    QWidget host;
    DeviceContext context(prompter, nullptr);
    monitor::ReadoutPanel panel(context, &host);
    setDelay(device, 0);
    const QString base = device.baseUrl();
    const QString traffic = ApiGet(base + QLatin1String("/api/monitoring/traffic-statistics"));
    const QString status = ApiGet(base + QLatin1String("/api/monitoring/status"));
    const QString signal = ApiGet(base + QLatin1String("/api/device/signal"));
    const QString plmn = ApiGet(base + QLatin1String("/api/net/current-plmn"));
    const api::DeviceModel model =
        api::DeviceModel::fromInformation(ApiGet(base + QLatin1String("/api/device/information")));
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < runs; ++i) {
        const monitor::OperatorReading op = monitor::ReadOperator(plmn);
        panel.applyReadouts(monitor::TrafficReadouts(monitor::ReadTraffic(traffic), QStringLiteral("0")));
        panel.applyStatus(monitor::ReadStatus(status));
        panel.applyReadouts(monitor::SignalReadouts(monitor::ReadSignal(signal, op.technology.value_or(0),
                                                    model)));
    }
    std::printf("window share of a refresh (parse and apply, no requests): %.3f ms a refresh\n",
                t.nsecsElapsed() / 1e6 / runs);
}

void autoRefresh(Form1 &form, sim::Device &device, int delayMs, int seconds) {
    setDelay(device, delayMs);
    device.clearLog();
    const double cpu0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const double thread0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    QElapsedTimer t;
    t.start();
    bench::press(form, "Check1");
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    bench::press(form, "Check1");
    const double wall = t.nsecsElapsed() / 1e9;
    const double cpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
    const double thread = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - thread0;
    const int ticks = int(device.paths().count(QStringLiteral("GET /api/net/current-plmn"))) - 1;
    const double perMinute = 60.0 / wall;
    std::printf("auto refresh, %2d ms delay: %.1f s, %d ticks (%.1f/s), %d requests; "
                "CPU a minute: process %.0f ms (%.2f%%), window thread %.0f ms\n",
                delayMs, wall, ticks, ticks / wall, int(device.paths().size()),
                cpu * perMinute * 1000, 100 * cpu / wall, thread * perMinute * 1000);
}

// A tick (Timer1's timeout) and a full refresh at `delayMs` an answer, in multiples of one
// answer alone (a GET of the same delay on the kept-alive connection); medians of `runs`.
void readsTogether(Form1 &form, sim::Device &device, int delayMs, int runs) {
    setDelay(device, delayMs);
    QTimer *timer = bench::control<QTimer>(form, "Timer1");
    const auto median = [runs](const std::function<void()> &run) {
        std::vector<double> ms;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t;
            t.start();
            run();
            ms.push_back(t.nsecsElapsed() / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        return ms[ms.size() / 2];
    };
    bench::press(form, "cmdRefresh");   // warm: logged in, bands read, connections open
    const double one = median([&] { ApiGet(device.baseUrl() + QStringLiteral("/api/device/signal")); });
    const double tick = median([&] { QMetaObject::invokeMethod(timer, "timeout"); });
    const double refresh = median([&] { bench::press(form, "cmdRefresh"); });
    std::printf("at %d ms an answer: one answer %.1f ms; a tick %.1f ms (%.2fx); a full refresh "
                "%.1f ms (%.2fx)\n",
                delayMs, one, tick, tick / one, refresh, refresh / one);
    setDelay(device, 0);
}

// Counts the paint events of each widget while it is installed: which controls a tick repaints.
class PaintCounter : public QObject {
public:
    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    void print(int ticks) const {
        std::vector<std::pair<int, QString>> rows;
        int total = 0;
        for (auto it = counts_.cbegin(); it != counts_.cend(); ++it) {
            rows.emplace_back(it.value(), it.key());
            total += it.value();
        }
        std::sort(rows.rbegin(), rows.rend());
        std::printf("paint events a tick (window shown): %.1f in all; the most painted:\n",
                    ticks > 0 ? double(total) / ticks : 0.0);
        for (size_t i = 0; i < rows.size() && i < 25; ++i)
            std::printf("  %5.2f  %s\n", ticks > 0 ? double(rows[i].first) / ticks : 0.0,
                        qPrintable(rows[i].second));
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::Paint && o->isWidgetType()) {
            QString name = o->objectName();
            if (name.isEmpty() && o->parent()) name = o->parent()->objectName() + QStringLiteral("/");
            ++counts_[QString::fromLatin1(o->metaObject()->className()) + QLatin1Char(' ') + name];
        }
        return false;
    }

private:
    QHash<QString, int> counts_;
};

} // namespace

int main(int argc, char **argv) {
    const bench::RunEnvironment environment;
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 15;
    // "shown": only the automatic refresh with the window on screen (for a profiler);
    // "together": only the tick and the refresh at 200 ms an answer.
    const bool shownOnly = argc > 2 && qstrcmp(argv[2], "shown") == 0;
    const bool togetherOnly = argc > 2 && qstrcmp(argv[2], "together") == 0;

    // Only the simulator on loopback is ever asked.
    api::setRequestGuard([](const QUrl &url) { return url.host() == QLatin1String("127.0.0.1"); });
    sim::Options options;
    options.drift = true;
    sim::Device device(options);
    if (!device.start()) {
        std::fprintf(stderr, "bench_refresh: the simulated device did not start\n");
        return 1;
    }
    MemoryPasswordStore store;
    store.value = QStringLiteral("admin");
    SilentPrompter prompter;
    Form1Options o;
    o.passwordStore = &store;
    o.prompter = &prompter;
    Form1 form(o);
    QObject::connect(&form, &Form1::closed, [] {});
    form.setDeviceBaseUrl(device.baseUrl());

    // Automatic refresh with the window on screen: what painting the readouts costs, and
    // which controls each tick repaints.
    const auto shownRefresh = [&] {
        form.show();
        const PaintCounter paints;
        device.clearLog();
        autoRefresh(form, device, 0, seconds);
        paints.print(int(device.paths().count(QStringLiteral("GET /api/net/current-plmn"))) - 1);
    };
    if (shownOnly) {
        bench::press(form, "cmdRefresh");   // logs in, reads the bands
        shownRefresh();
        device.stop();
        return 0;
    }
    if (togetherOnly) {
        readsTogether(form, device, 200, 9);
        device.stop();
        return 0;
    }
    fullRefresh(form, device, 0, 200);   // logs in first
    bareRequests(device.baseUrl(), device, 0, 200);
    windowShare(device, 200);
    fullRefresh(form, device, 20, 20);
    bareRequests(device.baseUrl(), device, 20, 20);
    readsTogether(form, device, 200, 9);
    if (seconds > 0) {
        autoRefresh(form, device, 0, seconds);
        autoRefresh(form, device, 20, seconds);
        shownRefresh();
    }
    device.stop();
    return 0;
}
