#include "shell/persist_settings.h"

#include <cstdio>
#include <mutex>

#include "settings/settings_file.h"

namespace quib {

std::string save_failure_text(std::string_view cause) {
  std::string text = "settings not saved: ";
  // One line, whatever the path of the folder holds.
  for (char c : cause) text += (c == '\n' || c == '\r') ? ' ' : c;
  return text;
}

std::string save_failure_line(std::string_view cause) { return save_failure_text(cause) + "\n"; }

Status persist_settings(App& app) {
  // One save at a time (`set_settings` tasks run on two threads, the tray's
  // toggle on the main thread), each writing the record that is live when
  // its turn comes: the save that ends last writes the last record applied.
  static std::mutex one_at_a_time;
  std::lock_guard turn(one_at_a_time);
  const Settings copy = app.state.settings.get();
  // A failed save leaves the live record and the old file as they are; the
  // change is lost at the next start, so the user is told why.
  auto saved = save_settings(app.state.settings_path, copy);
  if (!saved) {
    std::fputs(save_failure_line(saved.error()).c_str(), stderr);
    return std::unexpected(save_failure_text(saved.error()));
  }
  return {};
}

}  // namespace quib
