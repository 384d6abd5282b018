/*
 * Registers the global shortcuts, sends their presses to the action table and switches
 * click-through mode. The callback handed to the desktop stores failures and bound keys in shared
 * state. A shared flag tells an answer given during the call from a later one.
 */
#include "shell/click_through.h"

#include <map>
#include <memory>
#include <vector>

#include "base/result.h"
#include "notifier/notifier.h"
#include "shell/actions.h"
#include "shell/host_locale.h"
#include "shell/settings_view.h"
#include "shell/shell_texts.h"
#include "shell/shortcuts.h"
#include "shell/tray.h"
#include "shell/windows.h"

namespace quib {

void register_shortcuts(App& app) {
  // A desktop that answers later (through its portal, perhaps after asking
  // the user) changes what the settings panel shows: it is told then.
  auto registering = std::make_shared<bool>(true);
  // Captures the flag by shared pointer, so it still exists when a late answer comes after this
  // function has returned.
  auto recorded = [&app, registering](std::vector<platform::ShortcutOutcome> outcomes) {
    std::vector<std::string> failures;
    std::map<std::string, std::string> triggers;
    for (const auto& outcome : outcomes) {
      // Each failure is stored as "id: error".
      if (outcome.error) failures.push_back(outcome.id + ": " + *outcome.error);
      // Keys are recorded only for a success that names a non-empty trigger.
      if (!outcome.error && !outcome.trigger.empty()) triggers[outcome.id] = outcome.trigger;
    }
    app.state.shortcut_failures.set(std::move(failures));
    app.state.shortcut_triggers.set(std::move(triggers));
    // While the flag is still true, the answer came during the call and nothing is broadcast.
    if (!*registering) broadcast_settings(app);
  };
  // If the request itself fails, every shortcut gets the same error text.
  if (auto asked = app.shell.register_shortcuts(global_shortcuts(), std::move(recorded)); !asked) {
    std::vector<std::string> failures;
    for (const auto& shortcut : global_shortcuts()) {
      failures.push_back(shortcut.id + ": " + asked.error());
    }
    app.state.shortcut_failures.set(std::move(failures));
  }
  *registering = false;
}

void on_shortcut(App& app, const std::string& id, platform::KeyState state) {
  // Other key states are ignored, so one press runs the action once.
  if (state != platform::KeyState::Pressed) return;
  if (const Action* action = action_for_shortcut(id)) action->run(app);
}

void set_click_through(App& app, bool on) {
  app.state.click_through.set(on);
  app.state.settings.with([on](Settings& s) { s.click_through = on; });
  // Without the window, the flag, the record and the tray still change.
  if (app.shell.window_exists(kCompanionLabel)) {
    ignore_failure(app.shell.set_ignore_cursor_events(kCompanionLabel, on));
  }
  set_tray_check(app, "click", on);
  // The notice shows the keys that turn the mode back off.
  if (on) {
    std::string locale = effective_locale(app);
    show_notification(app, shell_text(locale, "ct_title"),
                      shell_text_with(locale, "ct_body", "{key}",
                                      keys_text(*action_for_shortcut("clickThrough")->shortcut)));
  }
  broadcast_settings(app);
}

}  // namespace quib
