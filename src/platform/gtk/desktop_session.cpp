#include "platform/gtk/desktop_session.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <string>

#include "platform/gtk/display_choice.h"

namespace quib::platform::gtk {

void name_process(const AppIdentity& identity) {
  // GDK derives the window class from the program name, and desktops match
  // windows to desktop entries by it.
  g_set_prgname(identity.application_id.c_str());
  g_set_application_name(identity.product_name.c_str());
}

Status open_display(const AppIdentity& identity) {
  const DisplayEnvironment environment = read_display_environment();
  const DisplayRoute route = choose_display_route(environment);
  // Only the X11 backend is tried: without it GTK would take the Wayland
  // display first.
  if (route == DisplayRoute::XWayland) gdk_set_allowed_backends("x11");
  // gtk_init() would print a toolkit warning and exit; the check variant
  // leaves the wording to us.
  if (!gtk_init_check(nullptr, nullptr)) {
    return std::unexpected(display_failure(identity.product_name, environment));
  }
  if (!joined_x11_display()) {
    std::fputs((native_wayland_notice(identity.product_name) + "\n").c_str(), stderr);
  }
  return {};
}

}  // namespace quib::platform::gtk
