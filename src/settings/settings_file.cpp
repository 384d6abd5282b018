#include "settings/settings_file.h"

#include "base/strict_json.h"
#include "settings/file_ops.h"
#include "settings/settings_json.h"

namespace quib {

Settings load_settings(const std::filesystem::path& path) {
  Settings loaded;
  // A missing, unreadable or invalid file counts as no file; it stays on
  // disk as it is until the next save replaces it. So does anything that
  // is no regular file or is too large to be one of ours.
  if (const auto text = file_ops().read_file(path, kJsonMaxBytes)) {
    if (auto parsed = parse_settings_text(*text)) loaded = std::move(*parsed);
  }
  loaded = sanitize_settings(std::move(loaded));
  // The companion window never starts in click-through mode.
  loaded.click_through = false;
  return loaded;
}

Status save_settings(const std::filesystem::path& path, const Settings& settings) {
  return replace_file(path, settings_file_text(settings));
}

}  // namespace quib
