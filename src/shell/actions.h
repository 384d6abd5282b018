// What the user can do from the tray menu and the global shortcuts, in one
// table: each row is one menu item (its id, kind, label and check mark),
// the shortcut that does the same, and the action itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "shell/app.h"

namespace quib {

struct Action {
  std::string_view item_id;  // tray menu item: "show", "top", ...
  platform::TrayItemKind kind = platform::TrayItemKind::Plain;
  bool separator_after = false;  // a menu separator follows the item
  // The global shortcut that runs the same action, if any.
  std::optional<platform::Shortcut> shortcut = std::nullopt;
  void (*run)(App&) = nullptr;
  // The label in `locale`; empty: the shell text of the item id.
  std::string (*label)(App&, std::string_view locale) = nullptr;
  // For check items: the state the check mark mirrors.
  bool (*checked)(App&) = nullptr;
};

// In menu order: show, top, click, settings, site, update, quit.
const std::vector<Action>& actions();

// The row of a menu item or of a shortcut; null for unknown ids.
const Action* action_for_item(std::string_view item_id);
const Action* action_for_shortcut(std::string_view shortcut_id);

// The item's label in `locale`.
std::string action_label(App& app, const Action& action, std::string_view locale);

}  // namespace quib
