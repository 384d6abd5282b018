/*
 * Runs the notifier's periodic work. After each tick's sleep, a pass fires due notes, then emits
 * the recompute event and starts an update check once their intervals have passed. Due notes leave
 * the queue even when notifications are off. The intervals use the monotonic clock, while the note
 * deadlines use the wall clock.
 */
#include "shell/notifier_loop.h"

#include <vector>

#include "base/result.h"
#include "notifier/note_queue.h"
#include "shell/notifier.h"

namespace quib {
namespace {

// The intervals are counted in whole seconds elapsed.
bool has_elapsed(std::chrono::steady_clock::duration elapsed, std::chrono::seconds period) {
  // Partial seconds are dropped: 899.9 s elapsed counts as 899 s, which is short of the 900 s
  // period.
  return std::chrono::floor<std::chrono::seconds>(elapsed) >= period;
}

}  // namespace

NotifierLoop::NotifierLoop(App& app, NotifierClock clock, NotifierHooks hooks)
    : app_(app), clock_(std::move(clock)), hooks_(std::move(hooks)) {
  started_ = clock_.monotonic();
  last_recompute_ = started_;
}

void NotifierLoop::pass() {
  fire_due_notes(notify_is_on());
  const TimePoint now = clock_.monotonic();
  pace_recompute(now);
  pace_update_check(now);
}

void NotifierLoop::run(std::stop_token stop) {
  while (!stop.stop_requested()) {
    clock_.sleep(kNotifierTick, stop);
    if (stop.stop_requested()) return;
    pass();
  }
}

bool NotifierLoop::notify_is_on() const {
  return app_.state.settings.with([](const Settings& settings) { return settings.notify; });
}

void NotifierLoop::fire_due_notes(bool notify) {
  const std::int64_t now = clock_.wall_ms();
  const std::vector<Note> due =
      app_.state.notifier.with([now](NotifierState& state) { return take_due_notes(state, now); });
  // With notifications off the due notes are dropped for good: their keys
  // are already in `fired`.
  if (!notify) return;
  for (const Note& note : due) show_notification(app_, note.title, note.body);
}

void NotifierLoop::pace_recompute(TimePoint now) {
  if (!has_elapsed(now - last_recompute_, kRecomputePeriod)) return;
  last_recompute_ = now;
  ignore_failure(app_.platform.emit(kRecomputeEvent, nullptr));
}

void NotifierLoop::pace_update_check(TimePoint now) {
  const bool first = !last_update_check_;
  const TimePoint since = first ? started_ : *last_update_check_;
  // The first check comes 20 s after construction; each later one comes 21,600 s after the
  // previous check.
  if (!has_elapsed(now - since, first ? kFirstUpdateCheck : kUpdateCheckPeriod)) return;
  last_update_check_ = now;
  if (hooks_.start_update_check) hooks_.start_update_check(app_);
}

}  // namespace quib
