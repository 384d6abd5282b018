/*
 * Asks GIO to launch the desktop's default application for a URL, and returns any failure as a
 * Status holding GIO's message.
 */
#include "platform/gtk/external_opener.h"

#include <gio/gio.h>

#include "platform/gtk/glib_ptr.h"

namespace quib::platform::gtk {

Status open_with_default_handler(const std::string& url) {
  ErrorSlot error;
  if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, error.out())) {
    // GIO can fail without setting an error; a fixed message is used then.
    return std::unexpected(error ? error.message() : std::string("cannot open the URL"));
  }
  return {};
}

}  // namespace quib::platform::gtk
