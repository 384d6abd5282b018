// How the global shortcuts reach the program on this desktop: X11 key grabs
// on an X display, the desktop's GlobalShortcuts portal in a Wayland session
// that offers it (never both: one press would act twice), and where neither
// can catch keys while another program has focus, the plain words saying so
// and what the user can do on that desktop.
#pragma once

#include <optional>
#include <string>

namespace quib::platform::gtk {

struct HotkeySession {
  bool x11_display = false;      // the program runs on an X display (perhaps XWayland)
  bool wayland_session = false;  // WAYLAND_DISPLAY is set, or XDG_SESSION_TYPE is "wayland"
  std::string desktop;           // XDG_CURRENT_DESKTOP, e.g. "KDE", "GNOME", "sway"
};

enum class HotkeyRoute {
  KeyGrabs,          // X11 grabs that see every key press (an X session)
  Portal,            // the desktop's GlobalShortcuts portal
  KeyGrabsX11Focus,  // X11 grabs under XWayland: keys only while an X11 window has focus
  Unavailable,       // a Wayland client with no portal to ask
};

HotkeyRoute choose_hotkey_route(const HotkeySession& session, bool portal_offers);

// What cannot work on `route` and the way out on that desktop; none where
// the keys are caught whatever has focus.
std::optional<std::string> hotkey_limit(HotkeyRoute route, const std::string& desktop);

HotkeySession read_hotkey_session(bool x11_display);

}  // namespace quib::platform::gtk
