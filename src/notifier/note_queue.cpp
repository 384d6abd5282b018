#include "notifier/note_queue.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <string_view>
#include <utility>

#include "notifier/code_points.h"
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

// Whether `note` can be accepted; if so its texts are cut. The key is cut
// before the `fired` lookup: `fired` holds cut keys, so a long key that has
// fired is still recognised.
bool accept(Note& note, const NotifierState& state, std::int64_t now) {
  if (note.key.empty() || is_stale(note.fire_at, now)) return false;
  cut_to_code_points(note.key, kKeyLimit);
  if (is_remembered(state, note.key, now)) return false;
  cut_to_code_points(note.title, kTitleLimit);
  cut_to_code_points(note.body, kBodyLimit);
  return true;
}

// Positions of the acceptable notes by `fire_at`, equal instants in
// received order. Sorting (instant, position) pairs and moving each note
// once at the end is much cheaper than moving notes while sorting.
std::vector<std::pair<std::int64_t, std::size_t>> acceptable_by_fire_at(std::vector<Note>& notes,
                                                                        const NotifierState& state,
                                                                        std::int64_t now) {
  std::vector<std::pair<std::int64_t, std::size_t>> order;
  order.reserve(notes.size());
  for (std::size_t i = 0; i < notes.size(); ++i) {
    if (accept(notes[i], state, now)) order.emplace_back(notes[i].fire_at, i);
  }
  // The panel sends its list sorted already.
  if (!std::ranges::is_sorted(order)) std::ranges::sort(order);
  return order;
}

// A set of keys in one flat table with linear probing: no allocation per
// key, unlike a node-based set. It holds views, so each viewed key must
// stay where it is while the table is used.
class KeyTable {
 public:
  explicit KeyTable(std::size_t capacity) : slots_(std::bit_ceil(2 * capacity + 1)) {}

  // The slot holding a non-empty `key`, or else the empty slot where it
  // belongs, for the caller to fill.
  std::string_view& slot_for(std::string_view key) {
    const std::size_t mask = slots_.size() - 1;
    const std::size_t hash = std::hash<std::string_view>{}(key);
    std::size_t i = hash & mask;
    while (!slots_[i].empty() && slots_[i] != key) i = (i + 1) & mask;
    return slots_[i];
  }

 private:
  std::vector<std::string_view> slots_;  // empty: free
};

}  // namespace

std::size_t schedule_notes(NotifierState& state, std::vector<Note> notes, std::int64_t now) {
  const auto order = acceptable_by_fire_at(notes, state, now);

  // Walking by instant, the first note seen with a key is the earliest one.
  std::vector<Note> accepted;
  accepted.reserve(std::min(order.size(), kQueueLimit));
  KeyTable seen_keys(order.size());
  for (const auto& [fire_at, position] : order) {
    if (accepted.size() == kQueueLimit) break;
    std::string_view& seen = seen_keys.slot_for(notes[position].key);
    if (!seen.empty()) continue;
    accepted.push_back(std::move(notes[position]));
    // `accepted` never reallocates (reserved above), so the view stays valid.
    seen = accepted.back().key;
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
