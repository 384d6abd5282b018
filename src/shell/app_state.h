// The host's one shared state. Each member has its own lock, held only to
// copy a value in or out; no code path holds two of them at once.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "notifier/note.h"
#include "settings/settings.h"
#include "shell/guarded.h"
#include "update/available_update.h"

namespace quib {

// The tray's labelled items, in menu order; present once the icon exists.
struct TrayHandles {
  std::vector<std::string> item_ids;  // show, top, click, settings, site, update, quit
};

struct AppState {
  AppState(std::filesystem::path path, Settings loaded)
      : settings_path(std::move(path)), settings(std::move(loaded)) {}

  const std::filesystem::path settings_path;
  Guarded<Settings> settings;
  Guarded<std::optional<std::string>> locale_hint;
  Guarded<NotifierState> notifier;
  Guarded<std::vector<std::string>> shortcut_failures;
  // Shortcut id to the keys the desktop says it bound, where it says so.
  Guarded<std::map<std::string, std::string>> shortcut_triggers;
  Guarded<std::optional<AvailableUpdate>> available_update;
  Guarded<std::optional<TrayHandles>> tray_handles;
  Guarded<bool> click_through{false};
};

}  // namespace quib
