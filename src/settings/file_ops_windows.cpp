// The file operations on the Win32 API. Paths are UTF-16 (std::filesystem's
// native form on Windows); failures carry the system's own message.
#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>

#include "settings/file_ops.h"

namespace quib {
namespace {

// Owns one open file handle.
class UniqueHandle {
 public:
  explicit UniqueHandle(HANDLE handle) : handle_(handle) {}
  ~UniqueHandle() {
    if (valid()) ::CloseHandle(handle_);
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  void reset(HANDLE handle) {
    if (valid()) ::CloseHandle(handle_);
    handle_ = handle;
  }
  // Closes now so that a failing close is seen.
  bool close() { return ::CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE)) != 0; }

 private:
  HANDLE handle_;
};

// The system's message for `error` in UTF-8, on one line, without the
// closing full stop (as POSIX writes them).
std::string system_message(DWORD error) {
  wchar_t* wide = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&wide), 0, nullptr);
  std::string text;
  if (length > 0) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), nullptr, 0,
                                           nullptr, nullptr);
    text.resize(static_cast<std::size_t>(size));
    ::WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), text.data(), size, nullptr,
                          nullptr);
  }
  if (wide != nullptr) ::LocalFree(wide);
  while (!text.empty() &&
         (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.')) {
    text.pop_back();
  }
  if (text.empty()) text = "system error " + std::to_string(error);
  return text;
}

// The failure text with the system's words for the thread's last error.
std::string failure(std::string_view what, const std::filesystem::path& path) {
  return file_failure(what, path, system_message(::GetLastError()));
}

// A file on a disk, not a folder. Pipes, consoles and devices such as NUL
// report another file type; a folder opens only with backup semantics and
// shows its attribute.
bool is_regular_file(HANDLE file) {
  if (::GetFileType(file) != FILE_TYPE_DISK) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file, &info)) return false;
  return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

HANDLE create_new(const std::filesystem::path& path) {
  // FILE_FLAG_OPEN_REPARSE_POINT: a link standing at the path is never
  // followed; CREATE_NEW fails on it as on any existing name.
  return ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

}  // namespace

Result<std::string> FileOps::read_file(const std::filesystem::path& path, std::size_t max_bytes) {
  // Backup semantics let a folder open, so that it is refused below with
  // the same words as any other file that is not a regular one. Links are
  // followed. Others may go on reading, writing and replacing the file.
  UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) return std::unexpected(failure("open", path));
  if (!is_regular_file(file.get())) {
    return std::unexpected(file_failure("read", path, "not a regular file"));
  }
  std::string bytes;
  char buffer[16384];
  while (true) {
    DWORD count = 0;
    if (!::ReadFile(file.get(), buffer, sizeof buffer, &count, nullptr)) {
      return std::unexpected(failure("read", path));
    }
    if (count == 0) return bytes;
    // Checked while reading: the file may grow after the size was taken.
    if (bytes.size() + count > max_bytes) {
      return std::unexpected(
          file_failure("read", path, "larger than " + std::to_string(max_bytes) + " bytes"));
    }
    bytes.append(buffer, count);
  }
}

Status FileOps::write_file_synced(const std::filesystem::path& path, std::string_view bytes) {
  UniqueHandle file(create_new(path));
  // Something is in the way: a file left by a save that failed, or a link
  // that would make this write land elsewhere. DeleteFileW removes the link
  // itself; if another one appears meanwhile, the second create fails too.
  if (!file.valid() &&
      (::GetLastError() == ERROR_FILE_EXISTS || ::GetLastError() == ERROR_ALREADY_EXISTS)) {
    if (!::DeleteFileW(path.c_str())) return std::unexpected(failure("remove", path));
    file.reset(create_new(path));
  }
  if (!file.valid()) return std::unexpected(failure("create", path));
  while (!bytes.empty()) {
    // WriteFile takes at most 4 GiB at once.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD count = 0;
    if (!::WriteFile(file.get(), bytes.data(), chunk, &count, nullptr)) {
      return std::unexpected(failure("write", path));
    }
    bytes.remove_prefix(count);
  }
  if (!::FlushFileBuffers(file.get())) return std::unexpected(failure("flush", path));
  if (!file.close()) return std::unexpected(failure("close", path));
  return {};
}

Status FileOps::rename_file(const std::filesystem::path& from, const std::filesystem::path& to) {
  // Write-through: the call returns once the new name is on the disk, which
  // is what sync_folder does on POSIX.
  if (!::MoveFileExW(from.c_str(), to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return std::unexpected(failure("rename", from));
  }
  return {};
}

Status FileOps::sync_folder(const std::filesystem::path&) {
  // Nothing to do: Windows cannot flush a folder, and rename_file above
  // already waited for its entry to reach the disk.
  return {};
}

Result<std::filesystem::path> FileOps::running_executable() {
  std::wstring name(MAX_PATH, L'\0');
  while (true) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return std::unexpected(failure("find", "the running executable"));
    if (length < name.size()) {
      name.resize(length);
      return std::filesystem::path(name);
    }
    name.resize(name.size() * 2);  // cut short: try a larger buffer
  }
}

bool FileOps::may_replace(const std::filesystem::path& file) {
  // The read-only attribute only (Windows ignores it on folders): the access
  // lists are the installer's business, which asks for the rights it needs.
  if (file.empty() || !file.has_parent_path()) return false;
  const DWORD attributes = ::GetFileAttributesW(file.c_str());
  const DWORD folder = ::GetFileAttributesW(file.parent_path().c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) == 0 &&
         folder != INVALID_FILE_ATTRIBUTES && (folder & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace quib
