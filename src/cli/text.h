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

namespace cli {
// A text of the message table the window and the tool share (the device's error codes, a
// request's verdict, the login's outcomes, a network's state, the CSV log's errors: context
// "messages", Chinese source texts), in the tool's language; any other text as it is. The tool
// loads the window's catalogue of its language for them (language::setUp).
inline QString tableText(const QString &text) {
    return QCoreApplication::translate("messages", text.toUtf8().constData());
}
} // namespace cli
