// The kept size and position of windows, in their own file:
//   {"<label>": {"x": 10, "y": 20, "width": 380, "height": 680}, ...}
// Positions are the window frame's top-left corner in root coordinates,
// sizes the inner (content) size.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace quib::platform {

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool operator==(const Rect&) const = default;
};

using WindowStates = std::map<std::string, Rect, std::less<>>;

inline constexpr std::string_view kWindowStateFile = ".window-state.json";

// Reads the entries it can: a text that is not a JSON object gives none; an
// entry without four integer fields or with an empty size is left out. Pure.
WindowStates parse_window_states(std::string_view text);
std::string render_window_states(const WindowStates& states);

// Whether `window` shares at least one pixel with one of `monitors`. Pure.
bool intersects_any(const Rect& window, const std::vector<Rect>& monitors);

// A missing or unreadable file gives no entries. Any thread.
WindowStates read_window_states(const std::filesystem::path& file);
// Writes a temporary file next to `file` and renames it over `file`, so a
// crash never leaves half a file. Any thread.
Status write_window_states(const std::filesystem::path& file, const WindowStates& states);

}  // namespace quib::platform
