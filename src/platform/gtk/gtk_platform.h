// The window shell on GTK 3 and WebKitGTK 4.1 (X11).
#pragma once

#include <memory>

#include "platform/backend_config.h"
#include "platform/platform.h"

namespace quib::platform {

// Call once, on the thread that will run the event loop.
std::unique_ptr<Platform> make_gtk_platform(BackendConfig config);

}  // namespace quib::platform
