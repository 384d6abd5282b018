// The commands that reach the note queue of the running program, and the
// one way a desktop notification is shown.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "notifier/note.h"
#include "shell/app.h"

namespace quib {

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
