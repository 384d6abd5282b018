#include "shell/click_through.h"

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
  std::vector<std::string> failures;
  for (const auto& shortcut : global_shortcuts()) {
    if (auto registered = app.shell.register_shortcut(shortcut); !registered) {
      failures.push_back(shortcut.id + ": " + registered.error());
    }
  }
  app.state.shortcut_failures.set(std::move(failures));
}

void on_shortcut(App& app, const std::string& id, platform::KeyState state) {
  if (state != platform::KeyState::Pressed) return;
  if (const Action* action = action_for_shortcut(id)) action->run(app);
}

void set_click_through(App& app, bool on) {
  app.state.click_through.set(on);
  app.state.settings.with([on](Settings& s) { s.click_through = on; });
  if (app.shell.window_exists(kCompanionLabel)) {
    ignore_failure(app.shell.set_ignore_cursor_events(kCompanionLabel, on));
  }
  set_tray_check(app, "click", on);
  if (on) {
    std::string locale = effective_locale(app);
    show_notification(app, shell_text(locale, "ct_title"),
                      shell_text_with(locale, "ct_body", "{key}",
                                      keys_text(*action_for_shortcut("clickThrough")->shortcut)));
  }
  broadcast_settings(app);
}

}  // namespace quib
