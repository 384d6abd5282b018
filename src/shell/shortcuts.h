// The two global shortcuts: their registration, their handler and how their
// availability is reported.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "shell/app.h"

namespace quib {

// Main thread. Registers Ctrl+Shift+M ("toggle") and Ctrl+Shift+L
// ("clickThrough"); once the desktop has answered, failures are recorded in
// `shortcut_failures` and the keys it says it bound in `shortcut_triggers`.
// An answer that comes after the call (a desktop portal) is broadcast.
void register_shortcuts(App& app);

// The single handler of the global shortcut service (main thread).
void on_shortcut(App& app, const std::string& id, platform::KeyState state);

// In registration order: "toggle" (Ctrl+Shift+M), "clickThrough" (Ctrl+Shift+L),
// as the action table has them.
const std::vector<platform::Shortcut>& global_shortcuts();

// "Ctrl+Shift+" and the key's capital letter.
std::string keys_text(const platform::Shortcut& shortcut);

// One {id, keys, ok} entry per shortcut; `ok` is false when a failure text
// begins with the shortcut's id and a colon. `keys` is what the desktop says
// it bound, where that differs from the keys asked for.
Json shortcut_status(const std::vector<std::string>& failures,
                     const std::map<std::string, std::string>& triggers = {});

}  // namespace quib
