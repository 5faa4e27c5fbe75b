/*
 * Flattens a monitor sample into one observation, where parts that the sample lacks keep the
 * defaults of Observation.
 */
#include "monitor/readings.h"
#include "api/text.h"
#include "notify/observation.h"

namespace notify {

Observation fromSample(const monitor::Sample &sample) {
    Observation o;
    o.utcMs = sample.utcMs;
    o.device = sample.device;
    o.answered = sample.answered;
    o.loginLost = sample.loginLost;
    if (sample.status) {
        o.service = !sample.status->noService;
        if (sample.status->signalIconLevel) o.signalLevel = *sample.status->signalIconLevel;
    }
    if (sample.op) {
        // The placeholder name counts as no name, so operatorName stays empty.
        if (sample.op->name != kNA) o.operatorName = sample.op->name;
        if (sample.op->technology) o.technology = *sample.op->technology;
    }
    if (const std::optional<monitor::SignalReading> &s = sample.signal) {
        // The signal's technology overrides the operator's, but its 0 does not: 4 from the
        // operator and 0 from the signal stay 4.
        if (s->technology != 0 || !sample.op) o.technology = s->technology;
        o.rsrp = s->rsrp;
        o.sinr = s->sinr;
        o.rscp = s->rscp;
        o.ecio = s->ecio;
        o.band = s->band;
    }
    return o;
}

} // namespace notify
