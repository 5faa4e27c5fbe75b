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

Readouts MonitorPanel::signalReading(bool *answered) {
    const QString base = context().baseUrl();
    const QList<api::Result> r = api::getDocuments({base + api::kPlmnPath, base + api::kSignalPath});
    *answered = r[0].outcome != api::Outcome::NoAnswer && r[1].outcome != api::Outcome::NoAnswer;
    Sample sample = newSample(Sample::Source::Tick);
    sample.answered = *answered;
    const auto told = qScopeGuard([&] { emit sampled(sample); });
    if (!*answered) return {};
    sample.op = ReadOperator(r[0].text);
    readouts_.applyTechnology(OperatorFromAnswer(r[0].text));
    readouts_.followTechnology();
    const QString answer = r[1].text;
    Readouts shown = TickSignalHead(answer);
    readouts_.applyReadouts(shown);
    if (answer == kNA) {
        if (!context().isLoggedIn()) context().logIn();   // a session the device forgot (a restart)
        return shown;
    }
    sample.signal = ReadSignal(answer, readouts_.currentType(), context().model());
    const Readouts body = TickSignalBody(answer, readouts_.currentType(), context().model());
    readouts_.applyReadouts(body);
    recordReadouts();
    return shown + body;
}

} // namespace monitor
