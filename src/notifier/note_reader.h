// Reading the `notes` argument of `schedule_notes`.
#pragma once

#include <vector>

#include "base/result.h"
#include "notifier/note.h"

namespace quib {

// Reads the `notes` argument: a list of objects with `fireAt` (a JSON
// integer that fits int64), `title`, `body`, `key` (strings); other
// members ignored. The error names the note and member that is wrong:
// "notes: expected a list", "notes[3]: expected an object",
// "notes[3].key: missing", "notes[3].title: expected a string",
// "notes[3].fireAt: expected an integer", "notes[3].fireAt: out of range".
// Any thread.
Result<std::vector<Note>> read_notes(const Json& value);

}  // namespace quib
