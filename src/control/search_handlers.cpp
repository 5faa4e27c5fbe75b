// Operator search and registration.
#include "api/http.h"
#include "control/devicepanel.h"
#include "control/search.h"
#include "widgets/look.h"
#include "widgets/prompter.h"
#include <QLabel>
#include <QStringList>

namespace control {

namespace {

// The input box shows at most this many entries (a device lists a handful), each line cut to
// what a label shows, so that no answer can make the box larger than the screen.
constexpr int kMaxListedNetworks = 64;

QString boundedListing(const QString &listing) {
    QStringList lines = listing.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    QString out;
    const qsizetype shown = qMin<qsizetype>(lines.size(), kMaxListedNetworks);
    for (qsizetype i = 0; i < shown; ++i) out += shownText(lines.at(i)) + QStringLiteral("\r\n");
    if (lines.size() > shown)
        out += message(QStringLiteral(QT_TRANSLATE_NOOP("messages", "……（另有%1项未列出）"))).arg(lines.size() - shown) +
               QStringLiteral("\r\n");
    return out;
}

} // namespace

void DeviceControlPanel::cmdSearch_Click() {
    const Operation operation(context());
    context().setFalse();
    if (!context().ensureLoggedIn()) return;
    if (!context().prompter().askYesNo(window(), message(kSearchTitle), message(kSearchQuestion))) {
        context().SetTrue();
        return;
    }
    // The scan takes minutes; the window goes on meanwhile. The request is never repeated:
    // a second one would start the scan again.
    const QString all = ApiGetOnce(context().baseUrl() + kPlmnListPath, api::kScanTimeoutMs);
    const std::optional<QString> typed = context().prompter().askText(
        window(), message(kSearchTitle),
        message(kSearchPrompt) + QStringLiteral("\r\n") + boundedListing(NetworkListing(all)),
        QString());
    // Cancelled, empty, or no entry with that number: nothing is sent.
    const std::optional<ChosenNetwork> chosen = ChooseNetwork(all, typed.value_or(QString()));
    if (chosen) showMessage(context().resultLabel(), ApiPost(context().baseUrl() + kRegisterPath, ManualRegisterBody(*chosen)));
    context().SetTrue();
}

void DeviceControlPanel::cmdAutoRegister_Click() {
    const Operation operation(context());
    context().setFalse();
    if (!context().ensureLoggedIn()) return;
    showMessage(context().resultLabel(), ApiPost(context().baseUrl() + kRegisterPath, AutoRegisterBody()));
    context().SetTrue();
}

} // namespace control
