#include "shell/autostart.h"

#include <mutex>

#include "settings/config.h"
#include "settings/file_ops.h"
#include "shell/settings_view.h"
#include "url/utf8.h"

namespace quib {
namespace {

// An entry larger than this is none of ours and not worth reading whole.
constexpr std::size_t kEntryMaxBytes = 64 * 1024;

// Inside a quoted Exec argument these four take a backslash.
bool escaped_in_quotes(char c) { return c == '"' || c == '`' || c == '$' || c == '\\'; }

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

}  // namespace

Result<std::string> desktop_exec(const std::filesystem::path& executable) {
  const std::string path = executable.string();
  if (path.empty() || !executable.is_absolute()) {
    return std::unexpected("no absolute path for the program: \"" + path + "\"");
  }
  if (url::to_well_formed_utf8(path) != path) {
    return std::unexpected(std::string("the program's path is not UTF-8"));
  }
  for (unsigned char c : path) {
    if (c < 0x20 || c == 0x7f) {
      return std::unexpected(std::string("the program's path holds a control character"));
    }
  }
  // "%%" is a literal percent sign by the rules, but GLib looks for the
  // program under the unexpanded path and drops the whole entry.
  if (path.find('%') != std::string::npos) {
    return std::unexpected(std::string("the program's path holds a percent sign"));
  }
  // The argument is quoted whole; then the string value's own escaping
  // doubles every backslash (so a backslash in the path becomes four).
  std::string quoted = "\"";
  for (char c : path) {
    if (escaped_in_quotes(c)) quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  std::string value;
  for (char c : quoted) {
    value += c;
    if (c == '\\') value += c;
  }
  return value;
}

Result<std::string> autostart_entry_text(const std::filesystem::path& executable) {
  QUIB_TRY_ASSIGN(const std::string exec, desktop_exec(executable));
  std::string text = "[Desktop Entry]\n";
  text += "Type=Application\n";
  text += "Name=" + std::string(config::kProductName) + "\n";
  text += "Exec=" + exec + "\n";
  text += "Icon=" + std::string(config::kApplicationId) + "\n";
  text += "Terminal=false\n";
  text += "X-GNOME-Autostart-enabled=true\n";
  return text;
}

bool entry_starts_at_login(std::string_view text) {
  bool in_main_group = false;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = trimmed(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.starts_with('[')) {
      in_main_group = line == "[Desktop Entry]";
      continue;
    }
    const auto equals = line.find('=');
    if (!in_main_group || equals == std::string_view::npos) continue;
    const std::string_view key = trimmed(line.substr(0, equals));
    const std::string_view value = trimmed(line.substr(equals + 1));
    if (key == "Hidden" && value == "true") return false;
    if (key == "X-GNOME-Autostart-enabled" && value == "false") return false;
  }
  return true;
}

bool starts_at_login(App& app) {
  const auto path = app.platform.autostart_entry_path();
  if (!path) return false;
  const auto text = file_ops().read_file(*path, kEntryMaxBytes);
  return text && entry_starts_at_login(*text);
}

Result<Json> set_start_at_login(App& app, bool on) {
  // Two changes at once would share the temporary file.
  static std::mutex one_at_a_time;
  {
    std::lock_guard lock(one_at_a_time);
    QUIB_TRY_ASSIGN(const std::filesystem::path path, app.platform.autostart_entry_path());
    if (on) {
      QUIB_TRY_ASSIGN(const std::filesystem::path executable, file_ops().running_executable());
      QUIB_TRY_ASSIGN(const std::string text, autostart_entry_text(executable));
      QUIB_TRY(replace_file(path, text));
    } else {
      QUIB_TRY(file_ops().remove_file(path));
    }
  }
  return settings_view(app);
}

}  // namespace quib
