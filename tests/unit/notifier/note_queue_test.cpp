// The queue's rules over explicit instants: what scheduling accepts and
// what taking due notes shows, drops and remembers.
#include <algorithm>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "note_builders.h"
#include "notifier/note_queue.h"

namespace quib {
namespace {

using testing::keys_of;
using testing::kNow;
using testing::make_note;
using testing::repeated;
using testing::titles_of;

// 48 hours in milliseconds: 48 × 3,600 × 1,000 = 172,800,000. Fired keys are tested at exactly
// this age and at one millisecond less.
constexpr std::int64_t kHours48 = 172'800'000;
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();

// One scheduling run. `fired` seeds state.fired before the call, and `pending_titles` is the whole
// pending list expected afterwards, so its size is also the count schedule_notes must return.
struct ScheduleCase {
  const char* name;
  std::vector<Note> notes;
  std::vector<std::pair<std::string, std::int64_t>> fired;  // key, instant taken
  std::vector<std::string> pending_titles;                  // expected, in order
};

// StaleBoundary shows the scheduling cutoff. A note 300,000 ms (five minutes) before kNow is
// refused, but one 299,999 ms before is kept. FiredKeyForgottenAt48Hours shows that a key fired
// exactly 48 hours ago is accepted again, while one fired a millisecond later is still refused.
// KeysEqualOnceCut shows that keys are cut to 200 characters, so keys differing only at the 201st
// collapse into one note, and the earliest wins.
const ScheduleCase kScheduleCases[] = {
    {"StaleBoundary",
     {make_note(kNow - 300'000, "stale"), make_note(kNow - 299'999, "fresh"),
      make_note(kNow - 290'000, "recent")},
     {},
     {"fresh", "recent"}},
    {"ExtremeInstants", {make_note(kInt64Min, "min"), make_note(kInt64Max, "max")}, {}, {"max"}},
    {"EmptyKeyRefused", {make_note(kNow + 1, "", "untitled"), make_note(kNow + 2, "k")}, {}, {"k"}},
    {"FiredKeyRefused",
     {make_note(kNow + 1, "a"), make_note(kNow + 2, "b")},
     {{"a", kNow - 1000}},
     {"b"}},
    {"FiredKeyForgottenAt48Hours",
     {make_note(kNow + 1, "old"), make_note(kNow + 2, "young")},
     {{"old", kNow - kHours48}, {"young", kNow - kHours48 + 1}},
     {"old"}},
    {"DuplicateKeyEarliestWins",
     {make_note(kNow + 2000, "a", "later"), make_note(kNow + 1000, "a", "earlier")},
     {},
     {"earlier"}},
    {"DuplicateKeyEqualInstantFirstWins",
     {make_note(kNow + 1000, "a", "first"), make_note(kNow + 1000, "a", "second")},
     {},
     {"first"}},
    {"SortedStablyByInstant",
     {make_note(kNow + 1000, "b"), make_note(kNow + 1000, "a"), make_note(kNow + 500, "c")},
     {},
     {"c", "b", "a"}},
    {"KeysEqualOnceCutAreOneNote",
     {make_note(kNow + 2, repeated("k", 200) + "1", "second"),
      make_note(kNow + 1, repeated("k", 200) + "2", "first")},
     {},
     {"first"}},
    // `fired` holds cut keys; the long key must still be recognised.
    {"LongKeyThatFiredRefused",
     {make_note(kNow + 1, repeated("k", 200) + "x", "long")},
     {{repeated("k", 200), kNow - 1000}},
     {}},
};

class ScheduleTest : public ::testing::TestWithParam<ScheduleCase> {};

// Pending starts with "previous", and no case expects it afterwards, so scheduling replaces the
// pending list rather than adding to it.
TEST_P(ScheduleTest, AcceptsOnlyTheRightNotes) {
  const ScheduleCase& c = GetParam();
  NotifierState state;
  state.pending = {make_note(kNow + 5, "previous")};
  for (const auto& [key, instant] : c.fired) state.fired[key] = instant;

  const std::size_t count = schedule_notes(state, c.notes, kNow);

  EXPECT_EQ(titles_of(state.pending), c.pending_titles);
  EXPECT_EQ(count, c.pending_titles.size());
  EXPECT_EQ(state.fired.size(), c.fired.size()) << "scheduling never touches fired";
}

INSTANTIATE_TEST_SUITE_P(Cases, ScheduleTest, ::testing::ValuesIn(kScheduleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The limits are 120 for the title, 400 for the body and 200 for the key. The second title is 120
// pieces of four bytes each (480 bytes) and is kept whole, so the title limit counts characters,
// not bytes.
TEST(ScheduleNotesTest, CutsTextsToTheirLimits) {
  const std::string emoji_title = repeated("\xF0\x9F\x94\x94", 120);
  NotifierState state;
  schedule_notes(state,
                 {{kNow + 1, repeated("t", 121), repeated("b", 401), repeated("k", 201)},
                  {kNow + 2, emoji_title, "", "emoji"}},
                 kNow);
  ASSERT_EQ(state.pending.size(), 2u);
  EXPECT_EQ(state.pending[0],
            (Note{kNow + 1, repeated("t", 120), repeated("b", 400), repeated("k", 200)}));
  EXPECT_EQ(state.pending[1].title, emoji_title);
}

// 600 notes are shuffled with a fixed seed. Only the 500 earliest survive, sorted as n0 to n499,
// and the return value counts the notes kept.
TEST(ScheduleNotesTest, KeepsTheEarliest500) {
  std::vector<Note> notes;
  for (int i = 0; i < 600; ++i) notes.push_back(make_note(kNow + i, "n" + std::to_string(i)));
  std::shuffle(notes.begin(), notes.end(), std::mt19937(7));
  NotifierState state;

  EXPECT_EQ(schedule_notes(state, notes, kNow), 500u);

  ASSERT_EQ(state.pending.size(), 500u);
  for (int i = 0; i < 500; ++i) EXPECT_EQ(state.pending[i].key, "n" + std::to_string(i));
}

// An empty list clears pending but leaves every fired record in place.
TEST(ScheduleNotesTest, EmptyListEmptiesPendingAndKeepsFired) {
  NotifierState state;
  state.pending = {make_note(kNow + 5, "a")};
  state.fired["b"] = kNow - 5;

  EXPECT_EQ(schedule_notes(state, {}, kNow), 0u);

  EXPECT_TRUE(state.pending.empty());
  EXPECT_TRUE(state.fired.contains("b"));
}

// fire_at is judged by scheduling at kNow. taken_at is the instant passed to take_due_notes.
struct TakeCase {
  const char* name;
  std::int64_t fire_at;  // scheduled at kNow
  std::int64_t taken_at;
  enum { Shown, DroppedAsLate, StillPending } outcome;
};

// At taken_at = kNow + 1000, a note at kNow - 299,000 is 300,000 ms late and still shown, while
// one at kNow - 299,001 is 300,001 ms late and dropped. AcceptedButTooLate is only 299,500 ms
// stale when scheduled, but 300,500 ms late when taken.
const TakeCase kTakeCases[] = {
    {"OnTime", kNow + 500, kNow + 1000, TakeCase::Shown},
    {"ExactlyAtTheWindow", kNow - 299'000, kNow + 1000, TakeCase::Shown},
    {"OneMillisecondPastTheWindow", kNow - 299'001, kNow + 1000, TakeCase::DroppedAsLate},
    {"AcceptedButTooLateWhenTaken", kNow - 299'500, kNow + 1000, TakeCase::DroppedAsLate},
    {"AcceptedLateStillFires", kNow - 290'000, kNow + 1000, TakeCase::Shown},
    {"NotYetDue", kNow + 1001, kNow + 1000, TakeCase::StillPending},
};

class TakeDueTest : public ::testing::TestWithParam<TakeCase> {};

TEST_P(TakeDueTest, JudgesLatenessWhenTaken) {
  const TakeCase& c = GetParam();
  NotifierState state;
  ASSERT_EQ(schedule_notes(state, {make_note(c.fire_at, "k")}, kNow), 1u);

  const std::vector<Note> shown = take_due_notes(state, c.taken_at);

  EXPECT_EQ(keys_of(shown).size(), c.outcome == TakeCase::Shown ? 1u : 0u);
  EXPECT_EQ(state.pending.size(), c.outcome == TakeCase::StillPending ? 1u : 0u);
  if (c.outcome == TakeCase::StillPending) {
    EXPECT_FALSE(state.fired.contains("k"));
    return;
  }
  // Recorded whether shown or not: a resend within 48 hours is refused.
  EXPECT_EQ(state.fired.at("k"), c.taken_at);
  // Rescheduling the same key a minute later, at the take instant, returns 0.
  EXPECT_EQ(schedule_notes(state, {make_note(c.taken_at + 60'000, "k")}, c.taken_at), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, TakeDueTest, ::testing::ValuesIn(kTakeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Scheduling happens at kNow - 20 so that "a" at kNow - 10 is not stale. "b" at exactly kNow
// counts as due, and the second take finds nothing left.
TEST(TakeDueNotesTest, TakesTheDueFrontInOrder) {
  NotifierState state;
  schedule_notes(state,
                 {make_note(kNow + 1, "later"), make_note(kNow - 10, "a"), make_note(kNow, "b")},
                 kNow - 20);

  EXPECT_EQ(keys_of(take_due_notes(state, kNow)), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(keys_of(state.pending), std::vector<std::string>{"later"});
  EXPECT_TRUE(take_due_notes(state, kNow).empty());
}

// Taking prunes fired keys aged exactly 48 hours, keeps younger ones, and records the key it has
// just taken.
TEST(TakeDueNotesTest, ForgetsFiredKeysOf48Hours) {
  NotifierState state;
  state.fired = {{"old", kNow - kHours48}, {"young", kNow - kHours48 + 1}};
  state.pending = {make_note(kNow, "due")};

  take_due_notes(state, kNow);

  EXPECT_FALSE(state.fired.contains("old"));
  EXPECT_TRUE(state.fired.contains("young"));
  EXPECT_TRUE(state.fired.contains("due"));
}

// A key that repeats daily is refused one millisecond before its fired record turns 48 hours old,
// and accepted at exactly 48 hours.
TEST(TakeDueNotesTest, FiredKeyIsAcceptedAgainAfter48Hours) {
  NotifierState state;
  schedule_notes(state, {make_note(kNow, "daily")}, kNow);
  ASSERT_EQ(take_due_notes(state, kNow).size(), 1u);

  const std::int64_t almost = kNow + kHours48 - 1;
  EXPECT_EQ(schedule_notes(state, {make_note(almost + 1000, "daily")}, almost), 0u);
  const std::int64_t after = kNow + kHours48;
  EXPECT_EQ(schedule_notes(state, {make_note(after + 1000, "daily")}, after), 1u);
  EXPECT_EQ(take_due_notes(state, after + 1000).size(), 1u);
}

}  // namespace
}  // namespace quib
