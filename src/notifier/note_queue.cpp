// The note queue's rules: which notes are accepted, which are taken due.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "notifier/code_points.h"
#include "notifier/notifier.h"
#include "notifier/notifier_limits.h"

namespace quib {
namespace {

// `to` − `from`, saturated, so that instants from any source compare safely.
std::int64_t elapsed_ms(std::int64_t from, std::int64_t to) {
  std::int64_t difference = 0;
  if (__builtin_sub_overflow(to, from, &difference)) {
    return to > from ? std::numeric_limits<std::int64_t>::max()
                     : std::numeric_limits<std::int64_t>::min();
  }
  return difference;
}

// Scheduling refuses a note 5 minutes old; taking it still fires one that
// is exactly 5 minutes late.
bool is_stale(std::int64_t fire_at, std::int64_t now) {
  return elapsed_ms(fire_at, now) >= kLatenessWindowMs;
}

bool is_too_late(std::int64_t fire_at, std::int64_t now) {
  return elapsed_ms(fire_at, now) > kLatenessWindowMs;
}

// Entries of 48 hours or more count as forgotten even before a sweep has
// removed them, so the sweep need not run on every pass.
bool is_remembered(const NotifierState& state, const std::string& key, std::int64_t now) {
  const auto found = state.fired.find(key);
  return found != state.fired.end() && elapsed_ms(found->second, now) < kFiredMemoryMs;
}

void forget_old_fired(NotifierState& state, std::int64_t now) {
  std::erase_if(state.fired, [now](const auto& entry) {
    return elapsed_ms(entry.second, now) >= kFiredMemoryMs;
  });
}

// Drops the notes that cannot be accepted and cuts the texts of the others,
// keeping their order. The key is cut before the `fired` lookup: `fired`
// holds cut keys, so a long key that has fired is still recognised.
void keep_acceptable(std::vector<Note>& notes, const NotifierState& state, std::int64_t now) {
  std::erase_if(notes, [&](Note& note) {
    if (note.key.empty() || is_stale(note.fire_at, now)) return true;
    cut_to_code_points(note.key, kKeyLimit);
    if (is_remembered(state, note.key, now)) return true;
    cut_to_code_points(note.title, kTitleLimit);
    cut_to_code_points(note.body, kBodyLimit);
    return false;
  });
}

// Positions of `notes` by `fire_at`, equal instants in received order.
// Sorting small (instant, position) pairs is much cheaper than moving notes.
std::vector<std::pair<std::int64_t, std::size_t>> order_by_fire_at(const std::vector<Note>& notes) {
  std::vector<std::pair<std::int64_t, std::size_t>> order;
  order.reserve(notes.size());
  for (std::size_t i = 0; i < notes.size(); ++i) order.emplace_back(notes[i].fire_at, i);
  // The panel sends its list sorted already.
  if (!std::ranges::is_sorted(order)) std::ranges::sort(order);
  return order;
}

}  // namespace

std::size_t schedule_notes(NotifierState& state, std::vector<Note> notes, std::int64_t now) {
  keep_acceptable(notes, state, now);

  // Walking by instant, the first note seen with a key is the earliest one.
  std::vector<Note> accepted;
  accepted.reserve(std::min(notes.size(), kQueueLimit));
  std::unordered_set<std::string_view> seen_keys;
  seen_keys.reserve(notes.size());
  for (const auto& [fire_at, position] : order_by_fire_at(notes)) {
    if (accepted.size() == kQueueLimit) break;
    Note& note = notes[position];
    if (seen_keys.contains(note.key)) continue;
    accepted.push_back(std::move(note));
    // `accepted` never reallocates (reserved above), so the view stays valid.
    seen_keys.insert(accepted.back().key);
  }

  state.pending = std::move(accepted);
  return state.pending.size();
}

std::vector<Note> take_due_notes(NotifierState& state, std::int64_t now) {
  // `pending` is sorted by instant, so the due notes are its front.
  const auto first_later = std::ranges::partition_point(
      state.pending, [now](const Note& note) { return note.fire_at <= now; });
  if (first_later == state.pending.begin()) return {};
  std::vector<Note> due(std::make_move_iterator(state.pending.begin()),
                        std::make_move_iterator(first_later));
  state.pending.erase(state.pending.begin(), first_later);

  forget_old_fired(state, now);
  std::vector<Note> to_show;
  for (Note& note : due) {
    // Recorded whether or not the note is shown, so a late note that is
    // dropped is not accepted again when the panel resends it.
    const bool first_time = state.fired.try_emplace(note.key, now).second;
    if (first_time && !is_too_late(note.fire_at, now)) to_show.push_back(std::move(note));
  }
  return to_show;
}

}  // namespace quib
