// Locking the radio to the ticked bands and the chosen network mode ("锁频"), and the release
// ("解除").
#include "api/http.h"
#include "app/form1.h"
#include "bands/lock_request.h"
#include "bands/read.h"
#include "widgets/look.h"
#include <QCoreApplication>
#include <QLabel>

using namespace bands;

void Form1::cmdLockBand_Click() {
    const Operation operation(*this);
    setFalse();
    if (!ensureLoggedIn()) return;
    lbl->setText(kLockingText);
    QCoreApplication::processEvents();   // painted before the request
    // The boxes are read now: clicks made while the request runs count for the next lock.
    const QString body = LockBody(NetworkModeCode, bands_.boxes);
    showText(lbl, ApiPost(DeviceBaseUrl + kNetModePath, body));
    SetTrue();
}

void Form1::cmdUnlock_Click() {
    const Operation operation(*this);
    setFalse();
    if (!ensureLoggedIn()) return;
    lbl->setText(kReleasingText);
    QCoreApplication::processEvents();
    showText(lbl, ApiPost(DeviceBaseUrl + kNetModePath, ReleaseBody()));
    SetTrue();
}
