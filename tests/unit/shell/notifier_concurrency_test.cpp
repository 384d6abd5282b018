// Commands racing the notifier thread. Built and run under ThreadSanitizer
// by scripts/tsan.sh (every test here matches *Concurren*).
#ifdef _WIN32
#include <windows.h>

#include <tlhelp32.h>  // needs windows.h first
#endif

#include <atomic>
#include <condition_variable>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "../notifier/note_builders.h"
#include "../support/test_app.h"
#include "notifier/wall_clock.h"
#include "shell/notifier.h"
#include "shell/notifier_loop.h"
#include "shell/notifier_thread.h"

namespace quib {
namespace {

using testing::make_note;
using testing::TestApp;

// Notes already due by the real wall clock, and well within the lateness window.
std::vector<Note> due_notes(int count) {
  const std::int64_t now = wall_clock_ms();
  std::vector<Note> notes;
  for (int i = 0; i < count; ++i)
    notes.push_back(make_note(now - 1000 + i, "n" + std::to_string(i)));
  return notes;
}

std::map<std::string, int> count_by_title(const std::vector<std::string>& titles) {
  std::map<std::string, int> counts;
  for (const auto& title : titles) ++counts[title];
  return counts;
}

// Runs passes on its own thread, as fast as it can, until destroyed.
class PassingThread {
 public:
  explicit PassingThread(App& app)
      : loop_(app, NotifierClock::system(), NotifierHooks{}), thread_([this] {
          while (!stop_.load()) loop_.pass();
        }) {}
  ~PassingThread() {
    stop_ = true;
    thread_.join();
  }
  void pass_once_more() { loop_.pass(); }  // only once the thread has stopped

 private:
  NotifierLoop loop_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST(NotifierConcurrencyTest, ResendingWhilePassesRunFiresEachNoteOnce) {
  TestApp t;
  const std::vector<Note> notes = due_notes(200);
  {
    PassingThread passes(t.app);
    for (int round = 0; round < 300; ++round) {
      schedule_notes(t.app, notes);
      if (round % 50 == 0) test_notification(t.app, "test", "body");
    }
  }
  NotifierLoop(t.app, NotifierClock::system(), NotifierHooks{}).pass();

  auto counts = count_by_title(t.shown_titles());
  EXPECT_EQ(counts["test"], 6);
  counts.erase("test");
  ASSERT_EQ(counts.size(), notes.size());
  for (const auto& [title, count] : counts) EXPECT_EQ(count, 1) << title;
}

TEST(NotifierConcurrencyTest, ClearingAndSwitchingRacingPassesNeverRepeatsANote) {
  TestApp t;
  const std::vector<Note> notes = due_notes(200);
  {
    PassingThread passes(t.app);
    std::thread switcher([&t] {
      for (int i = 0; i < 2000; ++i) {
        t.state.settings.with([i](Settings& settings) { settings.notify = i % 2 == 0; });
      }
    });
    for (int round = 0; round < 300; ++round) {
      schedule_notes(t.app, notes);
      clear_pending_notes(t.app);
    }
    switcher.join();
  }

  for (const auto& [title, count] : count_by_title(t.shown_titles())) {
    EXPECT_EQ(count, 1) << title;
  }
}

// Lets the thread sleep only as often as the test allows.
class SleepGate {
 public:
  void sleep(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    ++sleeps_;
    changed_.notify_all();
    if (!changed_.wait(lock, stop, [this] { return permits_ > 0; })) return;
    --permits_;
  }
  void wait_for_sleeps(int count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return sleeps_ >= count; });
  }
  // One sleep ends, one pass runs, and the thread is back asleep.
  void allow_one_pass() {
    std::unique_lock lock(mutex_);
    const int target = sleeps_ + 1;
    ++permits_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return sleeps_ >= target; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable_any changed_;
  int sleeps_ = 0;
  int permits_ = 0;
};

#ifdef _WIN32
// Each thread's description, through the same run-time lookup as the
// program's (mingw's headers do not declare these calls).
std::vector<std::string> thread_names() {
  using GetThreadDescriptionFn = HRESULT(WINAPI*)(HANDLE, PWSTR*);
  const auto get_description = reinterpret_cast<GetThreadDescriptionFn>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription")));
  std::vector<std::string> names;
  if (get_description == nullptr) return names;
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Thread32First(snapshot, &entry); more;
       more = ::Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID != ::GetCurrentProcessId()) continue;
    HANDLE thread = ::OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ThreadID);
    PWSTR description = nullptr;
    if (thread != nullptr && SUCCEEDED(get_description(thread, &description))) {
      // The names in these tests are ASCII.
      names.emplace_back(description, description + std::wcslen(description));
      ::LocalFree(description);
    }
    if (thread != nullptr) ::CloseHandle(thread);
  }
  ::CloseHandle(snapshot);
  return names;
}
#else
std::vector<std::string> thread_names() {
  std::vector<std::string> names;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    names.push_back(name);
  }
  return names;
}
#endif

TEST(NotifierConcurrencyTest, ThreadRunsNamedPassesAfterEachSleep) {
  auto gate = std::make_shared<SleepGate>();
  TestApp t;
  auto slept_for = std::make_shared<std::atomic<std::int64_t>>(0);
  NotifierClock clock = NotifierClock::system();
  clock.sleep = [gate, slept_for](std::chrono::milliseconds tick, std::stop_token stop) {
    *slept_for = tick.count();
    gate->sleep(stop);
  };

  auto thread = start_notifier_thread(t.app, clock, NotifierHooks{});
  ASSERT_TRUE(thread);
  gate->wait_for_sleeps(1);
  EXPECT_TRUE(t.shown_titles().empty()) << "no pass before the first sleep";
  EXPECT_EQ(slept_for->load(), 1000);
  EXPECT_EQ(notifier_thread_name(), "quib-companion-");
  EXPECT_EQ(std::ranges::count(thread_names(), "quib-companion-"), 1);

  schedule_notes(t.app, due_notes(1));
  gate->allow_one_pass();
  EXPECT_EQ(t.shown_titles(), std::vector<std::string>{"n0"});

  // Stopping wakes the thread from its sleep and waits for it to end.
  thread->stop();
  EXPECT_EQ(std::ranges::count(thread_names(), "quib-companion-"), 0);
}

}  // namespace
}  // namespace quib
