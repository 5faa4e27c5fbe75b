// One reading of the technology and the signal on request, for a panel that samples the
// readouts between ticks (the band survey, while its operation keeps the ticks away): shown
// and kept in the history as a tick's reading is.
#include "api/http.h"
#include "api/paths.h"
#include "api/text.h"
#include "monitor/monitorpanel.h"
#include "monitor/readoutpanel.h"
#include <QScopeGuard>
#include <QWidget>

namespace monitor {

Sample MonitorPanel::signalReading() {
    Sample sample = newSample(Sample::Source::Tick);
    const QString base = context().baseUrl();
    const QList<api::Result> r = api::getDocuments({base + api::kPlmnPath, base + api::kSignalPath});
    sample.answered = r[0].outcome != api::Outcome::NoAnswer && r[1].outcome != api::Outcome::NoAnswer;
    const auto told = qScopeGuard([&] { emit sampled(sample); });
    if (!sample.answered) return sample;
    sample.op = ReadOperator(r[0].text);
    readouts_.applyTechnology(OperatorFromAnswer(r[0].text));
    readouts_.followTechnology();
    const QString answer = r[1].text;
    const SignalReading signal = ReadSignal(answer, readouts_.currentType(), context().model());
    readouts_.applyReadouts(TickSignalHead(signal));
    if (answer == kNA) {
        if (!context().isLoggedIn()) context().logIn();   // a session the device forgot (a restart)
        return sample;
    }
    sample.signal = signal;
    readouts_.applyReadouts(TickSignalBody(signal));
    record(sample);
    return sample;
}

} // namespace monitor
