// Small builders of notes, shared by the notifier tests and the notifier
// thread's (tests/unit/shell).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "notifier/note.h"

namespace quib::testing {

// An instant well after the epoch, so that "5 minutes ago" stays positive.
inline constexpr std::int64_t kNow = 1'750'000'000'000;

// A note whose title is its key unless told otherwise, so that a shown
// notification says which note it was.
inline Note make_note(std::int64_t fire_at, std::string key, std::string title = {}) {
  if (title.empty()) title = key;
  return Note{fire_at, std::move(title), "body of " + key, std::move(key)};
}

inline std::vector<std::string> keys_of(const std::vector<Note>& notes) {
  std::vector<std::string> keys;
  for (const Note& note : notes) keys.push_back(note.key);
  return keys;
}

inline std::vector<std::string> titles_of(const std::vector<Note>& notes) {
  std::vector<std::string> titles;
  for (const Note& note : notes) titles.push_back(note.title);
  return titles;
}

inline std::string repeated(std::string_view piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

}  // namespace quib::testing
