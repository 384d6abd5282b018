// The note queue: scheduling, taking due notes, clearing; and the commands
// that reach it.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "notifier/note.h"
#include "shell/app.h"

namespace quib {

// Reads the `notes` argument: a list of objects with `fireAt` (a JSON
// integer that fits int64), `title`, `body`, `key` (strings); other
// members ignored. The error says which note and member is wrong.
std::expected<std::vector<Note>, std::string> read_notes(const nlohmann::ordered_json& value);

// Replaces `pending` with the accepted notes; returns how many are pending.
std::size_t schedule_notes(NotifierState& state, std::vector<Note> notes, std::int64_t now);
// Moves due notes out of `pending`, records their keys, returns those to show.
std::vector<Note> take_due_notes(NotifierState& state, std::int64_t now);

// Command bodies.
std::size_t schedule_notes(App& app, std::vector<Note> notes);
void test_notification(App& app, const std::string& title, const std::string& body);
// Empties `pending` (notifications turned off); `fired` is kept.
void clear_pending_notes(App& app);

// The one way a desktop notification is shown; failures are dropped.
void show_notification(App& app, const std::string& title, const std::string& body);

}  // namespace quib
