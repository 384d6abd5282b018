// Which display the program joins. In a Wayland session that also offers an
// X display (XWayland), the program goes there: X11 keeps windows above
// others, lets clicks pass through to the X11 programs below (games under
// Wine or Proton are X11 programs), takes global keys and hosts the tray's
// fallback, none of which a Wayland client of GTK 3 can do. A backend the
// user chose (GDK_BACKEND) always wins.
#pragma once

#include <optional>
#include <string>

namespace quib::platform::gtk {

// What the environment says about the session's displays.
struct DisplayEnvironment {
  std::optional<std::string> gdk_backend;      // GDK_BACKEND
  std::optional<std::string> display;          // DISPLAY
  std::optional<std::string> wayland_display;  // WAYLAND_DISPLAY
};

enum class DisplayRoute {
  UserChoice,     // GDK_BACKEND is set: GTK does as it says
  X11,            // an X session: GTK's default finds the X display
  XWayland,       // a Wayland session with an X display: X11 only
  NativeWayland,  // a Wayland session without one: GTK's Wayland backend
  Missing,        // no display named at all
};

DisplayRoute choose_display_route(const DisplayEnvironment& environment);

// The line for the standard error stream when GTK could not start.
std::string display_failure(const std::string& product_name, const DisplayEnvironment& environment);

// The line for the standard error stream when the program runs as a Wayland
// client of its own: what cannot work there and what to do about it.
std::string native_wayland_notice(const std::string& product_name);

DisplayEnvironment read_display_environment();

// Whether GTK's display is an X display (of an X server or XWayland).
bool joined_x11_display();

}  // namespace quib::platform::gtk
