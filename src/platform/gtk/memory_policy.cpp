#include "platform/gtk/memory_policy.h"

namespace quib::platform::gtk {

GObjectPtr<WebKitWebContext> new_context_with_memory_policy(
    WebKitWebsiteDataManager* data, const MemoryPressureSettingsPtr& policy) {
  // The policy is a construct-only property: it cannot be set afterwards.
  return GObjectPtr<WebKitWebContext>(
      WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data,
                                      "memory-pressure-settings", policy.get(), nullptr)));
}

}  // namespace quib::platform::gtk
