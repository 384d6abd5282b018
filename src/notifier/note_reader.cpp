// Reading the `notes` argument of `schedule_notes`.
#include <cstdint>
#include <limits>
#include <string>

#include "notifier/notifier.h"

namespace quib {
namespace {

using Json = nlohmann::ordered_json;
using Error = std::string;

std::expected<const Json*, Error> member(const Json& note, const char* name,
                                         const std::string& where) {
  const auto found = note.find(name);
  if (found == note.end()) return std::unexpected(where + "." + name + ": missing");
  return &*found;
}

std::expected<std::string, Error> read_text(const Json& note, const char* name,
                                            const std::string& where) {
  auto value = member(note, name, where);
  if (!value) return std::unexpected(value.error());
  if (!(*value)->is_string()) return std::unexpected(where + "." + name + ": expected a string");
  return (*value)->get_ref<const std::string&>();
}

// Only integers as written in the JSON text: the parser keeps a number with
// a fraction or an exponent (even 1.0) as a float, and one beyond the
// unsigned 64-bit range as a float too.
std::expected<std::int64_t, Error> read_fire_at(const Json& note, const std::string& where) {
  auto value = member(note, "fireAt", where);
  if (!value) return std::unexpected(value.error());
  const Json& number = **value;
  if (number.is_number_integer() && !number.is_number_unsigned()) {
    return number.get<std::int64_t>();
  }
  if (number.is_number_unsigned()) {
    const auto unsigned_value = number.get<std::uint64_t>();
    if (unsigned_value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return static_cast<std::int64_t>(unsigned_value);
    }
    return std::unexpected(where + ".fireAt: out of range");
  }
  return std::unexpected(where + ".fireAt: expected an integer");
}

std::expected<Note, Error> read_note(const Json& value, const std::string& where) {
  if (!value.is_object()) return std::unexpected(where + ": expected an object");
  Note note;
  auto fire_at = read_fire_at(value, where);
  if (!fire_at) return std::unexpected(fire_at.error());
  note.fire_at = *fire_at;
  for (auto [name, field] : {std::pair{"title", &note.title}, std::pair{"body", &note.body},
                             std::pair{"key", &note.key}}) {
    auto text = read_text(value, name, where);
    if (!text) return std::unexpected(text.error());
    *field = std::move(*text);
  }
  return note;
}

}  // namespace

std::expected<std::vector<Note>, std::string> read_notes(const nlohmann::ordered_json& value) {
  if (!value.is_array()) return std::unexpected(Error("notes: expected a list"));
  std::vector<Note> notes;
  notes.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    auto note = read_note(value[i], "notes[" + std::to_string(i) + "]");
    if (!note) return std::unexpected(note.error());
    notes.push_back(std::move(*note));
  }
  return notes;
}

}  // namespace quib
