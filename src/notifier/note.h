// One scheduled desktop notification and the notifier's queue.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace quib {

struct Note {
  std::int64_t fire_at = 0;  // ms since the Unix epoch
  std::string title;
  std::string body;
  std::string key;  // identity across recomputations

  bool operator==(const Note&) const = default;
};

struct NotifierState {
  std::vector<Note> pending;                            // by fire_at, keys unique
  std::unordered_map<std::string, std::int64_t> fired;  // key -> instant taken
};

}  // namespace quib
