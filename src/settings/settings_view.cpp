// The settings view and the host-side saves and broadcasts of the record.
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "settings/config.h"
#include "settings/settings_store.h"
#include "shell/shortcuts.h"

namespace quib {

std::string save_failure_line(std::string_view cause) {
  std::string line = "settings not saved: ";
  // One line, whatever the path of the folder holds.
  for (char c : cause) line += (c == '\n' || c == '\r') ? ' ' : c;
  return line + "\n";
}

void persist_settings(App& app) {
  // One save at a time (`set_settings` tasks run on two threads, the tray's
  // toggle on the main thread), each writing the record that is live when
  // its turn comes: the save that ends last writes the last record applied.
  static std::mutex one_at_a_time;
  std::lock_guard turn(one_at_a_time);
  const Settings copy = app.state.settings.get();
  // A failed save leaves the live record and the old file as they are; the
  // change is lost at the next start, so the user is told why.
  if (auto saved = save_settings(app.state.settings_path, copy); !saved) {
    std::fputs(save_failure_line(saved.error()).c_str(), stderr);
  }
}

Json settings_view(App& app) {
  // One lock at a time, each only for its copy.
  const std::vector<std::string> failures = app.state.shortcut_failures.get();
  const Settings settings = app.state.settings.get();
  const bool click_through = app.state.click_through.get();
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
  view["shortcuts"] = shortcut_status(failures);
  view["update"] = update ? Json(*update) : Json(nullptr);
  return view;
}

void broadcast_settings(App& app) {
  ignore_failure(app.shell.emit("companion://settings", settings_view(app)));
}

}  // namespace quib
