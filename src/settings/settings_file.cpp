#include "settings/settings_file.h"

#include "settings/file_ops.h"
#include "settings/settings_json.h"
#include "settings/strict_json.h"

namespace quib {
namespace {

// "settings.json" -> "settings.json.tmp", in the same folder.
std::filesystem::path temporary_path(std::filesystem::path path) {
  return path.replace_extension(".json.tmp");
}

std::filesystem::path folder_of(const std::filesystem::path& path) {
  return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

}  // namespace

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
  FileOps& ops = file_ops();
  const std::filesystem::path folder = folder_of(path);
  const std::filesystem::path temporary = temporary_path(path);
  // Written aside and renamed over the old file, so that a crash or a full
  // disk leaves either the old file or the new one, never half of one.
  if (auto made = ops.create_folders(folder); !made) return made;
  if (auto written = ops.write_file_synced(temporary, settings_file_text(settings)); !written) {
    return written;
  }
  if (auto renamed = ops.rename_file(temporary, path); !renamed) return renamed;
  return ops.sync_folder(folder);
}

}  // namespace quib
