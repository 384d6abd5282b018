// The window manager's frame during click-through. Some window managers
// (mutter up to 43 and the others of the metacity family) give a decorated
// window no input region of its own: the frame they put around it takes
// every click on the client area, whatever input shape the client has set.
// There the frame is taken away while clicks pass through, and put back
// after, with the content kept where it was on screen.
#pragma once

#include <gtk/gtk.h>

#include <string_view>

namespace quib::platform::gtk {

// Whether the named window manager's frames catch clicks meant to pass
// through the client. Pure.
bool frames_catch_clicks(std::string_view window_manager);

class ClickThroughFrame {
 public:
  // After the input shape of `window` changed. `decorated`: whether the
  // window has a frame when clicks do not pass.
  void update(GtkWidget* window, bool passing, bool decorated);

 private:
  bool dropped_ = false;
  // Where the client sat inside the frame before it was taken away.
  int frame_left_ = 0;
  int frame_top_ = 0;
};

}  // namespace quib::platform::gtk
