/*
 * Loads, checks and saves the map from window label to geometry as JSON. Reading takes only a
 * regular file, parses without exceptions and keeps the entries that have four in-range integers
 * and a positive size. Writing renders the labels in map order with two-space indent into a .tmp
 * sibling and renames it over the target. intersects_any tests a saved rectangle against the
 * monitors' rectangles.
 */
#include "platform/common/window_state.h"

#include <climits>
#include <fstream>
#include <iterator>
#include <system_error>

namespace quib::platform {
namespace {

std::optional<int> int_field(const Json& entry, std::string_view name) {
  auto found = entry.find(name);
  if (found == entry.end() || !found->is_number_integer()) return std::nullopt;
  auto value = found->get<std::int64_t>();
  // Values outside int are dropped rather than cut down by the cast below.
  if (value < INT_MIN || value > INT_MAX) return std::nullopt;
  return static_cast<int>(value);
}

std::optional<Rect> rect_from(const Json& entry) {
  if (!entry.is_object()) return std::nullopt;
  auto x = int_field(entry, "x");
  auto y = int_field(entry, "y");
  auto width = int_field(entry, "width");
  auto height = int_field(entry, "height");
  // Negative positions are accepted; only a zero or negative size drops the entry.
  if (!x || !y || !width || !height || *width <= 0 || *height <= 0) return std::nullopt;
  return Rect{*x, *y, *width, *height};
}

}  // namespace

WindowStates parse_window_states(std::string_view text) {
  WindowStates states;
  // With exceptions off, bad input gives a discarded value, which is no object, so any text that
  // fails to parse yields an empty map.
  Json document = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!document.is_object()) return states;
  for (const auto& [label, entry] : document.items()) {
    if (auto rect = rect_from(entry)) states[label] = *rect;
  }
  return states;
}

std::string render_window_states(const WindowStates& states) {
  Json document = Json::object();
  for (const auto& [label, rect] : states) {
    document[label] = {
        {"x", rect.x}, {"y", rect.y}, {"width", rect.width}, {"height", rect.height}};
  }
  return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

bool intersects_any(const Rect& window, const std::vector<Rect>& monitors) {
  // 64-bit sums: a position near INT_MAX read from the file must not wrap.
  auto overlaps = [&](const Rect& m) {
    // Half-open spans, so edges that only touch do not count; e.g. a window at x 100 with width
    // 100 and a monitor at x 200 give 200 < 200, false.
    return std::int64_t{window.x} < std::int64_t{m.x} + m.width &&
           std::int64_t{m.x} < std::int64_t{window.x} + window.width &&
           std::int64_t{window.y} < std::int64_t{m.y} + m.height &&
           std::int64_t{m.y} < std::int64_t{window.y} + window.height;
  };
  for (const auto& monitor : monitors) {
    if (window.width > 0 && window.height > 0 && overlaps(monitor)) return true;
  }
  return false;
}

WindowStates read_window_states(const std::filesystem::path& file) {
  // Only a regular file: a folder gives nothing and a FIFO must not block.
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return {};
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Only a read error discards the text; an empty file parses to no entries.
  if (in.bad()) return {};
  return parse_window_states(text);
}

Status write_window_states(const std::filesystem::path& file, const WindowStates& states) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  if (error) return std::unexpected(error.message());
  // A temporary file in the same folder, renamed over `file` once complete.
  std::filesystem::path temporary = file;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << render_window_states(states);
    // close flushes, so a failed write shows in the stream state checked next.
    out.close();
    if (!out) {
      std::filesystem::remove(temporary, error);
      return std::unexpected("cannot write " + temporary.string());
    }
  }
  // On failure the temporary is removed and whatever file was there before is left in place.
  std::filesystem::rename(temporary, file, error);
  if (error) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return std::unexpected(error.message());
  }
  return {};
}

}  // namespace quib::platform
