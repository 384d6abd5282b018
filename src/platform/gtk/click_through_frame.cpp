#include "platform/gtk/click_through_frame.h"

#include <X11/Xatom.h>
#include <gdk/gdkx.h>

#include <array>

namespace quib::platform::gtk {
namespace {

struct FrameExtents {
  long left = 0;
  long top = 0;
};

// The frame's visible borders, as the window manager announces them; the
// frame window itself may be larger (mutter's invisible resize borders).
FrameExtents frame_extents(GdkWindow* surface) {
  Display* display = GDK_WINDOW_XDISPLAY(surface);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  FrameExtents extents;
  int status = XGetWindowProperty(display, GDK_WINDOW_XID(surface),
                                  XInternAtom(display, "_NET_FRAME_EXTENTS", False), 0, 4, False,
                                  XA_CARDINAL, &type, &format, &count, &after, &data);
  if (status == Success && data != nullptr && format == 32 && count == 4) {
    // Format 32 properties come as longs: left, right, top, bottom.
    const auto* values = reinterpret_cast<const long*>(data);
    extents.left = values[0];
    extents.top = values[2];
  }
  if (data != nullptr) XFree(data);
  return extents;
}

}  // namespace

bool frames_catch_clicks(std::string_view window_manager) {
  // Names as the window managers set them on their check window.
  static constexpr std::array<std::string_view, 5> kFamilies = {"Mutter", "GNOME Shell", "Metacity",
                                                                "Marco", "Muffin"};
  for (std::string_view family : kFamilies) {
    if (window_manager.find(family) != std::string_view::npos) return true;
  }
  return false;
}

void ClickThroughFrame::update(GtkWidget* window, bool passing, bool decorated) {
  GdkWindow* surface = gtk_widget_get_window(window);
  if (surface == nullptr) return;
  if (!GDK_IS_X11_WINDOW(surface)) {
    // A Wayland compositor takes the new input region with the next frame
    // the window commits, which may be a long time off on a still page.
    gtk_widget_queue_draw(window);
    return;
  }
  if (!decorated || passing == dropped_) return;
  const char* manager = gdk_x11_screen_get_window_manager_name(gdk_window_get_screen(surface));
  if (!dropped_ && (manager == nullptr || !frames_catch_clicks(manager))) return;

  GtkWindow* toplevel = GTK_WINDOW(window);
  const bool mapped = gtk_widget_get_mapped(window);
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  if (mapped) {
    gdk_window_get_origin(surface, &x, &y);
    gtk_window_get_size(toplevel, &width, &height);
  }
  if (passing && mapped) {
    const FrameExtents extents = frame_extents(surface);
    frame_left_ = static_cast<int>(extents.left);
    frame_top_ = static_cast<int>(extents.top);
  }
  gtk_window_set_decorated(toplevel, !passing);
  dropped_ = passing;
  if (!mapped) return;
  // Asked of the window itself: GTK would not repeat a size and position it
  // asked for before, and the window manager gives the frame's area to the
  // content when it takes the frame away. It places a window by its frame's
  // corner, which lies above and left of the content when there is a frame.
  if (passing) {
    gdk_window_move_resize(surface, x, y, width, height);
  } else {
    gdk_window_move_resize(surface, x - frame_left_, y - frame_top_, width, height);
  }
}

}  // namespace quib::platform::gtk
