// The note queue's rules: which notes are accepted, which are taken due.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "notifier/note.h"

namespace quib {

// The rules on a state the caller holds under the notifier lock. `now` is
// wall-clock ms since the epoch.
//
// Replaces `pending` with the accepted notes; returns how many are pending.
std::size_t schedule_notes(NotifierState& state, std::vector<Note> notes, std::int64_t now);
// Moves due notes out of `pending`, records their keys, returns those to show.
std::vector<Note> take_due_notes(NotifierState& state, std::int64_t now);

}  // namespace quib
