#include "shell/update_check.h"

#include "base/result.h"
#include "settings/config.h"
#include "shell/host_locale.h"
#include "shell/self_update.h"
#include "shell/shell_texts.h"
#include "shell/tray.h"
#include "shell/windows.h"

namespace quib {
namespace {

constexpr const char* kUpdateEvent = "companion://update";

void notify(App& app, const std::string& title, const std::string& body) {
  ignore_failure(app.platform.show_notification(title, body));
}

// Stores the update; true when the slot was empty or held another version.
bool store_update(App& app, const AvailableUpdate& update) {
  return app.state.available_update.with([&](std::optional<AvailableUpdate>& slot) {
    // Storing the same version again still overwrites the slot but reports false, so repeated
    // periodic checks do not repeat the notice.
    const bool is_new = !slot || slot->version != update.version;
    slot = update;
    return is_new;
  });
}

void report_found(App& app, UpdateCheckMode mode, const std::string& locale,
                  const AvailableUpdate& update) {
  const bool is_new = store_update(app, update);
  // Runs after the store, so the relabelling sees the stored update.
  refresh_tray_texts(app);
  ignore_failure(app.platform.emit(kUpdateEvent, Json(update.version)));
  switch (mode) {
    case UpdateCheckMode::Periodic:
      // A copy this user cannot write is updated by reinstalling it, so
      // its notice only tells the news.
      if (is_new) {
        notify(app, shell_text(locale, "avail_title"),
               shell_text_with(locale, updates_itself(app) ? "avail_body" : "avail_news", "{v}",
                               update.version));
      }
      break;
    case UpdateCheckMode::FromTray:
      show_settings_window(app);
      break;
    case UpdateCheckMode::FromPanel:
      break;
  }
}

Result<std::optional<AvailableUpdate>> ask_service(App& app) {
  if (app.updater == nullptr) {
    return std::unexpected(std::string("updates are not available in this build"));
  }
  return app.updater->check();
}

}  // namespace

UpdateCheckResult run_update_check(App& app, UpdateCheckMode mode) {
  const std::string locale = effective_locale(app);
  const std::string product(config::kProductName);

  auto found = ask_service(app);
  if (!found) {
    // Only a tray check, which the user asked for, tells of failure; periodic and panel checks
    // just return the error.
    if (mode == UpdateCheckMode::FromTray) notify(app, product, shell_text(locale, "check_err"));
    return std::unexpected(found.error());
  }
  if (!*found) {
    if (mode == UpdateCheckMode::FromTray) {
      notify(app, product, shell_text_with(locale, "latest", "{v}", std::string(config::kVersion)));
    }
    return std::optional<std::string>();
  }
  report_found(app, mode, locale, **found);
  return std::optional<std::string>((*found)->version);
}

void spawn_update_check(App& app, UpdateCheckMode mode) {
  // Captures app by reference, so the App must outlive every task spawned here.
  app.platform.spawn_task([&app, mode] { (void)run_update_check(app, mode); },
                          platform::TaskLane::Network);
}

Result<Json> check_update(App& app) {
  QUIB_TRY_ASSIGN(const std::optional<std::string> version,
                  run_update_check(app, UpdateCheckMode::FromPanel));
  return version ? Json(*version) : Json(nullptr);
}

void cancel_update_transfers(App& app) {
  if (app.updater != nullptr) app.updater->cancel();
}

}  // namespace quib
