/*
 * Chooses how global shortcuts are caught, from the session's environment and whether a portal
 * offers them, and words what each route cannot do. read_hotkey_session reads the environment.
 * choose_hotkey_route turns that session and the portal's answer into a route. hotkey_limit turns
 * the route and desktop name into a message, or into nothing where keys arrive whatever has focus.
 */
#include "platform/gtk/hotkey_route.h"

#include <cstdlib>
#include <string_view>

namespace quib::platform::gtk {
namespace {

// XDG_CURRENT_DESKTOP is a colon-separated list, e.g. "ubuntu:GNOME".
bool desktop_is(const std::string& desktop, std::string_view name) {
  // Compares one entry at a time, exactly and case-sensitively. For "ubuntu:GNOME" and "GNOME",
  // the first pass compares "ubuntu" and the second matches. An empty string matches nothing.
  std::string_view rest = desktop;
  while (!rest.empty()) {
    auto colon = rest.find(':');
    if (rest.substr(0, colon) == name) return true;
    // The last entry has no colon, and substr(0, npos) already took all of it, so the walk stops.
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return false;
}

std::string way_out(const std::string& desktop) {
  if (desktop_is(desktop, "KDE")) {
    return "turn on System Settings > Legacy X11 App Support (keys with modifiers), or start "
           "the desktop portal (xdg-desktop-portal-kde)";
  }
  if (desktop_is(desktop, "GNOME")) {
    return "GNOME 48 or later offers global shortcuts to programs; until then log in with "
           "\"GNOME on Xorg\"";
  }
  return "log in to an X11 session, or to a desktop whose portal offers global shortcuts";
}

const char* env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

HotkeyRoute choose_hotkey_route(const HotkeySession& session, bool portal_offers) {
  // Outside Wayland the portal's answer is ignored: an X display gives full grabs, and no display
  // gives nothing.
  if (!session.wayland_session) {
    return session.x11_display ? HotkeyRoute::KeyGrabs : HotkeyRoute::Unavailable;
  }
  if (portal_offers) return HotkeyRoute::Portal;
  // In Wayland without a portal, grabs through XWayland still work, but only while an X11 window
  // has focus.
  return session.x11_display ? HotkeyRoute::KeyGrabsX11Focus : HotkeyRoute::Unavailable;
}

std::optional<std::string> hotkey_limit(HotkeyRoute route, const std::string& desktop) {
  switch (route) {
    case HotkeyRoute::KeyGrabs:
    case HotkeyRoute::Portal:
      return std::nullopt;
    case HotkeyRoute::KeyGrabsX11Focus:
      return "the keys reach the program only while a window of an X11 program has focus (this "
             "Wayland desktop offers no global shortcuts portal); " +
             way_out(desktop);
    case HotkeyRoute::Unavailable:
      return "global shortcuts are not supported here: a Wayland program with no global "
             "shortcuts portal cannot catch keys; start the program with DISPLAY set "
             "(XWayland), or " +
             way_out(desktop);
  }
  // Reached only for a value outside the enumerators.
  return std::nullopt;
}

HotkeySession read_hotkey_session(bool x11_display) {
  const std::string_view wayland_display = env("WAYLAND_DISPLAY");
  const std::string_view session_type = env("XDG_SESSION_TYPE");
  // Either sign marks a Wayland session, for example XDG_SESSION_TYPE "wayland" with
  // WAYLAND_DISPLAY unset. An unset variable reads as an empty string.
  return {x11_display, !wayland_display.empty() || session_type == "wayland",
          env("XDG_CURRENT_DESKTOP")};
}

}  // namespace quib::platform::gtk
