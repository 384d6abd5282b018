#include "platform/gtk/desktop_session.h"

#include <gtk/gtk.h>

#include <cstdlib>
#include <string>

namespace quib::platform::gtk {

void name_process(const AppIdentity& identity) {
  // GDK derives the window class from the program name, and desktops match
  // windows to desktop entries by it.
  g_set_prgname(identity.application_id.c_str());
  g_set_application_name(identity.product_name.c_str());
}

Status open_display(const AppIdentity& identity) {
  // gtk_init() would print a toolkit warning and exit; the check variant
  // leaves the wording to us.
  if (gtk_init_check(nullptr, nullptr)) return {};
  const char* name = gdk_get_display_arg_name();
  if (name == nullptr) name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') {
    return std::unexpected(identity.product_name +
                           " needs a graphical desktop session: no display is set (DISPLAY)");
  }
  return std::unexpected(identity.product_name + " cannot open the display \"" + name + "\"");
}

}  // namespace quib::platform::gtk
