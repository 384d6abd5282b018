// System-wide hotkeys through keybinder (X11 key grabs on the root window).
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace quib::platform::gtk {

class Shortcuts {
 public:
  // After GTK is initialized.
  Shortcuts();
  ~Shortcuts();
  Shortcuts(const Shortcuts&) = delete;
  Shortcuts& operator=(const Shortcuts&) = delete;

  // `handler` is asked at every press; it must outlive this object.
  // Errors: "global shortcuts are not supported here" (not an X11 display),
  // "shortcut is taken by another program", "unsupported shortcut key".
  Status bind(const Shortcut& shortcut, const ShortcutHandler* handler);

 private:
  struct Binding;
  static void on_key(const char* accelerator, void* binding);
  bool supported_ = false;
  std::vector<std::unique_ptr<Binding>> bindings_;
};

}  // namespace quib::platform::gtk
