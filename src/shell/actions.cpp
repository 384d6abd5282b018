/*
 * Holds the single table of tray and shortcut actions, and the lookups over it. Each row points to
 * small functions in the anonymous namespace, which read or change the shared state under its
 * locks. action_for_item and action_for_shortcut scan the table in order and return the first
 * match. action_label falls back to the shell text keyed by the item id.
 */
#include "shell/actions.h"

#include "base/result.h"
#include "settings/config.h"
#include "shell/companion_modes.h"
#include "shell/host_locale.h"
#include "shell/locales.h"
#include "shell/persist_settings.h"
#include "shell/settings_view.h"
#include "shell/shell_texts.h"
#include "shell/tray.h"
#include "shell/update_check.h"
#include "shell/windows.h"

namespace quib {
namespace {

using platform::Shortcut;
using platform::TrayItemKind;

// Read under the settings lock; the "top" check mark mirrors it.
bool always_on_top(App& app) {
  return app.state.settings.with([](const Settings& s) { return s.always_on_top; });
}

void toggle_always_on_top(App& app) {
  // Flipped under one lock, so two quick toggles never read the same value.
  const bool on = app.state.settings.with([](Settings& s) {
    s.always_on_top = !s.always_on_top;
    return s.always_on_top;
  });
  // The window changes first, then the save, then the broadcast, so the panel sees the value that
  // was applied.
  set_always_on_top(app, on);
  ignore_failure(persist_settings(app));  // reported on the error stream
  broadcast_settings(app);
}

// The live flag decides the new state. Nothing is saved here, and loading always resets the
// record's copy to false.
void toggle_click_through(App& app) {
  const bool on = !app.state.click_through.get();
  app.state.settings.with([on](Settings& s) { s.click_through = on; });
  set_click_through(app, on);
}

// The site origin followed by the home path of the effective locale's row.
void open_site(App& app) {
  std::string url(config::kSiteOrigin);
  open_in_browser(app, url + std::string(locale_row(effective_locale(app)).home_path));
}

// With an update known the settings window offers it; otherwise a check
// starts in the background.
void update_item(App& app) {
  if (app.state.available_update.get()) {
    show_settings_window(app);
  } else {
    spawn_update_check(app, UpdateCheckMode::FromTray);
  }
}

// Window state is saved and transfers are cancelled before the platform quits with status 0. A
// failed save does not stop the quit.
void quit(App& app) {
  ignore_failure(app.platform.save_window_state());
  cancel_update_transfers(app);
  app.platform.quit(0);
}

// With an update known, "{v}" in the "update_to" text becomes its version.
std::string update_label(App& app, std::string_view locale) {
  auto update = app.state.available_update.get();
  return update ? shell_text_with(locale, "update_to", "{v}", update->version)
                : shell_text(locale, "update");
}

// Mirrored by the "click" check mark; reads the live flag, not the record.
bool click_through(App& app) { return app.state.click_through.get(); }

}  // namespace

const std::vector<Action>& actions() {
  // A function-local static, built once on first use. The pointers the lookups return stay valid
  // until the process ends.
  static const std::vector<Action> kActions = {
      {.item_id = "show",
       .separator_after = true,
       .shortcut = Shortcut{"toggle", 'M', true, true, "Show or hide the companion window"},
       .run = toggle_companion},
      {.item_id = "top",
       .kind = TrayItemKind::Check,
       .run = toggle_always_on_top,
       .checked = always_on_top},
      {.item_id = "click",
       .kind = TrayItemKind::Check,
       .separator_after = true,
       .shortcut = Shortcut{"clickThrough", 'L', true, true,
                            "Let clicks pass through the companion window, or not"},
       .run = toggle_click_through,
       .checked = click_through},
      {.item_id = "settings", .run = show_settings_window},
      {.item_id = "site", .run = open_site},
      {.item_id = "update", .separator_after = true, .run = update_item, .label = update_label},
      {.item_id = "quit", .run = quit},
  };
  return kActions;
}

// Linear scan; null when no row has this id.
const Action* action_for_item(std::string_view item_id) {
  for (const auto& action : actions()) {
    if (action.item_id == item_id) return &action;
  }
  return nullptr;
}

// Rows without a shortcut are skipped.
const Action* action_for_shortcut(std::string_view shortcut_id) {
  for (const auto& action : actions()) {
    if (action.shortcut && action.shortcut->id == shortcut_id) return &action;
  }
  return nullptr;
}

// For example, the "settings" row has no label function, so it gets shell_text(locale,
// "settings").
std::string action_label(App& app, const Action& action, std::string_view locale) {
  return action.label ? action.label(app, locale) : shell_text(locale, action.item_id);
}

}  // namespace quib
