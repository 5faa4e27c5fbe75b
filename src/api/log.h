#pragma once
#include <QLoggingCategory>

namespace api {

// The device client's diagnostics ("brelin.device"): failed requests with their method, URL
// (without user, query and fragment) and reason. Quiet unless turned on, for example with
// QT_LOGGING_RULES="brelin.device.debug=true". Never a password, token, session id or body.
Q_DECLARE_LOGGING_CATEGORY(lcDevice)

} // namespace api
