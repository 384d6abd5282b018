// What the file operations mean on Windows where it differs from POSIX:
// devices instead of FIFOs, and files that others hold open.
#include <windows.h>

#include <gtest/gtest.h>

#include "settings/file_ops.h"
#include "settings_test_support.h"

namespace quib {
namespace {

using testing_support::OldSettingsFile;
using testing_support::read_bytes;
using testing_support::TempFolder;

TEST(WindowsFileOps, ReadRefusesADevice) {
  const std::filesystem::path device = L"\\\\.\\NUL";
  auto read = FileOps().read_file(device, 100);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), file_failure("read", device, "not a regular file"));
}

// Windows refuses to replace a file that another program holds open
// without delete sharing (some editors and scanners do): the rename fails
// with the system's reason and the old file stays whole.
TEST(WindowsFileOps, RenameOverAFileHeldOpenFailsAndKeepsIt) {
  OldSettingsFile file;
  FileOps ops;
  HANDLE holder = ::CreateFileW(file.path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);

  ASSERT_TRUE(ops.write_file_synced(file.temporary, "new"));
  auto renamed = ops.rename_file(file.temporary, file.path);
  ::CloseHandle(holder);

  ASSERT_FALSE(renamed);
  EXPECT_TRUE(renamed.error().starts_with(file_failure("rename", file.temporary, "")))
      << renamed.error();
  EXPECT_EQ(read_bytes(file.path), "old");
  EXPECT_EQ(read_bytes(file.temporary), "new");
}

TEST(WindowsFileOps, FailureIsTheSystemsMessageOnOneLine) {
  TempFolder folder;
  const auto missing = folder.path() / "missing.json";
  auto read = FileOps().read_file(missing, 100);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().find_first_of("\r\n"), std::string::npos) << read.error();
  EXPECT_FALSE(read.error().ends_with(".")) << read.error();
}

}  // namespace
}  // namespace quib
