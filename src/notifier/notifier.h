// The note queue: scheduling, taking due notes, clearing; and the commands
// that reach it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "notifier/note.h"
#include "shell/app.h"

namespace quib {

// Reads the `notes` argument: a list of objects with `fireAt` (a JSON
// integer that fits int64), `title`, `body`, `key` (strings); other
// members ignored. The error names the note and member that is wrong:
// "notes: expected a list", "notes[3]: expected an object",
// "notes[3].key: missing", "notes[3].title: expected a string",
// "notes[3].fireAt: expected an integer", "notes[3].fireAt: out of range".
// Any thread.
Result<std::vector<Note>> read_notes(const Json& value);

// The queue's rules on a state the caller holds under the notifier lock.
// `now` is wall-clock ms since the epoch.
//
// Replaces `pending` with the accepted notes; returns how many are pending.
std::size_t schedule_notes(NotifierState& state, std::vector<Note> notes, std::int64_t now);
// Moves due notes out of `pending`, records their keys, returns those to show.
std::vector<Note> take_due_notes(NotifierState& state, std::int64_t now);

// Command bodies; any thread (each takes the notifier lock itself).
std::size_t schedule_notes(App& app, std::vector<Note> notes);
// Cuts the texts to 120 and 400 code points; ignores `notify`.
void test_notification(App& app, const std::string& title, const std::string& body);
// Empties `pending` (notifications turned off); `fired` is kept. Any thread.
void clear_pending_notes(App& app);

// The one way a desktop notification is shown; the texts go unchanged and
// failures are dropped. Any thread; takes no lock of the program.
void show_notification(App& app, const std::string& title, const std::string& body);

}  // namespace quib
