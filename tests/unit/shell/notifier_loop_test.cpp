// Passes of the notifier loop over fake clocks.
#include <gtest/gtest.h>

#include "notifier_loop_fixture.h"

namespace quib {
namespace {

using testing::make_note;

// Joins gtest's Test with the fake-clock loop, in which each tick moves both clocks one second and
// makes one pass.
class NotifierLoopTest : public ::testing::Test, public testing::LoopFixture {};

TEST_F(NotifierLoopTest, ShowsDueNotesAtTheFirstPassAfterTheirInstant) {
  schedule(
      {make_note(wall + 1500, "b"), make_note(wall + 1200, "a"), make_note(wall + 2001, "later")});

  // After this tick the wall is 1000 ms past the start, still before a at 1200.
  tick();
  EXPECT_TRUE(t.shown_titles().empty());
  // At 2000 ms, a and b are both due and show in instant order, while later, at 2001, waits for
  // the third tick.
  tick();
  EXPECT_EQ(t.shown_titles(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(t.shell.notifications[0].body, "body of a");
  tick();
  EXPECT_EQ(t.shown_titles().size(), 3u);
}

// Notes that fall due while notify is off are discarded, not held back. Their key stays known, so
// sending the same note again schedules nothing.
TEST_F(NotifierLoopTest, NotifyOffDiscardsDueNotesForGood) {
  set_notify(false);
  schedule({make_note(wall + 500, "muted")});
  tick();
  set_notify(true);
  for (int i = 0; i < 10; ++i) tick();

  EXPECT_TRUE(t.shown_titles().empty());
  EXPECT_EQ(schedule({make_note(wall + 500, "muted")}), 0u) << "its key is remembered";
}

class RecomputeTest : public NotifierLoopTest, public ::testing::WithParamInterface<bool> {};

// Whatever notify is set to, a recompute signal with a null payload goes out at passes 900, 1800
// and 2700, counted from the first tick.
TEST_P(RecomputeTest, AsksEvery900SecondsFromTheStart) {
  set_notify(GetParam());
  std::vector<int> emitted_at;
  for (int second = 1; second <= 2700; ++second) {
    const std::size_t before = event_count();
    tick();
    if (event_count() > before) emitted_at.push_back(second);
  }

  EXPECT_EQ(emitted_at, (std::vector<int>{900, 1800, 2700}));
  for (const auto& event : t.shell.events) {
    EXPECT_EQ(event.name, "companion://recompute");
    EXPECT_TRUE(event.payload.is_null());
  }
}

INSTANTIATE_TEST_SUITE_P(Notify, RecomputeTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

// The first check comes on the 20th pass; the next needs 21,600 more one-second passes, which is
// six hours.
TEST_F(NotifierLoopTest, ChecksForUpdates20SecondsAfterStartThenEvery6Hours) {
  for (int i = 0; i < 19; ++i) tick();
  EXPECT_EQ(update_checks, 0);
  tick();
  EXPECT_EQ(update_checks, 1);
  for (int i = 0; i < 21'599; ++i) tick();
  EXPECT_EQ(update_checks, 1);
  tick();
  EXPECT_EQ(update_checks, 2);
}

TEST_F(NotifierLoopTest, WithoutAnUpdaterTheCheckDoesNothing) {
  NotifierLoop bare(t.app, NotifierClock{[this] { return wall; }, [this] { return mono; }, {}},
                    NotifierHooks{});
  // Seven hours on the monotonic clock make both an update check and a recompute due at the next
  // pass.
  mono += std::chrono::hours(7);
  // Calling the empty hook would end the process.
  bare.pass();
  bare.pass();
  // Two passes at the same instant emit just one recompute signal.
  EXPECT_EQ(event_count(), 1u);
}

}  // namespace
}  // namespace quib
