// The notifier's command bodies and the one notification operation.
#include "shell/notifier.h"
#include "notifier/note_queue.h"

#include "base/result.h"
#include "notifier/code_points.h"
#include "notifier/notifier_limits.h"
#include "notifier/wall_clock.h"

namespace quib {
std::size_t schedule_notes(App& app, std::vector<Note> notes) {
  const std::int64_t now = wall_clock_ms();
  return app.state.notifier.with(
      [&](NotifierState& state) { return schedule_notes(state, std::move(notes), now); });
}

void test_notification(App& app, const std::string& title, const std::string& body) {
  show_notification(app, std::string(first_code_points(title, kTitleLimit)),
                    std::string(first_code_points(body, kBodyLimit)));
}

void clear_pending_notes(App& app) {
  app.state.notifier.with([](NotifierState& state) { state.pending.clear(); });
}

void show_notification(App& app, const std::string& title, const std::string& body) {
  // Nothing in the program depends on a notification being shown.
  ignore_failure(app.platform.show_notification(title, body));
}

}  // namespace quib
