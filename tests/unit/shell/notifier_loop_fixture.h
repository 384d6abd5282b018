// A notifier loop over fake clocks: each tick moves both clocks one second
// forward and makes one pass.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "../notifier/note_builders.h"
#include "../support/test_app.h"
#include "notifier/note_queue.h"
#include "shell/notifier_loop.h"

namespace quib::testing {

class LoopFixture {
 public:
  TestApp t;
  std::int64_t wall = kNow;
  std::chrono::steady_clock::time_point mono{std::chrono::hours(1000)};
  int update_checks = 0;
  NotifierLoop loop{t.app,
                    NotifierClock{[this] { return wall; }, [this] { return mono; },
                                  [](std::chrono::milliseconds, std::stop_token) {}},
                    NotifierHooks{[this](App&) { ++update_checks; }}};

  void tick() {
    wall += 1000;
    mono += std::chrono::seconds(1);
    loop.pass();
  }

  void set_notify(bool on) {
    t.state.settings.with([on](Settings& settings) { settings.notify = on; });
  }

  // Schedules as the command does, at the fake wall clock's instant.
  std::size_t schedule(std::vector<Note> notes) {
    return t.state.notifier.with(
        [&](NotifierState& state) { return schedule_notes(state, std::move(notes), wall); });
  }

  std::size_t event_count() const {
    std::lock_guard lock(t.shell.mutex);
    return t.shell.events.size();
  }
};

}  // namespace quib::testing
