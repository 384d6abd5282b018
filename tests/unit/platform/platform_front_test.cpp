// The thread rules of the platform's front, seen through the fake, which
// sits behind the same front as the real backend.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/fake/fake_platform.h"

namespace quib::platform {
namespace {

// Runs `call` on a thread of its own and waits for it.
template <class F>
auto on_other_thread(F call) -> decltype(call()) {
  // Filled by the thread; join() makes sure it is set before it is moved out.
  std::optional<decltype(call())> result;
  std::thread([&] { result.emplace(call()); }).join();
  return std::move(*result);
}

// Runs `call` as a task of the fake's task pool and waits for it.
template <class F>
auto as_task(FakePlatform& shell, F call) -> decltype(call()) {
  std::optional<decltype(call())> result;
  // spawn_task only queues the work. The code relies on drain having finished it, so result is set
  // when read.
  shell.spawn_task([&] { result.emplace(call()); });
  shell.drain();
  return std::move(*result);
}

// The outcome of a query without its value.
Status status_of(const Result<bool>& result) {
  // The bool is dropped; only an error, if any, is carried over.
  if (!result) return std::unexpected(result.error());
  return {};
}

// One tray item, "quit", which the TrayLabel row below relabels.
TrayOptions tray_with_quit() {
  TrayOptions options;
  options.id = "main";
  TrayItem quit;
  quit.id = "quit";
  options.items.push_back(quit);
  return options;
}

WindowOptions window_named(const std::string& label) {
  WindowOptions options;
  options.label = label;
  return options;
}

struct MainThreadCall {
  const char* name;
  std::function<Status(FakePlatform&)> call;
};

// Each call here must be refused off the main thread with "main thread only", and must leave no
// record. IsVisible and IsMinimized query the "panel" window made in SetUp.
const MainThreadCall kMainThreadCalls[] = {
    {"CreateWindow", [](FakePlatform& s) { return s.create_window(window_named("other")); }},
    {"IsVisible", [](FakePlatform& s) { return status_of(s.is_visible("panel")); }},
    {"IsMinimized", [](FakePlatform& s) { return status_of(s.is_minimized("panel")); }},
    {"CreateTray", [](FakePlatform& s) { return s.create_tray(tray_with_quit()); }},
    {"RegisterShortcuts",
     [](FakePlatform& s) {
       return s.register_shortcuts({Shortcut{"toggle", 'M', true, true, ""}},
                                   [](std::vector<ShortcutOutcome>) {});
     }},
    {"SaveWindowState", [](FakePlatform& s) { return s.save_window_state(); }},
};

class MainThreadOnly : public testing::TestWithParam<MainThreadCall> {
 protected:
  // Every test starts with a "panel" window, so the window queries have something to find.
  void SetUp() override { ASSERT_TRUE(shell.create_window(window_named("panel"))); }

  // Nothing reached the fake's own records.
  void expect_untouched() {
    // Each check matches one table row: the "other" window, the tray, the shortcuts and the state
    // saves.
    EXPECT_FALSE(shell.window_exists("other"));
    EXPECT_FALSE(shell.tray);
    EXPECT_TRUE(shell.shortcuts.empty());
    EXPECT_EQ(shell.window_state_saves, 0);
  }

  FakePlatform shell;
};

TEST_P(MainThreadOnly, RefusedOnAnotherThread) {
  auto status = on_other_thread([&] { return GetParam().call(shell); });
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error(), "main thread only");
  expect_untouched();
}

TEST_P(MainThreadOnly, RefusedInATask) {
  // A pool task counts as off the main thread too, so the call is refused there as well.
  auto status = as_task(shell, [&] { return GetParam().call(shell); });
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error(), "main thread only");
  expect_untouched();
}

TEST_P(MainThreadOnly, RunsOnTheMainThread) { EXPECT_TRUE(GetParam().call(shell)); }

TEST_P(MainThreadOnly, RunsInWorkATaskHandsToTheMainThread) {
  auto status = as_task(shell, [&] {
    // Starts as an error so the test fails if the handed-over call never ran before the task
    // returned.
    Status done = std::unexpected(Error("not run"));
    shell.run_on_main([&] { done = GetParam().call(shell); });
    return done;
  });
  EXPECT_TRUE(status) << status.error();
}

INSTANTIATE_TEST_SUITE_P(Calls, MainThreadOnly, testing::ValuesIn(kMainThreadCalls),
                         [](const auto& info) { return std::string(info.param.name); });

// Calls that may be made from any thread. Off the main thread they succeed at once and queue their
// effect for the main thread.
struct HandedOffCall {
  const char* name;
  std::function<Status(FakePlatform&)> call;
  std::function<bool(FakePlatform&)> done;  // the call's effect is there
};

// Emit expects exactly one recorded event. TrayLabel needs the tray made in SetUp. Quit returns
// nothing, so its row supplies Status{} itself.
const HandedOffCall kHandedOffCalls[] = {
    {"Show", [](FakePlatform& s) { return s.show("panel"); },
     [](FakePlatform& s) { return s.window("panel")->visible; }},
    {"Navigate", [](FakePlatform& s) { return s.navigate("panel", "about:blank"); },
     [](FakePlatform& s) { return s.window("panel")->url == "about:blank"; }},
    {"EvalScript", [](FakePlatform& s) { return s.eval_script("panel", "1"); },
     [](FakePlatform& s) { return s.window("panel")->scripts.size() == 1; }},
    {"SetAlwaysOnTop", [](FakePlatform& s) { return s.set_always_on_top("panel", true); },
     [](FakePlatform& s) { return s.window("panel")->always_on_top; }},
    {"Emit", [](FakePlatform& s) { return s.emit("companion://recompute", nullptr); },
     [](FakePlatform& s) { return s.events.size() == 1; }},
    {"TrayLabel", [](FakePlatform& s) { return s.set_tray_item_label("quit", "Beenden"); },
     [](FakePlatform& s) { return s.tray_labels["quit"] == "Beenden"; }},
    {"Quit",
     [](FakePlatform& s) {
       s.quit(3);
       return Status{};
     },
     [](FakePlatform& s) { return s.quit_code == 3; }},
};

class HandedOff : public testing::TestWithParam<HandedOffCall> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(shell.create_window(window_named("panel")));
    ASSERT_TRUE(shell.create_tray(tray_with_quit()));
    // Runs before each piece of handed-over work and records its thread, so ran_on tells queued
    // work from work done at once.
    shell.before_main_work = [this] { ran_on.push_back(std::this_thread::get_id()); };
  }

  FakePlatform shell;
  std::vector<std::thread::id> ran_on;  // threads that ran handed-over work
};

TEST_P(HandedOff, FromAnotherThreadRunsOnTheMainThreadWhenItDrains) {
  EXPECT_TRUE(on_other_thread([&] { return GetParam().call(shell); }));
  // The effect must not appear until the main thread drains its queue.
  EXPECT_FALSE(GetParam().done(shell)) << "ran on the calling thread";

  shell.drain();
  EXPECT_TRUE(GetParam().done(shell));
  // Exactly one piece of work ran, and on this test's thread.
  EXPECT_EQ(ran_on, std::vector{std::this_thread::get_id()});
}

TEST_P(HandedOff, FromATaskRunsOnTheMainThread) {
  // as_task's drain also runs the queued effect, so it is already there and ran exactly once.
  EXPECT_TRUE(as_task(shell, [&] { return GetParam().call(shell); }));
  EXPECT_TRUE(GetParam().done(shell));
  EXPECT_EQ(ran_on.size(), 1u);
}

TEST_P(HandedOff, OnTheMainThreadRunsAtOnce) {
  EXPECT_TRUE(GetParam().call(shell));
  EXPECT_TRUE(GetParam().done(shell));
  // Called on the main thread, nothing is queued, so before_main_work never fires.
  EXPECT_TRUE(ran_on.empty()) << "was queued";
}

INSTANTIATE_TEST_SUITE_P(Calls, HandedOff, testing::ValuesIn(kHandedOffCalls),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HandOff, AWindowCallElsewhereFailsAtOnceWithoutTheWindow) {
  FakePlatform shell;
  // The window is looked up before anything is queued, so a missing one fails at once on the
  // calling thread.
  auto status = on_other_thread([&] { return shell.show("companion"); });
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error(), "no window companion");
}

TEST(HandOff, OnTheMainThreadTheBackendsAnswerComesBack) {
  FakePlatform shell;
  // On the main thread the call runs directly, so the backend's own error (no tray was made) comes
  // back.
  auto status = shell.set_tray_item_label("quit", "Quit");
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error(), "no tray");
}

TEST(HandOff, RunOnMainFromAnotherThreadWaitsForTheMainThread) {
  FakePlatform shell;
  std::optional<std::thread::id> ran_on;
  // From a plain thread run_on_main only queues the work. The thread joins with nothing run, and
  // drain then runs it on this thread.
  std::thread([&] { shell.run_on_main([&] { ran_on = std::this_thread::get_id(); }); }).join();
  EXPECT_FALSE(ran_on);
  shell.drain();
  EXPECT_EQ(ran_on, std::this_thread::get_id());
}

TEST(Dispatch, ADeclinedCallIsAnsweredWithTheUnknownCommand) {
  FakePlatform shell;
  shell.set_command_handler([](Invocation) { return Dispatch::Declined; });
  // invoke's answer has two layers: the outer one says an answer came, the inner one holds the
  // command's reply or its error.
  auto answer = shell.invoke("panel", "frobnicate", Json::object());
  ASSERT_TRUE(answer && !*answer);
  EXPECT_EQ(answer->error(), "unknown command: frobnicate");
}

TEST(Dispatch, WithoutAHandlerEveryCallIsUnknown) {
  FakePlatform shell;
  auto answer = shell.invoke("panel", "get_settings", Json::object());
  ASSERT_TRUE(answer && !*answer);
  EXPECT_EQ(answer->error(), "unknown command: get_settings");
}

TEST(Dispatch, AHandledCallGetsItsOwnReply) {
  FakePlatform shell;
  // The handler replies through call.reply and returns Handled; the reply echoes the caller's
  // window label.
  shell.set_command_handler([](Invocation call) {
    call.reply(Json{{"from", call.window_label}});
    return Dispatch::Handled;
  });
  auto answer = shell.invoke("panel", "get_settings", Json::object());
  ASSERT_TRUE(answer && *answer);
  EXPECT_EQ(**answer, (Json{{"from", "panel"}}));
}

}  // namespace
}  // namespace quib::platform
