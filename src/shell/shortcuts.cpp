#include "shell/shortcuts.h"

#include <algorithm>
#include <string_view>

#include "shell/actions.h"

namespace quib {
namespace {

// A failure text reads "<id>: <the service's error>".
bool registration_failed(const std::vector<std::string>& failures, std::string_view id) {
  return std::ranges::any_of(failures, [id](std::string_view failure) {
    return failure.starts_with(id) && failure.substr(id.size()).starts_with(':');
  });
}

}  // namespace

const std::vector<platform::Shortcut>& global_shortcuts() {
  static const std::vector<platform::Shortcut> kShortcuts = [] {
    std::vector<platform::Shortcut> shortcuts;
    for (const auto& action : actions()) {
      if (action.shortcut) shortcuts.push_back(*action.shortcut);
    }
    return shortcuts;
  }();
  return kShortcuts;
}

std::string keys_text(const platform::Shortcut& shortcut) {
  return std::string("Ctrl+Shift+") + shortcut.key;
}

Json shortcut_status(const std::vector<std::string>& failures,
                     const std::map<std::string, std::string>& triggers) {
  auto entries = Json::array();
  for (const auto& shortcut : global_shortcuts()) {
    Json entry = Json::object();
    entry["id"] = shortcut.id;
    auto bound = triggers.find(shortcut.id);
    entry["keys"] =
        bound != triggers.end() && !bound->second.empty() ? bound->second : keys_text(shortcut);
    entry["ok"] = !registration_failed(failures, shortcut.id);
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace quib
