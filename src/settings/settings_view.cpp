// The settings view and the host-side saves and broadcasts of the record.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "settings/config.h"
#include "settings/settings_store.h"
#include "shell/ignore.h"

namespace quib {
namespace {

struct ShortcutKeys {
  const char* id;
  const char* keys;
};

constexpr ShortcutKeys kShortcuts[] = {
    {"toggle", "Ctrl+Shift+M"},
    {"clickThrough", "Ctrl+Shift+L"},
};

// A failure text reads "<id>: <the service's error>".
bool registration_failed(const std::vector<std::string>& failures, std::string_view id) {
  return std::ranges::any_of(failures, [id](std::string_view failure) {
    return failure.starts_with(id) && failure.substr(id.size()).starts_with(':');
  });
}

Json shortcut_entries(const std::vector<std::string>& failures) {
  Json entries = Json::array();
  for (const auto& [id, keys] : kShortcuts) {
    Json entry = Json::object();
    entry["id"] = id;
    entry["keys"] = keys;
    entry["ok"] = !registration_failed(failures, id);
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace

void persist_settings(App& app) {
  const Settings copy = app.state.settings.get();
  // A failed save leaves the live record and the old file as they are.
  ignore_failure(save_settings(app.state.settings_path, copy));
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
  view["shortcuts"] = shortcut_entries(failures);
  view["update"] = update ? Json(*update) : Json(nullptr);
  return view;
}

void broadcast_settings(App& app) {
  ignore_failure(app.shell.emit("companion://settings", settings_view(app)));
}

}  // namespace quib
