// The global shortcut service of the GTK platform: X11 key grabs, or the
// desktop's GlobalShortcuts portal in a Wayland session that offers it
// (hotkey_route.h), and a plain line on the standard error stream where
// keys cannot be caught while another program has focus. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gtk/hotkey_route.h"
#include "platform/gtk/portal_shortcuts.h"
#include "platform/gtk/shortcuts.h"
#include "platform/platform.h"

namespace quib::platform::gtk {

class Hotkeys {
 public:
  // After GTK is initialized. `handler` must outlive this; `notice` writes a
  // line for the user.
  Hotkeys(const ShortcutHandler* handler, std::function<void(const std::string&)> notice);
  ~Hotkeys();
  Hotkeys(const Hotkeys&) = delete;
  Hotkeys& operator=(const Hotkeys&) = delete;

  void register_all(std::vector<Shortcut> shortcuts, ShortcutsRegistered done);

 private:
  // Takes the keys the way `route` says, without the portal.
  void grab(const std::vector<Shortcut>& shortcuts, HotkeyRoute route,
            const ShortcutsRegistered& done);

  const ShortcutHandler* handler_;
  std::function<void(const std::string&)> notice_;
  HotkeySession session_;
  std::unique_ptr<Shortcuts> grabs_;
  std::unique_ptr<PortalShortcuts> portal_;
};

}  // namespace quib::platform::gtk
