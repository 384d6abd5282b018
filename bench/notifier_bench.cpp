// Prints the median cost of scheduling 500 notes against two days of fired
// keys, and of one notifier pass with nothing due, each against a plain
// stable sort of the same 500 notes measured in the same run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "notifier/note_queue.h"
#include "platform/fake/fake_platform.h"
#include "shell/app.h"
#include "shell/notifier_loop.h"

namespace {

using Clock = std::chrono::steady_clock;
using quib::Note;

// A fixed instant in ms since the epoch; every instant in the benchmark is an offset from it, so
// runs are repeatable.
constexpr std::int64_t kNow = 1'750'000'000'000;
constexpr int kNotes = 500;
constexpr int kFiredKeys = 4000;  // 48 hours of a panel sending 500 notes per 6 hours
// An odd count, so the median is one middle sample: index 150 of 301.
constexpr int kSamples = 301;
// A single idle pass is too short to time alone, so each sample times 1000 passes and divides.
constexpr int kPassesPerSample = 1000;

std::string key_for(int i) {
  // Each key embeds its own instant, so the 500 keys are distinct; steps of 43,000 ms put the last
  // of 500 at 21,457,000 ms, just under 6 hours.
  return "tw:" + std::to_string(kNow + i * 43'000) + ":boss:" + std::to_string(i % 4);
}

// As the panel sends them: sorted, realistic text lengths, a few already fired.
std::vector<Note> panel_notes() {
  std::vector<Note> notes;
  for (int i = 0; i < kNotes; ++i) {
    // The instant rises with `i`, so this list is already sorted by `fire_at`.
    notes.push_back({kNow + i * 43'000, "World boss in 30 minutes (" + std::to_string(i) + ")",
                     "The world boss appears at the north gate; bring fire resistance and a full "
                     "party. Event " +
                         std::to_string(i),
                     key_for(i)});
  }
  return notes;
}

quib::NotifierState state_with_history(const std::vector<Note>& notes) {
  quib::NotifierState state;
  for (int i = 0; i < kFiredKeys; ++i)
    state.fired["tw:old:" + std::to_string(i)] = kNow - i * 43'000;
  // These ten notes count as fired one second ago, so scheduling refuses them and 490 stay
  // pending.
  for (int i = 0; i < 10; ++i) state.fired[notes[i].key] = kNow - 1000;
  return state;
}

double median(std::vector<double> samples) {
  // Partial ordering is enough to place the middle element; `samples` is taken by value, so the
  // caller's vector is untouched.
  std::ranges::nth_element(samples, samples.begin() + samples.size() / 2);
  return samples[samples.size() / 2];
}

// Median time in microseconds of `run` on a fresh copy of `input`; the copy is not timed.
double median_us(const std::vector<Note>& input,
                 const std::function<void(std::vector<Note>)>& run) {
  std::vector<double> samples;
  for (int i = 0; i < kSamples; ++i) {
    // The copy is made before the clock starts; freeing the moved-in notes happens inside the
    // timed call for every measured function alike.
    std::vector<Note> copy = input;
    const auto start = Clock::now();
    run(std::move(copy));
    samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  return median(samples);
}

double stable_sort_us(const std::vector<Note>& input) {
  return median_us(input, [](std::vector<Note> notes) {
    // The projection sorts by `fire_at` alone, keeping equal instants in input order, as
    // scheduling does.
    std::ranges::stable_sort(notes, {}, &Note::fire_at);
    // Keep the sorted list from being optimised away.
    if (notes.front().fire_at == 42) std::puts("");
  });
}

double schedule_us(const std::vector<Note>& input, quib::NotifierState& state) {
  // `schedule_notes` replaces `pending` and only reads `fired`, so one state serves all 301
  // samples with the same 4010 fired keys.
  return median_us(input, [&state](std::vector<Note> notes) {
    quib::schedule_notes(state, std::move(notes), kNow - 1000);
  });
}

double idle_pass_us(const std::vector<Note>& input) {
  quib::platform::FakePlatform shell;
  quib::AppState app_state("/tmp/quib-bench/settings.json", quib::Settings{});
  quib::App app{shell, app_state};
  app_state.notifier.with([&](quib::NotifierState& state) {
    state = state_with_history(input);
    quib::schedule_notes(state, input, kNow - 1000);
  });
  const Clock::time_point frozen = Clock::now();
  // The wall clock stays at `kNow` − 1000 and the monotonic clock is frozen; the earliest pending
  // note is one second away, so no pass finds one due.
  quib::NotifierLoop loop(app, {[] { return kNow - 1000; }, [frozen] { return frozen; }, {}}, {});
  std::vector<double> samples;
  for (int i = 0; i < kSamples; ++i) {
    const auto start = Clock::now();
    for (int pass = 0; pass < kPassesPerSample; ++pass) loop.pass();
    samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                      kPassesPerSample);
  }
  // The fake platform records shown notifications; any entry means a pass did real work and the
  // idle figure is meaningless.
  if (!shell.notifications.empty()) std::puts("unexpected: a note was due");
  return median(samples);
}

void report(const char* input_name, const std::vector<Note>& input) {
  quib::NotifierState state = state_with_history(input);
  const double sort = stable_sort_us(input);
  const double schedule = schedule_us(input, state);
  const double pass = idle_pass_us(input);
  // The extra 10 are the already-fired notes added by `state_with_history`.
  std::printf("%s input, %d notes, %d fired keys:\n", input_name, kNotes, kFiredKeys + 10);
  std::printf("  stable sort (baseline)   %9.2f us\n", sort);
  std::printf("  schedule_notes           %9.2f us   %5.2fx the sort   (goal: within 3x)\n",
              schedule, schedule / sort);
  // µs × 1000 gives ns, divided over `kNotes`; for example, a 0.5 µs pass prints 1.00 ns.
  std::printf("  pass with nothing due    %9.4f us   %5.3fx the sort   %.2f ns per pending note\n",
              pass, pass / sort, pass * 1000.0 / kNotes);
}

}  // namespace

int main() {
  const std::vector<Note> sorted = panel_notes();
  std::vector<Note> shuffled = sorted;
  // A fixed seed keeps the shuffled order the same on every run; unsorted input makes scheduling
  // run its sort, which the sorted input skips.
  std::ranges::shuffle(shuffled, std::mt19937(2024));
  report("sorted (as the panel sends)", sorted);
  report("shuffled", shuffled);
  return 0;
}
