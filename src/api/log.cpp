#include "api/log.h"

namespace api {

// Debug messages are off unless a rule turns them on.
Q_LOGGING_CATEGORY(lcDevice, "brelin.device", QtInfoMsg)

} // namespace api
