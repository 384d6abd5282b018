// Whether the running program could be replaced where it stands, checked on
// real files with the modes a system-wide install has.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>

#include "settings/file_ops.h"
#include "settings_test_support.h"

namespace quib {
namespace {

using testing_support::TempFolder;
using testing_support::write_bytes;

// Runs `probe` in a child process that may not override file modes, which
// root otherwise may: the modes are then checked as for any user. -1 when
// the child could not drop that right.
int without_mode_override(const std::function<bool()>& probe) {
  const pid_t child = fork();
  if (child == 0) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0) _exit(2);
    data[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
    if (syscall(SYS_capset, &header, data) != 0) _exit(2);
    _exit(probe() ? 1 : 0);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status) == 2 ? -1 : WEXITSTATUS(status);
}

TEST(PosixFileOps, MayReplaceOnlyAFileThatItAndItsFolderLetThisUserWrite) {
  struct Case {
    const char* name;
    std::filesystem::perms file;
    std::filesystem::perms folder;
    bool expected;
  };
  using std::filesystem::perms;
  const Case cases[] = {
      {"a copy in the user's folder", perms(0755), perms(0755), true},
      {"an executable without write rights", perms(0555), perms(0755), false},
      {"a folder without write rights", perms(0755), perms(0555), false},
      {"both, as a package installs them", perms(0555), perms(0555), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder root;
    const auto folder = root.path() / "bin";
    const auto file = folder / "quib-companion";
    std::filesystem::create_directory(folder);
    write_bytes(file, "program");
    std::filesystem::permissions(file, c.file);
    std::filesystem::permissions(folder, c.folder);

    EXPECT_EQ(without_mode_override([&] { return FileOps().may_replace(file); }), c.expected);

    std::filesystem::permissions(folder, perms(0755));
  }
}

TEST(PosixFileOps, MayNotReplaceWhatIsNotThere) {
  TempFolder root;
  EXPECT_FALSE(FileOps().may_replace(root.path() / "missing"));
  EXPECT_FALSE(FileOps().may_replace(root.path() / "missing" / "quib-companion"));
  EXPECT_FALSE(FileOps().may_replace(""));
}

TEST(PosixFileOps, RunningExecutableIsThisProgram) {
  auto executable = FileOps().running_executable();
  ASSERT_TRUE(executable) << executable.error();
  EXPECT_TRUE(executable->is_absolute());
  EXPECT_EQ(executable->filename(), "unit_settings");
}

}  // namespace
}  // namespace quib
