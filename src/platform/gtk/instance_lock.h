// A lock file that only one process at a time can hold: the single-instance
// guard when there is no session bus to register the application name on.
#pragma once

#include <filesystem>

#include "platform/platform.h"

namespace quib::platform::gtk {

class InstanceLock {
 public:
  enum class Outcome { Held, HeldElsewhere };

  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Creates the folder and file if needed and takes the lock without
  // waiting. The lock lasts until this object is destroyed or the process
  // ends. Any thread.
  Result<Outcome> acquire(const std::filesystem::path& file);

 private:
  int fd_ = -1;
};

}  // namespace quib::platform::gtk
