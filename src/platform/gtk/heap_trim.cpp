#include "platform/gtk/heap_trim.h"

#include <glib.h>
#include <malloc.h>

namespace quib::platform::gtk {
namespace {

// Long enough for what follows a load or a hide (the page's first scripts,
// the window's unmapping) to have freed what it will.
constexpr guint kTrimDelaySeconds = 10;

guint pending_trim = 0;

gboolean trim_now(gpointer) {
  pending_trim = 0;
  malloc_trim(0);
  return G_SOURCE_REMOVE;
}

}  // namespace

void trim_heap_soon() {
  if (pending_trim != 0) return;
  pending_trim = g_timeout_add_seconds(kTrimDelaySeconds, trim_now, nullptr);
}

}  // namespace quib::platform::gtk
