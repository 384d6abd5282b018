/*
 * Tests start-up over platform::FakePlatform. setup fills a Program and builds windows, tray,
 * shortcuts and the update notice from the stored settings and a last-version file in the cache
 * folder. run_companion wraps setup, reports a failure on stderr with status 1, and must end the
 * notifier thread before it returns. Each test works in its own temporary configuration and cache
 * folders and passes idle_notifier, so no notifier pass runs.
 */
#include "shell/startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>

#include "platform/fake/fake_platform.h"
#include "settings/file_ops.h"
#include "shell/update_notice.h"

namespace quib {
namespace {

namespace fs = std::filesystem;

// The notifier thread of these tests never gets to a pass: it sleeps until
// it is stopped.
StartOptions idle_notifier() {
  StartOptions options;
  // The wait's predicate is never true, so the sleep returns only once the stop token is
  // requested.
  options.clock.sleep = [](std::chrono::milliseconds, std::stop_token stop) {
    std::mutex mutex;
    std::condition_variable_any never;
    std::unique_lock lock(mutex);
    never.wait(lock, stop, [] { return false; });
  };
  return options;
}

struct Startup : ::testing::Test {
  platform::FakePlatform shell;
  Program program;
  fs::path folder;
  fs::path cache;

  void SetUp() override {
    // The random seed and the test's name keep each test's folder apart, and remove_all first
    // clears anything an earlier run left.
    folder = fs::temp_directory_path() /
             ("quib-startup-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
              "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    shell.config_directory = folder;
    // The cache sits beside the configuration folder, not inside it, so the first-run test can
    // check that folder stays empty. It is not created here; write_last_version or the program
    // creates it.
    cache = folder.string() + "-cache";
    fs::remove_all(cache);
    shell.cache_directory = cache;
  }
  void TearDown() override {
    fs::remove_all(folder);
    fs::remove_all(cache);
  }

  void write_last_version(const std::string& text) {
    fs::create_directories(cache);
    std::ofstream(cache / "last-version") << text;
  }
  // Reads the first line only, so a stored trailing newline does not show, and a missing file
  // gives an empty string.
  std::string last_version() const {
    std::ifstream in(cache / "last-version");
    std::string line;
    std::getline(in, line);
    return line;
  }

  void write_settings(const std::string& text) { std::ofstream(folder / "settings.json") << text; }
};

// With no settings file only the panel shows and no companion window exists. Nothing is written to
// the configuration folder, though settings_path already points into it.
TEST_F(Startup, FirstRunShowsOnlyTheSettingsWindowAndWritesNothing) {
  ASSERT_TRUE(setup(shell, program, idle_notifier()));
  ASSERT_NE(shell.window("panel"), nullptr);
  EXPECT_TRUE(shell.window("panel")->visible);
  EXPECT_EQ(shell.window("companion"), nullptr);
  EXPECT_TRUE(fs::is_empty(folder));
  EXPECT_EQ(program.state->settings_path, folder / "settings.json");
}

TEST_F(Startup, StoredLocaleOpensTheCompanionAndHidesSettings) {
  // A stored locale opens the companion at that locale's companion path with the desktop query,
  // and the panel is hidden.
  write_settings(R"({"locale": "ja", "clickThrough": true})");
  ASSERT_TRUE(setup(shell, program, idle_notifier()));
  EXPECT_FALSE(shell.window("panel")->visible);
  ASSERT_NE(shell.window("companion"), nullptr);
  EXPECT_TRUE(shell.window("companion")->visible);
  EXPECT_NE(shell.window("companion")->url.find("/ja/companion/?app=desktop"), std::string::npos);
  // Click-through is never restored at start.
  EXPECT_FALSE(program.state->click_through.get());
  EXPECT_FALSE(shell.window("companion")->ignore_cursor);
}

// The version that ran last, and what the first start of this one shows.
TEST_F(Startup, TheFirstStartAfterAnUpdateSaysOnceWhichVersionRuns) {
  // The running version here is 0.1.0, so only 0.0.9 counts as older. A missing, equal, greater or
  // unreadable last version shows nothing, and the notice's text follows the stored locale.
  struct Case {
    const char* name;
    std::optional<std::string> last;  // in the cache folder before the start
    const char* locale;
    std::vector<platform::FakePlatform::Notification> shown;
  };
  using N = platform::FakePlatform::Notification;
  const Case cases[] = {
      {"FirstStart", std::nullopt, "en", {}},
      {"SameVersion", "0.1.0\n", "en", {}},
      {"Downgrade", "0.2.0\n", "en", {}},
      {"UnreadableVersion", "???", "en", {}},
      {"UpdatedEnglish",
       "0.0.9\n",
       "en",
       {N{"Update installed", "You're now running version 0.1.0."}}},
      {"UpdatedKorean",
       "0.0.9",
       "ko",
       {N{"업데이트가 완료되었습니다", "지금 0.1.0 버전이 실행 중입니다."}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a cleared cache and a fresh platform and Program; the configuration
    // folder is shared, but the settings file is rewritten.
    fs::remove_all(cache);
    if (c.last) write_last_version(*c.last);
    write_settings(std::string(R"({"locale": ")") + c.locale + "\"}");
    platform::FakePlatform fresh;
    fresh.config_directory = folder;
    fresh.cache_directory = cache;
    Program started;
    ASSERT_TRUE(setup(fresh, started, idle_notifier()));
    EXPECT_EQ(fresh.notifications, c.shown);
    // Every start leaves 0.1.0 as the last version, whatever was stored or shown.
    EXPECT_EQ(last_version(), "0.1.0");

    // The next start of the same version says nothing.
    platform::FakePlatform again;
    again.config_directory = folder;
    again.cache_directory = cache;
    Program restarted;
    ASSERT_TRUE(setup(again, restarted, idle_notifier()));
    EXPECT_TRUE(again.notifications.empty());
  }
}

TEST_F(Startup, NoNoticeWhenTheVersionCannotBeRemembered) {
  // Told without being remembered, the notice would come at every start.
  struct FullDisk : FileOps {
    // Only the synced write is overridden and fails with a no-space error, so reading last-version
    // still works.
    Status write_file_synced(const fs::path& path, std::string_view) override {
      return std::unexpected(file_failure("write", path, "No space left on device"));
    }
  } full_disk;
  ScopedFileOps replaced(full_disk);
  write_last_version("0.0.9\n");
  write_settings(R"({"locale": "en"})");
  ASSERT_TRUE(setup(shell, program, idle_notifier()));
  EXPECT_TRUE(shell.notifications.empty());
  // The write failed, so the old version stays in the cache and the notice is skipped with it.
  EXPECT_EQ(last_version(), "0.0.9");
}

TEST_F(Startup, BuildsTheTrayAndRegistersShortcuts) {
  // The taken toggle is recorded in shortcut_failures with its id and reason, and registration
  // goes on for the rest, so only clickThrough ends up held. The tray labels are English, the
  // locale used when none is set.
  shell.fail_shortcut.insert("toggle");
  ASSERT_TRUE(setup(shell, program, idle_notifier()));
  EXPECT_TRUE(program.state->tray_handles.get());
  EXPECT_EQ(shell.tray_labels["show"], "Show / hide window");
  EXPECT_EQ(program.state->shortcut_failures.get(),
            std::vector<std::string>{"toggle: already taken by another program"});
  ASSERT_EQ(shell.shortcuts.size(), 1u);
  EXPECT_EQ(shell.shortcuts[0].id, "clickThrough");
}

TEST_F(Startup, ShortcutsTheDesktopAnswersLaterReachTheSettingsPanel) {
  // As through a desktop portal: the answer comes after setup, and the
  // user picked other keys for "toggle".
  shell.answer_shortcuts_later = true;
  shell.fail_shortcut.insert("clickThrough");
  shell.shortcut_triggers["toggle"] = "Meta+F9";
  ASSERT_TRUE(setup(shell, program, idle_notifier()));
  EXPECT_TRUE(program.state->shortcut_failures.get().empty());
  const auto events_before = shell.events.size();
  ASSERT_TRUE(shell.pending_shortcuts);
  // Running the pending callback delivers the desktop's answer. The failure is recorded, and one
  // settings event carries the keys the desktop reported: Meta+F9 for toggle rather than the
  // default.
  shell.pending_shortcuts();
  EXPECT_EQ(program.state->shortcut_failures.get(),
            std::vector<std::string>{"clickThrough: already taken by another program"});
  ASSERT_EQ(shell.events.size(), events_before + 1);
  EXPECT_EQ(shell.events.back().name, "companion://settings");
  EXPECT_EQ(shell.events.back().payload["shortcuts"],
            Json::parse(R"([{"id": "toggle", "keys": "Meta+F9", "ok": true},
                            {"id": "clickThrough", "keys": "Ctrl+Shift+L", "ok": false}])"));
}

TEST_F(Startup, ShortcutsAnsweredAtOnceSendNoEvent) {
  ASSERT_TRUE(setup(shell, program, idle_notifier()));
  // An answer given during setup triggers no settings broadcast; only a later answer does.
  EXPECT_TRUE(std::none_of(shell.events.begin(), shell.events.end(),
                           [](const auto& e) { return e.name == "companion://settings"; }));
}

// A missing tray is not fatal: setup succeeds, prints one line to stderr and leaves tray_handles
// empty.
TEST_F(Startup, WithoutTrayItSaysSoAndGoesOn) {
  shell.fail_tray = true;
  ::testing::internal::CaptureStderr();
  auto done = setup(shell, program, idle_notifier());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "tray unavailable: no tray host\n");
  ASSERT_TRUE(done);
  EXPECT_FALSE(program.state->tray_handles.get());
}

struct FailureCase {
  const char* name;
  // arrange prepares the fresh platform and may write into the folder; NoCompanionWindow writes a
  // locale so that setup tries to open the companion at all.
  void (*arrange)(platform::FakePlatform&, const fs::path&);
  const char* message;
};

const FailureCase kFailures[] = {
    {"NoConfigurationFolder",
     [](platform::FakePlatform& s, const fs::path&) { s.fail_config_dir = true; },
     "error while building Quib Companion: no configuration folder\n"},
    {"NoSettingsWindow",
     [](platform::FakePlatform& s, const fs::path&) { s.fail_create_window.insert("panel"); },
     "error while building Quib Companion: cannot create window panel\n"},
    {"NoCompanionWindow",
     [](platform::FakePlatform& s, const fs::path& folder) {
       s.fail_create_window.insert("companion");
       std::ofstream(folder / "settings.json") << R"({"locale": "en"})";
     },
     "error while building Quib Companion: cannot create window companion\n"},
};

TEST_F(Startup, FailedSetupStopsWithTheCause) {
  for (const auto& c : kFailures) {
    SCOPED_TRACE(c.name);
    platform::FakePlatform fresh;
    fresh.config_directory = folder;
    // The settings file is removed before each row, so only a row that writes one reaches the
    // companion window.
    fs::remove(folder / "settings.json");
    c.arrange(fresh, folder);
    ::testing::internal::CaptureStderr();
    int status = run_companion(fresh, idle_notifier());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.message);
    EXPECT_EQ(status, 1);
    // A failed setup leaves no window behind, not even a panel created before the companion
    // failed.
    EXPECT_TRUE(fresh.windows.empty());
  }
}

TEST_F(Startup, SecondStartShowsTheCompanion) {
  write_settings(R"({"locale": "ko"})");
  ASSERT_EQ(run_companion(shell, idle_notifier()), 0);
  shell.window("companion")->visible = false;
  // The second-instance handler that run_companion installs shows the hidden companion again.
  shell.second_instance_handler();
  EXPECT_TRUE(shell.window("companion")->visible);
}

// The shell is torn down once `run_companion` returns; the notifier thread
// must be gone by then, or its next pass calls into a destroyed shell.
TEST_F(Startup, TheNotifierThreadHasEndedWhenTheProgramReturns) {
  StartOptions options = idle_notifier();
  auto held_by_the_thread = std::make_shared<int>(0);
  // The clock function captures the shared_ptr. Any copy of the options still held when
  // run_companion returns keeps a second reference, so a count of 1 shows the thread's copy is
  // gone.
  options.clock.wall_ms = [held_by_the_thread] { return std::int64_t{0}; };
  int status = run_companion(shell, std::move(options));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(held_by_the_thread.use_count(), 1) << "the notifier thread still runs";
}

TEST_F(Startup, QuitFromTheTraySavesWindowStateAndExitsWithZero) {
  ASSERT_TRUE(setup(shell, program, idle_notifier()));
  // Choosing quit in the tray saves the window state exactly once and asks the platform to quit
  // with code 0.
  shell.tray->on_menu("quit");
  EXPECT_EQ(shell.window_state_saves, 1);
  EXPECT_EQ(shell.quit_code, 0);
}

}  // namespace
}  // namespace quib

namespace quib {
namespace {

// True only when both versions parse and the running one is strictly greater. A prerelease counts
// as older than its release, and a missing, empty or unreadable last version announces nothing.
TEST(UpdateNotice, OnlyAGreaterVersionThanTheOneThatRanLastIsAnnounced) {
  const std::tuple<std::optional<std::string_view>, std::string_view, bool> cases[] = {
      {"0.1.0", "0.1.1", true},
      {"0.9.9", "1.0.0", true},
      {"1.0.0-rc.1", "1.0.0", true},
      {"0.1.0", "0.1.0", false},
      {"0.2.0", "0.1.0", false},       // a downgrade
      {std::nullopt, "0.1.0", false},  // first start, or an emptied cache
      {"", "0.1.0", false},
      {"garbage", "0.1.0", false},
      {"0.1.0", "not a version", false},
  };
  for (const auto& [previous, running, announced] : cases) {
    SCOPED_TRACE(std::string(previous.value_or("(none)")) + " -> " + std::string(running));
    EXPECT_EQ(is_update_since(previous, running), announced);
  }
}

}  // namespace
}  // namespace quib
