#pragma once
// brelin-cli's own messages (help, usage, errors, refusals, notices, the password prompt) go
// through Qt's translation system in the context "BrelinCli": BrelinCli::tr("...") where the
// text is written, QT_TRANSLATE_NOOP("BrelinCli", "...") in a table that is translated where it
// is shown. The source texts are English and stay what scripts and tests have always read;
// translations/brelin-cli_<language>.ts holds the translations. What a script or a system reads
// is never translated: JSON, metrics, MQTT, capture files, CSV, the device's own texts.
#include <QCoreApplication>
#include <QString>

class BrelinCli {
    Q_DECLARE_TR_FUNCTIONS(BrelinCli)
};
