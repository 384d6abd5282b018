// The platform-independent part of the file operations: the replaceable
// instance and the folder creation. The rest is in file_ops_<platform>.cpp.
#include "settings/file_ops.h"

#include <atomic>
#include <system_error>

namespace quib {
namespace {

// A function-local static, so the default instance is made on first use; tests never change it,
// they set current_ops instead.
FileOps& system_file_ops() {
  static FileOps ops;
  return ops;
}

// Null means no replacement is in use; the atomic lets file_ops read it on any thread.
std::atomic<FileOps*> current_ops{nullptr};

}  // namespace

std::string file_failure(std::string_view what, const std::filesystem::path& path,
                         std::string_view reason) {
  // UTF-8 on every platform (Windows keeps paths in UTF-16).
  const std::u8string path_text = path.u8string();
  // For example, ("remove", "/x/a.json", "Permission denied") gives "remove /x/a.json: Permission
  // denied".
  std::string text(what);
  text += ' ';
  text.append(path_text.begin(), path_text.end());
  text += ": ";
  text += reason;
  return text;
}

Status FileOps::create_folders(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return std::unexpected(file_failure("create folder", folder, error.message()));
  return {};
}

Status FileOps::remove_file(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::remove(path, error);
  if (error) return std::unexpected(file_failure("remove", path, error.message()));
  return {};
}

Status replace_file(const std::filesystem::path& path, std::string_view bytes) {
  FileOps& ops = file_ops();
  const std::filesystem::path folder =
      path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  // "settings.json" becomes "settings.json.tmp"; a path without a folder uses ".".
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  // The order matters: the folder must exist before the write, the data is flushed before the
  // rename, and the folder is flushed last. Any failure returns at once and leaves the old file in
  // place.
  QUIB_TRY(ops.create_folders(folder));
  QUIB_TRY(ops.write_file_synced(temporary, bytes));
  QUIB_TRY(ops.rename_file(temporary, path));
  return ops.sync_folder(folder);
}

FileOps& file_ops() {
  FileOps* replaced = current_ops.load();
  return replaced != nullptr ? *replaced : system_file_ops();
}

// The previous pointer is saved, so nested scopes restore in reverse order when their destructors
// run.
ScopedFileOps::ScopedFileOps(FileOps& replacement)
    : previous_(current_ops.exchange(&replacement)) {}

ScopedFileOps::~ScopedFileOps() { current_ops.store(previous_); }

}  // namespace quib
