/*
 * Turns the parsed `notes` argument into `Note` values, checking each member's type. It stops at
 * the first bad note with an error whose path, such as notes[3].fireAt, names where it failed.
 */
#include "notifier/note_reader.h"

#include <cstdint>
#include <limits>
#include <string>

namespace quib {
namespace {

Result<const Json*> member(const Json& note, const char* name, const std::string& where) {
  const auto found = note.find(name);
  if (found == note.end()) return std::unexpected(where + "." + name + ": missing");
  // Points into `note`, so it is valid only while that JSON value lives.
  return &*found;
}

Result<std::string> read_text(const Json& note, const char* name, const std::string& where) {
  QUIB_TRY_ASSIGN(const Json* value, member(note, name, where));
  if (!value->is_string()) return std::unexpected(where + "." + name + ": expected a string");
  return value->get_ref<const std::string&>();
}

// Only integers as written in the JSON text: the parser keeps a number with
// a fraction or an exponent (even 1.0) as a float, and one beyond the
// unsigned 64-bit range as a float too.
Result<std::int64_t> read_fire_at(const Json& note, const std::string& where) {
  QUIB_TRY_ASSIGN(const Json* value, member(note, "fireAt", where));
  const Json& number = *value;
  // Both signed and unsigned integers report as integer; this branch takes only the signed ones.
  if (number.is_number_integer() && !number.is_number_unsigned()) {
    return number.get<std::int64_t>();
  }
  // A non-negative integer may be held unsigned; 2^63 and above do not fit int64 and are refused.
  if (number.is_number_unsigned()) {
    const auto unsigned_value = number.get<std::uint64_t>();
    if (unsigned_value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return static_cast<std::int64_t>(unsigned_value);
    }
    return std::unexpected(where + ".fireAt: out of range");
  }
  return std::unexpected(where + ".fireAt: expected an integer");
}

Result<Note> read_note(const Json& value, const std::string& where) {
  if (!value.is_object()) return std::unexpected(where + ": expected an object");
  Note note;
  QUIB_TRY_ASSIGN(note.fire_at, read_fire_at(value, where));
  // One loop gives the three text members the same read, and the first failure returns.
  for (auto [name, field] : {std::pair{"title", &note.title}, std::pair{"body", &note.body},
                             std::pair{"key", &note.key}}) {
    QUIB_TRY_ASSIGN(*field, read_text(value, name, where));
  }
  return note;
}

}  // namespace

Result<std::vector<Note>> read_notes(const Json& value) {
  if (!value.is_array()) return std::unexpected(Error("notes: expected a list"));
  std::vector<Note> notes;
  notes.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    // The index goes into the error path, so "notes[3]" names the fourth element.
    QUIB_TRY_ASSIGN(Note note, read_note(value[i], "notes[" + std::to_string(i) + "]"));
    notes.push_back(std::move(note));
  }
  return notes;
}

}  // namespace quib
