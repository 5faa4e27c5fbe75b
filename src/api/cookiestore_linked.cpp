// The cookie store of a program that links Qt's network library: the jar in this process.
#include "api/cookiejar.h"

namespace api {
CookieStore &cookieStore() { return jarStore(); }
} // namespace api
