#include "shell/settings_view.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "settings/config.h"
#include "settings/settings_json.h"
#include "shell/autostart.h"
#include "shell/self_update.h"
#include "shell/shortcuts.h"

namespace quib {

Json settings_view(App& app) {
  // One lock at a time, each only for its copy.
  const std::vector<std::string> failures = app.state.shortcut_failures.get();
  const std::map<std::string, std::string> triggers = app.state.shortcut_triggers.get();
  const Settings settings = app.state.settings.get();
  const bool click_through = app.state.click_through.get();
  const bool autostart = starts_at_login(app);
  // Only the version string leaves the lock, so the view carries null when no update is stored and
  // never the whole update record.
  const std::optional<std::string> update = app.state.available_update.with(
      [](const std::optional<AvailableUpdate>& slot) -> std::optional<std::string> {
        if (!slot) return std::nullopt;
        return slot->version;
      });

  Json view = Json::object();
  view["settings"] = settings_to_json(settings);
  view["clickThrough"] = click_through;
  view["version"] = std::string(config::kVersion);
  view["platform"] = std::string(config::kPlatformName);
  view["shortcuts"] = shortcut_status(failures, triggers);
  view["update"] = update ? Json(*update) : Json(nullptr);
  // Computed anew for every view, including the file-permission checks made off Windows.
  view["selfUpdate"] = updates_itself(app);
  view["autostart"] = autostart;
  return view;
}

void broadcast_settings(App& app) {
  ignore_failure(app.platform.emit("companion://settings", settings_view(app)));
}

}  // namespace quib
