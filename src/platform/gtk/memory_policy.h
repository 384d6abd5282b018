// Web contexts whose web processes are held to a memory policy: the
// engine checks each process's memory every poll interval and, past the
// policy's thresholds, makes it release memory or ends it.
#pragma once

#include <webkit2/webkit2.h>

#include <memory>

#include "platform/gtk/glib_ptr.h"

namespace quib::platform::gtk {

using MemoryPressureSettingsPtr =
    FreedBy<WebKitMemoryPressureSettings, webkit_memory_pressure_settings_free>;

// A new context keeping its data in `data`, its web processes under
// `policy` (the context copies it).
GObjectPtr<WebKitWebContext> new_context_with_memory_policy(
    WebKitWebsiteDataManager* data, const MemoryPressureSettingsPtr& policy);

}  // namespace quib::platform::gtk
