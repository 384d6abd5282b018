/*
 * Reads the three display variables, picks the route GTK should take from them, and words the
 * standard-error lines for a failed start or a Wayland-only run. `choose_display_route` and
 * `display_failure` read the same `DisplayEnvironment`, so the failure line names a display from
 * the same variables the route was chosen by.
 */
#include "platform/gtk/display_choice.h"

#include <gdk/gdkx.h>

#include <cstdlib>

namespace quib::platform::gtk {
namespace {

// A variable set to an empty string counts as unset, so `DISPLAY=` leaves the program with no X
// display.
bool present(const std::optional<std::string>& value) { return value && !value->empty(); }

std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  // Unset stays `std::nullopt`, apart from an empty value, though `present` treats the two alike.
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace

// `GDK_BACKEND` is checked first, so it overrides everything below. With
// `WAYLAND_DISPLAY=wayland-0` and `DISPLAY=:0` the result is `XWayland`; with only `DISPLAY=:0` it
// is `X11`; with only the Wayland one it is `NativeWayland`.
DisplayRoute choose_display_route(const DisplayEnvironment& environment) {
  if (present(environment.gdk_backend)) return DisplayRoute::UserChoice;
  const bool x11 = present(environment.display);
  const bool wayland = present(environment.wayland_display);
  if (wayland) return x11 ? DisplayRoute::XWayland : DisplayRoute::NativeWayland;
  return x11 ? DisplayRoute::X11 : DisplayRoute::Missing;
}

std::string display_failure(const std::string& product_name,
                            const DisplayEnvironment& environment) {
  const bool x11 = present(environment.display);
  const bool wayland = present(environment.wayland_display);
  if (!x11 && !wayland) {
    return product_name +
           " needs a graphical desktop session: no display is set (DISPLAY or WAYLAND_DISPLAY)";
  }
  // The display GTK tried: the Wayland one where there is no other or the
  // user asked for Wayland, else the X display.
  const bool wayland_asked =
      present(environment.gdk_backend) && environment.gdk_backend->starts_with("wayland");
  // Both dereferences are guarded by `present` above. Example: both variables set and no
  // `GDK_BACKEND` gives the `DISPLAY` value; `GDK_BACKEND=wayland` with both set gives the Wayland
  // one.
  const std::string& name =
      wayland && (!x11 || wayland_asked) ? *environment.wayland_display : *environment.display;
  return product_name + " cannot open the display \"" + name + "\"";
}

std::string native_wayland_notice(const std::string& product_name) {
  return product_name +
         " runs as a Wayland client (no X display is set): the window cannot be kept above "
         "others, click-through reaches no X11 program, and the hotkeys work only where the "
         "desktop offers global shortcuts; start it with DISPLAY set (XWayland) for all of them";
}

DisplayEnvironment read_display_environment() {
  return {variable("GDK_BACKEND"), variable("DISPLAY"), variable("WAYLAND_DISPLAY")};
}

bool joined_x11_display() {
  GdkDisplay* display = gdk_display_get_default();
  return display != nullptr && GDK_IS_X11_DISPLAY(display);
}

}  // namespace quib::platform::gtk
