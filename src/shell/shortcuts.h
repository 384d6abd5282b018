// The two global shortcuts and how their availability is reported.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace quib {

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
