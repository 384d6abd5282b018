// The command bodies and the one notification operation.
#include <gtest/gtest.h>

#include "../notifier/note_builders.h"
#include "../support/test_app.h"
#include "notifier/wall_clock.h"
#include "shell/notifier.h"

namespace quib {
namespace {

using testing::make_note;
using testing::TestApp;
using testing::repeated;

// Traced: 121 ASCII characters are cut to 120 and 401 three-byte characters to 400, so the limits
// count characters, not bytes. The test notification shows even though notify is off, and it never
// enters the pending queue.
TEST(TestNotificationTest, CutsTextsAndIgnoresNotify) {
  TestApp t;
  t.state.settings.with([](Settings& settings) { settings.notify = false; });

  test_notification(t.app, repeated("t", 121), repeated("\xE3\x81\x82", 401));

  ASSERT_EQ(t.shell.notifications.size(), 1u);
  EXPECT_EQ(t.shell.notifications[0].title, repeated("t", 120));
  EXPECT_EQ(t.shell.notifications[0].body, repeated("\xE3\x81\x82", 400));
  EXPECT_TRUE(t.state.notifier.get().pending.empty());
}

TEST(ShowNotificationTest, PassesTextsUnchanged) {
  TestApp t;
  // show_notification applies no length limit; the cut happens only in test_notification.
  show_notification(t.app, repeated("t", 500), repeated("b", 1000));
  ASSERT_EQ(t.shell.notifications.size(), 1u);
  EXPECT_EQ(t.shell.notifications[0].title.size(), 500u);
  EXPECT_EQ(t.shell.notifications[0].body.size(), 1000u);
}

// A refused notification returns normally and records nothing, for both calls.
TEST(ShowNotificationTest, RefusalIsSilent) {
  TestApp t;
  t.shell.fail_notification = true;
  show_notification(t.app, "title", "body");
  test_notification(t.app, "title", "body");
  EXPECT_TRUE(t.shell.notifications.empty());
}

// Notes are judged against the real wall clock: a note one hour ahead is kept, one an hour past is
// dropped, and the count of kept notes is returned.
TEST(ScheduleNotesCommandTest, JudgesAgainstTheWallClock) {
  TestApp t;
  const std::int64_t now = wall_clock_ms();
  EXPECT_EQ(schedule_notes(
                t.app, {make_note(now + 3'600'000, "soon"), make_note(now - 3'600'000, "stale")}),
            1u);
  EXPECT_EQ(testing::keys_of(t.state.notifier.get().pending), std::vector<std::string>{"soon"});
}

// Clearing empties the waiting notes but leaves the record of fired keys in place.
TEST(ClearPendingNotesTest, EmptiesPendingAndKeepsFired) {
  TestApp t;
  t.state.notifier.with([](NotifierState& state) {
    state.pending = {make_note(testing::kNow, "a")};
    state.fired["b"] = testing::kNow;
  });

  clear_pending_notes(t.app);

  const NotifierState state = t.state.notifier.get();
  EXPECT_TRUE(state.pending.empty());
  EXPECT_TRUE(state.fired.contains("b"));
}

}  // namespace
}  // namespace quib
