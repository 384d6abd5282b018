#include "shell/apply_settings.h"

#include <cmath>
#include <limits>

#include "settings/settings.h"
#include "shell/companion_modes.h"
#include "shell/main_thread.h"
#include "shell/notifier.h"
#include "shell/persist_settings.h"
#include "shell/settings_view.h"
#include "shell/tray.h"
#include "shell/windows.h"

namespace quib {

Result<Json> apply_settings(App& app, Settings candidate) {
  // clickThrough is taken as sent: only loading from the file resets it.
  Settings next = sanitize_settings(std::move(candidate));
  Settings old = app.state.settings.get();
  app.state.settings.set(next);
  // Not kept on disk, the change still takes effect now; the page learns
  // of the failure once the windows are in line.
  const Status saved = persist_settings(app);

  if (next.locale) {
    // Decided on the main thread, where windows are built: another
    // set_settings may have built the window since this one looked.
    QUIB_TRY(call_on_main(app.platform, [&app, &old, &next]() -> Status {
      if (!app.platform.window_exists(kCompanionLabel)) {
        return open_companion_window(app, *next.locale);
      }
      if (old.locale != next.locale) navigate_companion(app, *next.locale);
      return {};
    }));
  }

  if (next.always_on_top != old.always_on_top) set_always_on_top(app, next.always_on_top);
  if (app.platform.window_exists(kCompanionLabel)) {
    if (std::fabs(next.opacity - old.opacity) > std::numeric_limits<double>::epsilon()) {
      apply_opacity(app, kCompanionLabel, next.opacity);
    }
  }

  if (next.click_through != app.state.click_through.get()) {
    set_click_through(app, next.click_through);
  }
  if (!next.notify) clear_pending_notes(app);
  if (old.locale != next.locale) refresh_tray_texts(app);
  if (!saved) return std::unexpected(saved.error());
  return settings_view(app);
}

}  // namespace quib
