// Two simulated days of a panel that resends the next 6 hours on every
// recompute signal, then a machine sleep.
#include <algorithm>
#include <map>

#include <gtest/gtest.h>

#include "notifier_loop_fixture.h"

namespace quib {
namespace {

using testing::LoopFixture;

constexpr std::int64_t kMinute = 60'000;
constexpr std::int64_t kHour = 60 * kMinute;

// What the panel plans: an event every 170 s (at an odd millisecond), each
// announced at five lead times. Some notes are listed twice under the same
// key: a minute later, or at the same instant after the first one. Only the
// first listing (title == key) may ever be shown.
class SimulatedPanel {
 public:
  SimulatedPanel(std::int64_t from, std::int64_t to) {
    for (std::int64_t event = 0;; ++event) {
      const std::int64_t event_at = from + event * 170'000 + (event * 337) % 1000;
      if (event_at > to) break;
      for (std::int64_t lead : {0, 5, 10, 30, 60}) {
        const std::string key = "e" + std::to_string(event) + "-" + std::to_string(lead);
        const std::int64_t fire_at = event_at - lead * kMinute;
        plan_.push_back(testing::make_note(fire_at, key));
        if (event % 10 == 0)
          plan_.push_back(testing::make_note(fire_at + kMinute, key, key + "#later"));
        if (event % 10 == 5) plan_.push_back(testing::make_note(fire_at, key, key + "#second"));
      }
    }
    std::ranges::stable_sort(plan_, {}, &Note::fire_at);
  }

  // The list sent at `now`: the next 6 hours, and the last 5 minutes except
  // on the first computation.
  std::vector<Note> notes_at(std::int64_t now, bool first) const {
    return between(first ? now : now - 5 * kMinute, now + 6 * kHour);
  }

  // The first listing of every note due in [from, to].
  std::vector<Note> originals_between(std::int64_t from, std::int64_t to) const {
    std::vector<Note> originals;
    for (Note& note : between(from, to)) {
      if (note.title == note.key) originals.push_back(std::move(note));
    }
    return originals;
  }

 private:
  std::vector<Note> between(std::int64_t from, std::int64_t to) const {
    auto first = std::ranges::lower_bound(plan_, from, {}, &Note::fire_at);
    auto last = std::ranges::upper_bound(plan_, to, {}, &Note::fire_at);
    return {first, last};
  }

  std::vector<Note> plan_;
};

class NotifierSoakTest : public ::testing::Test, public LoopFixture {
 protected:
  const std::int64_t start = wall;
  SimulatedPanel panel{start, start + 60 * kHour};
  std::map<std::string, std::vector<std::int64_t>> shown_at;  // title -> walls
  std::size_t largest_queue = 0;

  void send(bool first) {
    largest_queue = std::max(largest_queue, schedule(panel.notes_at(wall, first)));
  }

  // One tick, then what the panel sees: new notifications and signals.
  void step() {
    const std::size_t notes_before = t.shell.notifications.size();
    const std::size_t events_before = t.shell.events.size();
    tick();
    for (std::size_t i = notes_before; i < t.shell.notifications.size(); ++i) {
      shown_at[t.shell.notifications[i].title].push_back(wall);
    }
    if (t.shell.events.size() > events_before) send(false);
  }

  void run_for(std::int64_t ms) {
    for (std::int64_t end = wall + ms; wall < end;) step();
  }

  // Every note due in [from, to] was shown once, at most one pass late.
  void expect_each_shown_once_on_time(std::int64_t from, std::int64_t to) {
    const std::vector<Note> expected = panel.originals_between(from, to);
    ASSERT_GT(expected.size(), 100u);
    for (const Note& note : expected) {
      SCOPED_TRACE(note.key);
      const auto found = shown_at.find(note.title);
      ASSERT_NE(found, shown_at.end());
      ASSERT_EQ(found->second.size(), 1u);
      EXPECT_GE(found->second[0] - note.fire_at, 0);
      EXPECT_LE(found->second[0] - note.fire_at, 1000);
    }
  }

  std::size_t shown_count() const {
    std::size_t count = 0;
    for (const auto& [title, walls] : shown_at) count += walls.size();
    return count;
  }
};

TEST_F(NotifierSoakTest, EveryNoteFiresOnceAndOverdueOnesAreDroppedAfterSleep) {
  send(true);
  run_for(48 * kHour);
  const std::int64_t before_sleep = wall;

  expect_each_shown_once_on_time(start, before_sleep);
  EXPECT_EQ(shown_count(), panel.originals_between(start, before_sleep).size())
      << "only first listings are shown";
  EXPECT_EQ(largest_queue, 500u) << "the queue limit was reached";

  // Suspend: the wall clock jumps 3 hours, the monotonic clock stands still.
  wall += 3 * kHour;
  const std::size_t shown_before_wake = shown_count();
  mono -= std::chrono::seconds(1);
  step();
  const std::int64_t woke = wall;

  const auto recent = panel.originals_between(woke - 300'000, woke);
  EXPECT_EQ(shown_count() - shown_before_wake, recent.size()) << "no burst of overdue notes";
  const auto overdue = panel.originals_between(before_sleep + 1, woke - 300'001);
  ASSERT_GT(overdue.size(), 100u);
  for (const Note& note : overdue) EXPECT_FALSE(shown_at.contains(note.title)) << note.key;

  run_for(4 * kHour);
  expect_each_shown_once_on_time(woke + 1, wall);
  for (const Note& note : overdue) {
    EXPECT_FALSE(shown_at.contains(note.title)) << note.key << " came back after the sleep";
  }
}

}  // namespace
}  // namespace quib
