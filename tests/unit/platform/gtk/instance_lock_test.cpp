#include "platform/gtk/instance_lock.h"

#include <gtest/gtest.h>

#include <fstream>

#include <unistd.h>

namespace quib::platform::gtk {
namespace {

// flock() locks belong to an open file, so two holders in one process
// exclude each other just as two processes do.
TEST(InstanceLock, OneHolderAtATimeUntilItIsGone) {
  auto folder =
      std::filesystem::temp_directory_path() / ("quib-instance-lock-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  auto file = folder / "sub" / ".instance.lock";
  {
    InstanceLock first;
    ASSERT_EQ(first.acquire(file), InstanceLock::Outcome::Held);
    InstanceLock second;
    EXPECT_EQ(second.acquire(file), InstanceLock::Outcome::HeldElsewhere);
  }
  InstanceLock third;
  EXPECT_EQ(third.acquire(file), InstanceLock::Outcome::Held);
  std::filesystem::remove_all(folder);
}

TEST(InstanceLock, ReportsAFolderItCannotCreate) {
  // A regular file stands where the folder would go.
  auto blocker = std::filesystem::temp_directory_path() /
                 ("quib-instance-blocker-" + std::to_string(::getpid()));
  { std::ofstream(blocker) << "x"; }
  InstanceLock lock;
  EXPECT_FALSE(lock.acquire(blocker / ".instance.lock"));
  std::filesystem::remove(blocker);
}

}  // namespace
}  // namespace quib::platform::gtk
