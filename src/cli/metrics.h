#pragma once
// The readings of several devices in the Prometheus text format (version 0.0.4). Pure.
#include "cli/fleet.h"
#include <QByteArray>

namespace cli {

// A label value as the format writes it: device text with its control and format characters
// written visibly (\xHH), cut to 64 characters, then "\", '"' and line feeds escaped.
QByteArray metricLabelValue(const QString &text);

// Every metric family once, with its HELP and TYPE, its samples labelled device="NAME". A value
// a device does not give is left out; a device that did not answer has only brelin_up 0.
QByteArray renderMetrics(const QList<Reading> &readings, double scrapeSeconds);

} // namespace cli
