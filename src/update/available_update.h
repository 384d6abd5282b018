// The update that the last successful check found.
#pragma once

#include <string>

namespace quib {

struct AvailableUpdate {
  std::string version;  // semantic-version text as the release states it
};

}  // namespace quib
