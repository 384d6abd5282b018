// Hands a URL to the desktop's default handler for its scheme.
#pragma once

#include <string>

#include "platform/platform.h"

namespace quib::platform::gtk {

// The URL goes to GIO as one argument, never through a shell. Errors are
// GIO's own text. Any thread.
Status open_with_default_handler(const std::string& url);

}  // namespace quib::platform::gtk
