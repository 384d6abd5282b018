// The system's file operations on real files, the same on every platform.
#include "settings/file_ops.h"

#include <gtest/gtest.h>

#include "settings_test_support.h"

namespace quib {
namespace {

using testing_support::OldSettingsFile;
using testing_support::read_bytes;
using testing_support::TempFolder;
using testing_support::write_bytes;

TEST(FileOps, ReadRefusesAFolderAndTooLargeAFile) {
  TempFolder folder;
  FileOps ops;

  // A folder is refused before reading, with the step "read", the path and the reason joined by
  // file_failure.
  auto as_folder = ops.read_file(folder.path(), 100);
  ASSERT_FALSE(as_folder);
  EXPECT_EQ(as_folder.error(), file_failure("read", folder.path(), "not a regular file"));

  const auto path = folder.path() / "big.json";
  // 101 bytes against a limit of 100 is refused. The same file passes with a limit of 101, so a
  // file exactly at the limit is read.
  write_bytes(path, std::string(101, 'x'));
  auto too_large = ops.read_file(path, 100);
  ASSERT_FALSE(too_large);
  EXPECT_EQ(too_large.error(), file_failure("read", path, "larger than 100 bytes"));
  EXPECT_EQ(ops.read_file(path, 101), std::string(101, 'x'));
}

TEST(FileOps, FailureNamesTheStepAndThePath) {
  TempFolder folder;
  const auto missing = folder.path() / "missing.json";
  auto read = FileOps().read_file(missing, 100);
  ASSERT_FALSE(read);
  // A missing file fails at the "open" step. The error starts like file_failure with an empty
  // reason, and the check on the next line requires a system reason after it.
  EXPECT_TRUE(read.error().starts_with(file_failure("open", missing, ""))) << read.error();
  EXPECT_GT(read.error().size(), file_failure("open", missing, "").size()) << "no reason given";
}

// The save's two steps: a fresh file beside the old one, then the rename
// that puts it in the old one's place.
TEST(FileOps, WriteThenRenameReplacesTheOldFile) {
  OldSettingsFile file;
  FileOps ops;
  // Bytes already at the temporary name must be replaced by the write, not added to.
  write_bytes(file.temporary, "stray bytes left by a failed save");

  ASSERT_TRUE(ops.write_file_synced(file.temporary, "new"));
  EXPECT_EQ(read_bytes(file.temporary), "new");
  ASSERT_TRUE(ops.rename_file(file.temporary, file.path));
  ASSERT_TRUE(ops.sync_folder(file.folder.path()));

  EXPECT_EQ(read_bytes(file.path), "new");
  EXPECT_FALSE(std::filesystem::exists(file.temporary));
}

TEST(FileOps, WriteFailsWhereAFolderStandsAndLeavesIt) {
  TempFolder folder;
  const auto path = folder.path() / "settings.json.tmp";
  // A non-empty folder at the temporary name. The write first removes what stands there, fails at
  // "remove", and the folder's content stays.
  std::filesystem::create_directory(path);
  write_bytes(path / "kept", "kept");

  auto written = FileOps().write_file_synced(path, "new");

  ASSERT_FALSE(written);
  EXPECT_TRUE(written.error().starts_with(file_failure("remove", path, ""))) << written.error();
  EXPECT_EQ(read_bytes(path / "kept"), "kept");
}

}  // namespace
}  // namespace quib
