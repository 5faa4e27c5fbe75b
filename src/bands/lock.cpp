// Locking the radio to the ticked bands and the chosen network mode ("锁频"), and the release
// ("解除").
#include "api/http.h"
#include "bands/bandpanel.h"
#include "bands/lock_request.h"
#include "bands/read.h"
#include "widgets/look.h"
#include <QCoreApplication>
#include <QLabel>

namespace bands {

void BandPanel::cmdLockBand_Click() {
    const Operation operation(context());
    context().setFalse();
    if (!context().ensureLoggedIn()) return;
    showMessage(context().resultLabel(), kLockingText);
    QCoreApplication::processEvents();   // painted before the request
    // The boxes are read now: clicks made while the request runs count for the next lock.
    const QString body = LockBody(NetworkModeCode, area_.boxes);
    showMessage(context().resultLabel(), ApiPost(context().baseUrl() + kNetModePath, body));
    context().SetTrue();
}

void BandPanel::cmdUnlock_Click() {
    const Operation operation(context());
    context().setFalse();
    if (!context().ensureLoggedIn()) return;
    showMessage(context().resultLabel(), kReleasingText);
    QCoreApplication::processEvents();
    showMessage(context().resultLabel(), ApiPost(context().baseUrl() + kNetModePath, ReleaseBody()));
    context().SetTrue();
}

} // namespace bands
