// The few file operations the settings file needs, and the question whether
// this copy of the program may be replaced where it stands, behind one seam
// so that a test can make a write or a rename fail, or a folder read-only,
// without root or a full disk. The
// system calls sit in one file per platform (file_ops_posix.cpp,
// file_ops_windows.cpp), picked in CMakeLists.txt.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.h"

namespace quib {

// The system's file operations. Every failure is a short text naming what
// failed, the path and the system's own words ("write /x/settings.json.tmp:
// No space left on device"). Tests derive from this class and override the
// step they want to fail. Any thread.
class FileOps {
 public:
  virtual ~FileOps() = default;

  // Reads a regular file (a link to one is followed) of at most `max_bytes`.
  // Anything else fails without waiting or reading on: a folder, a FIFO
  // (opened without blocking), a device such as /dev/zero, a larger file.
  virtual Result<std::string> read_file(const std::filesystem::path& path, std::size_t max_bytes);
  // Creates `folder` and every missing parent; an existing folder is fine.
  virtual Status create_folders(const std::filesystem::path& folder);
  // Writes `bytes` to a file created anew at `path` and flushes them to the
  // disk. Whatever stands there already (a stray file, a link) is removed
  // first, never written through: the file is created exclusively and a
  // link is never followed.
  virtual Status write_file_synced(const std::filesystem::path& path, std::string_view bytes);
  // Puts `from` in the place of `to` in one step, replacing `to`.
  virtual Status rename_file(const std::filesystem::path& from, const std::filesystem::path& to);
  // Flushes the folder's entries (a rename just made in it) to the disk.
  // Windows has no such call: its rename is written through instead.
  virtual Status sync_folder(const std::filesystem::path& folder);

  // The path of the running program's executable.
  virtual Result<std::filesystem::path> running_executable();
  // Whether this process may put another file in the place of `file`: the
  // file exists and both it and its folder are writable by the effective
  // user (on Windows: the file is not marked read-only and the folder
  // exists). False when either cannot be checked.
  virtual bool may_replace(const std::filesystem::path& file);
  // Removes the file (or link) at `path`; nothing there is fine too.
  virtual Status remove_file(const std::filesystem::path& path);
};

// Replaces the file at `path` whole with `bytes`: written to "<path>.tmp"
// beside it (its folder created), flushed, renamed over it and the folder
// flushed, so that a crash or a full disk leaves either the old file or the
// new one, never half of one. Through `file_ops()`.
Status replace_file(const std::filesystem::path& path, std::string_view bytes);

// "<what> <path>: <reason>", the form of every failure above. For the
// per-platform files.
std::string file_failure(std::string_view what, const std::filesystem::path& path,
                         std::string_view reason);

// The operations in use: the system's unless a test replaced them. Any thread.
FileOps& file_ops();

// Puts `replacement` in use for the lifetime of this object. For tests: make
// it before and drop it after anything that loads or saves on other threads.
class ScopedFileOps {
 public:
  explicit ScopedFileOps(FileOps& replacement);
  ~ScopedFileOps();

  ScopedFileOps(const ScopedFileOps&) = delete;
  ScopedFileOps& operator=(const ScopedFileOps&) = delete;

 private:
  FileOps* previous_;
};

}  // namespace quib
