/*
 * Switches the companion window's two modes. Each setter pushes the value to the window, when it
 * exists, and to the tray check. Click-through also stores the live flag, announces itself with a
 * notification naming its shortcut, and rebroadcasts the settings view. Window failures are
 * dropped.
 */
#include "shell/companion_modes.h"

#include <string>

#include "base/result.h"
#include "shell/actions.h"
#include "shell/host_locale.h"
#include "shell/notifier.h"
#include "shell/settings_view.h"
#include "shell/shell_texts.h"
#include "shell/shortcuts.h"
#include "shell/tray.h"
#include "shell/windows.h"

namespace quib {

void set_always_on_top(App& app, bool on) {
  set_companion_on_top(app, on);
  set_tray_check(app, "top", on);
}

void set_click_through(App& app, bool on) {
  app.state.click_through.set(on);
  if (app.platform.window_exists(kCompanionLabel)) {
    ignore_failure(app.platform.set_ignore_cursor_events(kCompanionLabel, on));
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
