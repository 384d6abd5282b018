/*
 * Answers whether some X client owns the default screen's XEmbed tray selection. For screen 0 the
 * name checked is "_NET_SYSTEM_TRAY_S0". Without a default display, or on a display that is not
 * X11, the answer is false.
 */
#include "platform/gtk/system_tray.h"

#include <gdk/gdkx.h>

#include <string>

namespace quib::platform::gtk {

bool system_tray_present() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return false;
  Display* xdisplay = gdk_x11_display_get_xdisplay(display);
  int screen = gdk_x11_screen_get_screen_number(gdk_display_get_default_screen(display));
  std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
  // With only_if_exists False the atom is created if needed, so an unowned name still yields an
  // atom and then None as owner.
  Atom atom = XInternAtom(xdisplay, selection.c_str(), False);
  return XGetSelectionOwner(xdisplay, atom) != None;
}

}  // namespace quib::platform::gtk
