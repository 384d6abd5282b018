/*
 * Exercises apply_settings against a fake platform that records window calls, tray labels and
 * checks, scripts and events. The fixture brings the program to a running state, then clears those
 * records, so each test counts only what apply_settings itself does. Replacement FileOps stand in
 * for the disk. One stores a newer record during the write, to show apply_settings keeps that
 * record. The other refuses every rename, to show that a failed save is reported while the change
 * still applies. A hook run before main-thread work lets one test open the companion window in the
 * middle of a change.
 */
#include "shell/apply_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "../support/test_app.h"
#include "settings/file_ops.h"
#include "shell/tray.h"
#include "shell/windows.h"

namespace quib {
namespace {

using testing::TestApp;

// Default record with only the locale set.
Settings with_locale(const char* locale) {
  Settings s;
  s.locale = locale;
  return s;
}

struct ApplySettings : ::testing::Test {
  TestApp t;
  // Declared after t, so it binds to t's platform once t is built.
  platform::FakePlatform& shell = t.shell;

  // A running program: both windows, the tray, a stored locale.
  void running(Settings stored) {
    // The record is stored before any window opens.
    t.state.settings.set(stored);
    ASSERT_TRUE(open_settings_window(t.app, false));
    // The companion window opens only when a locale is stored, so running(Settings{}) leaves it
    // absent.
    if (stored.locale) {
      ASSERT_TRUE(open_companion_window(t.app, *stored.locale));
    }
    ASSERT_TRUE(build_tray(t.app));
    // Clearing the records here keeps the set-up calls out of every count and check below.
    shell.calls.clear();
    shell.events.clear();
    shell.tray_labels.clear();
  }

  // Number of recorded calls equal to call.
  std::size_t count(const std::string& call) const { return std::ranges::count(shell.calls, call); }
};

TEST_F(ApplySettings, SameLocaleNeitherNavigatesNorRelabels) {
  running(with_locale("ja"));
  ASSERT_TRUE(apply_settings(t.app, with_locale("ja")));
  EXPECT_EQ(count("navigate companion"), 0u);
  EXPECT_TRUE(shell.tray_labels.empty());
}

TEST_F(ApplySettings, NewLocaleNavigatesAndRelabelsWithoutShowing) {
  running(with_locale("ja"));
  // Hidden first, so the visibility check below shows that navigating does not show the window
  // again.
  ASSERT_TRUE(shell.hide("companion"));
  ASSERT_TRUE(apply_settings(t.app, with_locale("ko")));
  EXPECT_EQ(count("navigate companion"), 1u);
  EXPECT_NE(shell.window("companion")->url.find("/ko/companion/"), std::string::npos);
  EXPECT_FALSE(shell.window("companion")->visible);
  // The quit label takes the ko text.
  EXPECT_EQ(shell.tray_labels["quit"], "종료");
}

TEST_F(ApplySettings, FirstLocaleOpensTheWindow) {
  running(Settings{});
  auto view = apply_settings(t.app, with_locale("en"));
  ASSERT_TRUE(view);
  // No companion window existed before, so applying a first locale creates it, and it is shown.
  ASSERT_NE(shell.window("companion"), nullptr);
  EXPECT_TRUE(shell.window("companion")->visible);
  // The returned view carries the applied record under settings.
  EXPECT_EQ((*view)["settings"]["locale"], "en");
}

TEST_F(ApplySettings, FirstLocaleFailureIsTheErrorAndTheRecordStaysSaved) {
  running(Settings{});
  shell.fail_create_window.insert("companion");
  auto view = apply_settings(t.app, with_locale("en"));
  ASSERT_FALSE(view);
  // The window error is what apply_settings returns, yet the new locale is already the stored
  // record.
  EXPECT_EQ(view.error(), "cannot create window companion");
  EXPECT_EQ(t.state.settings.get().locale, "en");
}

// Another settings change stores its record while this one saves, as two
// set_settings from the page can.
class NewerRecordWhileSaving : public FileOps {
 public:
  NewerRecordWhileSaving(AppState& state, Settings newer)
      : state_(state), newer_(std::move(newer)) {}
  // Stores the newer record instead of writing, so from apply_settings's side a newer record
  // arrives between its own store and the end of its save.
  Status write_file_synced(const std::filesystem::path&, std::string_view) override {
    state_.settings.set(newer_);
    return {};
  }
  Status rename_file(const std::filesystem::path&, const std::filesystem::path&) override {
    return {};
  }
  // No disk work at all: each step succeeds at once.
  Status sync_folder(const std::filesystem::path&) override { return {}; }

 private:
  AppState& state_;
  Settings newer_;
};

// Applying a change puts the windows in line; it never writes its own values
// over a record stored after it.
TEST_F(ApplySettings, ANewerRecordStoredMeanwhileIsKeptWhole) {
  running(with_locale("ja"));
  Settings mine = with_locale("ja");
  mine.always_on_top = false;
  Settings newer = with_locale("ja");
  newer.always_on_top = true;
  newer.opacity = 0.6;
  NewerRecordWhileSaving meanwhile(t.state, newer);
  ScopedFileOps in_use(meanwhile);

  ASSERT_TRUE(apply_settings(t.app, mine));

  // The stored record is newer as a whole, with always_on_top true, not the false that mine set.
  EXPECT_EQ(t.state.settings.get(), newer);
}

TEST_F(ApplySettings, ANewerRecordKeepsItsClickThroughToo) {
  running(with_locale("ja"));
  Settings mine = with_locale("ja");
  mine.click_through = true;
  Settings newer = with_locale("ja");
  newer.opacity = 0.6;
  NewerRecordWhileSaving meanwhile(t.state, newer);
  ScopedFileOps in_use(meanwhile);

  ASSERT_TRUE(apply_settings(t.app, mine));

  // The record keeps newer's click_through false, while the live click_through state follows mine.
  EXPECT_EQ(t.state.settings.get(), newer);
  EXPECT_TRUE(t.state.click_through.get()) << "this change still takes effect on the window";
}

// What a folder in the place of the settings file does: every rename onto
// it fails. Nothing reaches the disk.
class RenameRefused : public FileOps {
 public:
  // Reports success for the write but writes nothing.
  Status write_file_synced(const std::filesystem::path&, std::string_view) override { return {}; }
  Status rename_file(const std::filesystem::path& from, const std::filesystem::path&) override {
    // Names the source path, so the expected error shows the rename was made from
    // settings.json.tmp.
    return std::unexpected("rename " + from.string() + ": Is a directory");
  }
};

// The page is told the change was not kept, yet the change takes effect
// like any other: the record, the windows and the tray follow it.
TEST_F(ApplySettings, FailedSaveIsTheErrorAndTheChangeStillApplies) {
  running(with_locale("ja"));
  RenameRefused refused;
  ScopedFileOps in_use(refused);
  Settings next = with_locale("ko");
  next.opacity = 0.5;
  next.always_on_top = false;

  ::testing::internal::CaptureStderr();
  // stderr is captured only to keep the failure line out of the test output.
  auto view = apply_settings(t.app, next);
  ::testing::internal::GetCapturedStderr();

  ASSERT_FALSE(view);
  // Same text as the stderr line. The rename source is the temporary file beside settings_path.
  EXPECT_EQ(view.error(), "settings not saved: rename " + t.state.settings_path.string() +
                              ".tmp: Is a directory");
  // The record, the navigation, the on-top state and the tray label all follow next despite the
  // failed save.
  EXPECT_EQ(t.state.settings.get(), next);
  EXPECT_EQ(count("navigate companion"), 1u);
  EXPECT_FALSE(shell.window("companion")->always_on_top);
  EXPECT_EQ(shell.tray_labels["quit"], "종료");
}

// Two first-locale changes at once: the second one looked before the first
// built the window. It finds that window and goes on with its own locale.
TEST_F(ApplySettings, SecondFirstLocaleFindsTheWindowTheFirstBuilt) {
  running(Settings{});
  bool first_done = false;
  // Runs before each piece of main-thread work. Only the first run opens the companion at ja,
  // standing in for a change that got there first.
  shell.before_main_work = [&] {
    if (first_done) return;
    first_done = true;
    ASSERT_TRUE(open_companion_window(t.app, "ja"));
  };
  Settings next = with_locale("ko");
  next.opacity = 0.5;
  auto view = apply_settings(t.app, next);
  ASSERT_TRUE(view) << view.error();
  // The second change found the window the first one built and navigated it to ko.
  EXPECT_NE(shell.window("companion")->url.find("/ko/companion/"), std::string::npos);
  // The remaining steps ran too.
  EXPECT_EQ(shell.window("companion")->scripts.size(), 1u);
  EXPECT_EQ(shell.tray_labels["quit"], "종료");
}

TEST_F(ApplySettings, OnTopAndOpacityOnlyOnARealChange) {
  running(with_locale("en"));
  Settings same = with_locale("en");
  // 1 - epsilon/2 is the largest double below 1.0. The test requires it to count as no change from
  // 1.0, so no script and no on-top call are made.
  same.opacity = 1.0 - std::numeric_limits<double>::epsilon() / 2;
  ASSERT_TRUE(apply_settings(t.app, same));
  EXPECT_EQ(count("eval companion"), 0u);
  EXPECT_EQ(count("on-top companion") + count("not-on-top companion"), 0u);
  // The check mark is set whether or not the value changed.
  EXPECT_TRUE(shell.tray_checks["top"]);

  Settings changed = with_locale("en");
  changed.always_on_top = false;
  changed.opacity = 0.2;  // stored as the minimum
  auto view = apply_settings(t.app, changed);
  ASSERT_TRUE(view);
  EXPECT_EQ(count("not-on-top companion"), 1u);
  ASSERT_EQ(shell.window("companion")->scripts.size(), 1u);
  // Both the script and the returned view carry 0.4, not the 0.2 that was passed.
  EXPECT_EQ(shell.window("companion")->scripts[0], opacity_script(0.4));
  EXPECT_FALSE(shell.tray_checks["top"]);
  EXPECT_EQ((*view)["settings"]["opacity"], 0.4);
}

TEST_F(ApplySettings, NotifyOffEmptiesTheQueueEveryTime) {
  running(with_locale("en"));
  Settings off = with_locale("en");
  off.notify = false;
  // In the second round the stored record already has notify off, so emptying the queue cannot
  // depend on notify changing.
  for (int round = 0; round < 2; ++round) {
    t.state.notifier.with([](NotifierState& s) { s.pending.push_back(Note{1, "t", "b", "k"}); });
    ASSERT_TRUE(apply_settings(t.app, off));
    EXPECT_TRUE(t.state.notifier.get().pending.empty()) << "round " << round;
  }
}

TEST_F(ApplySettings, ClickThroughOnlyWhenItDiffers) {
  running(with_locale("en"));
  // Applying the same record again broadcasts nothing.
  ASSERT_TRUE(apply_settings(t.app, with_locale("en")));
  EXPECT_TRUE(shell.events.empty()) << "set_settings broadcast by itself";

  Settings on = with_locale("en");
  on.click_through = true;
  // A change of click_through sets the state, makes the window ignore the cursor and sends one
  // settings event.
  ASSERT_TRUE(apply_settings(t.app, on));
  EXPECT_TRUE(t.state.click_through.get());
  EXPECT_TRUE(shell.window("companion")->ignore_cursor);
  ASSERT_EQ(shell.events.size(), 1u);
  EXPECT_EQ(shell.events[0].name, "companion://settings");
}

TEST_F(ApplySettings, NullLocaleLeavesTheWindowAndRelabels) {
  running(with_locale("ja"));
  // With no locale in the record, the test expects the tray to take the ko labels from
  // locale_hint, while the companion window is not navigated.
  t.state.locale_hint.set("ko");
  ASSERT_TRUE(apply_settings(t.app, Settings{}));
  EXPECT_EQ(count("navigate companion"), 0u);
  EXPECT_EQ(shell.tray_labels["quit"], "종료");
}

}  // namespace
}  // namespace quib
