/*
 * Connects the action table's shortcuts to the platform's global-shortcut service and reports
 * their state to the settings panel. register_shortcuts asks the platform once and records the
 * outcome for each shortcut in the app state. The outcome comes either from the desktop's callback
 * or, when the request itself fails, as one failure per shortcut. shortcut_status later turns
 * those records into the panel's entries, and presses come back through on_shortcut.
 */
#include "shell/shortcuts.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "shell/actions.h"
#include "shell/settings_view.h"

namespace quib {
namespace {

// A failure text reads "<id>: <the service's error>".
bool registration_failed(const std::vector<std::string>& failures, std::string_view id) {
  // Requiring the colon right after the id keeps an id that is a prefix of another from taking on
  // that other shortcut's failures.
  return std::ranges::any_of(failures, [id](std::string_view failure) {
    return failure.starts_with(id) && failure.substr(id.size()).starts_with(':');
  });
}

}  // namespace

void register_shortcuts(App& app) {
  // A desktop that answers later (through its portal, perhaps after asking
  // the user) changes what the settings panel shows: it is told then.
  auto registering = std::make_shared<bool>(true);
  auto recorded = [&app, registering](std::vector<platform::ShortcutOutcome> outcomes) {
    std::vector<std::string> failures;
    std::map<std::string, std::string> triggers;
    for (const auto& outcome : outcomes) {
      // A trigger is kept only for a successful outcome that reports one; otherwise the panel
      // shows the requested keys.
      if (outcome.error) failures.push_back(outcome.id + ": " + *outcome.error);
      if (!outcome.error && !outcome.trigger.empty()) triggers[outcome.id] = outcome.trigger;
    }
    app.state.shortcut_failures.set(std::move(failures));
    app.state.shortcut_triggers.set(std::move(triggers));
    if (!*registering) broadcast_settings(app);
  };
  if (auto asked = app.platform.register_shortcuts(global_shortcuts(), std::move(recorded));
      !asked) {
    std::vector<std::string> failures;
    for (const auto& shortcut : global_shortcuts()) {
      failures.push_back(shortcut.id + ": " + asked.error());
    }
    app.state.shortcut_failures.set(std::move(failures));
  }
  *registering = false;
}

void on_shortcut(App& app, const std::string& id, platform::KeyState state) {
  if (state != platform::KeyState::Pressed) return;
  if (const Action* action = action_for_shortcut(id)) action->run(app);
}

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
