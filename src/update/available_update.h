// An update that a check found: what the tray shows, what the settings view
// reports and what `install_update` installs.
#pragma once

#include <string>

namespace quib {

struct AvailableUpdate {
  std::string version{};    // semantic-version text as the release states it
  std::string notes{};      // the release notes, as published
  std::string pub_date{};   // the publication date, as published
  std::string url{};        // https URL of this target's download
  std::string signature{};  // base64 text of its minisign signature file
};

}  // namespace quib
