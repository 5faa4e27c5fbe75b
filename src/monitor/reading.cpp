// One reading of the technology and the signal on request, for a panel that samples the
// readouts between ticks (the band survey, while its operation keeps the ticks away): shown
// and kept in the history as a tick's reading is.
#include "api/paths.h"
#include "api/text.h"
#include "monitor/monitorpanel.h"
#include "monitor/readoutpanel.h"
#include <QScopeGuard>
#include <QWidget>

namespace monitor {

Sample MonitorPanel::signalReading() {
    Sample sample = newSample(Sample::Source::Tick);
    const Answers answers = Answers::read(context().baseUrl(), {api::kPlmnPath, api::kSignalPath});
    sample.answered = answers.allAnswered();
    const auto told = qScopeGuard([&] { emit sampled(sample); });
    if (!sample.answered) return sample;
    sample.op = answers.op();
    readouts_.applyTechnology(*sample.op);
    readouts_.followTechnology();
    const SignalReading signal = *answers.signal(readouts_.currentType(), context().model());
    readouts_.applyReadouts(TickSignalHead(signal));
    if (answers.text(api::kSignalPath) == kNA) {
        if (!context().isLoggedIn()) context().logIn();   // a session the device forgot (a restart)
        return sample;
    }
    sample.signal = signal;
    readouts_.applyReadouts(TickSignalBody(signal));
    record(sample);
    return sample;
}

} // namespace monitor
