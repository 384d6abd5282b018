// The `notes` argument of `schedule_notes`: any JSON text gives notes or an
// error; accepted notes go through the queue's rules (texts cut at code
// point boundaries, duplicates and stale notes dropped, the queue's limit).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/strict_json.h"
#include "fuzz_check.h"
#include "notifier/note_queue.h"
#include "notifier/note_reader.h"
#include "notifier/notifier_limits.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto value = quib::parse_strict_json(text);
  if (!value) return 0;
  auto notes = quib::read_notes(*value);
  if (!notes) return 0;
  quib::NotifierState state;
  const std::int64_t now = 1'800'000'000'000;
  const std::size_t pending = quib::schedule_notes(state, std::move(*notes), now);
  FUZZ_CHECK(pending <= quib::kQueueLimit);
  (void)quib::take_due_notes(state, now + 3'600'000);
  return 0;
}
