// Writing the settings file: its exact layout, reading it back, and what a
// failed save leaves behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../support/test_app.h"
#include "base/result.h"
#include "settings/file_ops.h"
#include "settings/settings_file.h"
#include "settings/settings_json.h"
#include "settings_test_support.h"
#include "shell/persist_settings.h"

namespace quib {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing_support::read_bytes;
using testing_support::settings_with;
using testing_support::TempFolder;
using testing_support::write_bytes;

// The record that tests/unit/settings/data/full_settings.json holds.
Settings full_record() {
  // Covers each JSON kind in alert_prefs: arrays, nested objects, non-ASCII text with escaped
  // quotes, empty containers and null. It also sets click_through true, which loading resets, as
  // the test below shows.
  return settings_with([](Settings& s) {
    s.locale = "ja";
    s.always_on_top = false;
    s.opacity = 0.55;
    s.click_through = true;
    s.notify = false;
    s.alert_prefs = Json::parse(
        R"({"l":[15,5],"q":{"on":true,"s":22.5,"e":7},"n":"朝の通知 \"early\"","x":{},"y":[],"z":null})");
  });
}

std::string golden_text() {
  // QUIB_TEST_DATA names the data folder. A missing file gives a nonfatal failure and an empty
  // text, so the comparisons that use it fail instead of stopping the test.
  const auto text = read_bytes(std::filesystem::path(QUIB_TEST_DATA) / "full_settings.json");
  EXPECT_TRUE(text.has_value()) << "golden file missing";
  return text.value_or("");
}

TEST(SettingsFileText, DefaultsLayout) {
  // Expects a fixed key order, a two-space indent, null for an absent locale and alertPrefs,
  // opacity 1 written as 1.0, and no newline after the closing brace.
  EXPECT_EQ(settings_file_text(Settings{}),
            "{\n"
            "  \"locale\": null,\n"
            "  \"alwaysOnTop\": true,\n"
            "  \"opacity\": 1.0,\n"
            "  \"clickThrough\": false,\n"
            "  \"notify\": true,\n"
            "  \"alertPrefs\": null\n"
            "}");
}

TEST(SaveSettings, WritesGoldenLayoutAndReadsBack) {
  TempFolder folder;
  // Neither new nor nested exists yet, so the save has to create both folders.
  const auto path = folder.path() / "new" / "nested" / "settings.json";

  ASSERT_TRUE(save_settings(path, full_record()));

  EXPECT_EQ(read_bytes(path), golden_text());
  EXPECT_FALSE(std::filesystem::exists(path.parent_path() / "settings.json.tmp"));
  // parse_settings_text keeps click_through as written, while load_settings resets it.
  EXPECT_EQ(parse_settings_text(golden_text()), full_record());
  Settings expected = full_record();
  expected.click_through = false;  // never restored at start
  EXPECT_EQ(load_settings(path), expected);
}

TEST(SaveSettings, OpacityReadsBackToTheSameValue) {
  TempFolder folder;
  const auto path = folder.path() / "settings.json";
  // Values whose short decimal forms could read back as a neighbour. 0.1 + 0.2 + 0.3 is
  // 0.6000000000000001, the two nextafter values sit one step from 0.4 and 1.0, and 2/3 has no
  // short form. All lie in [0.4, 1], so no range rule changes them, and exact equality tests only
  // the written digits.
  const std::vector<double> values = {
      0.4, 0.55, 0.1 + 0.2 + 0.3, std::nextafter(0.4, 1.0), std::nextafter(1.0, 0.0), 2.0 / 3.0};
  for (double opacity : values) {
    SCOPED_TRACE(opacity);
    const Settings saved = settings_with([&](Settings& s) { s.opacity = opacity; });
    // Each round replaces the file the previous round wrote.
    ASSERT_TRUE(save_settings(path, saved));
    EXPECT_EQ(load_settings(path).opacity, opacity);
  }
}

TEST(SaveSettings, UnknownKeysDisappearAtNextSave) {
  TempFolder folder;
  const auto path = folder.path() / "settings.json";
  write_bytes(path, R"({"notify": false, "theme": "dark"})");

  // The loaded record carries no unknown keys, so writing it back drops "theme" while keeping
  // "notify".
  ASSERT_TRUE(save_settings(path, load_settings(path)));

  const auto text = read_bytes(path).value_or("");
  EXPECT_THAT(text, HasSubstr(R"("notify": false)"));
  EXPECT_THAT(text, Not(HasSubstr("theme")));
}

TEST(SaveSettings, FolderThatCannotBeCreatedFailsWithSystemReason) {
  TempFolder folder;
  // A regular file named blocker stops the folder blocker/app from being created.
  write_bytes(folder.path() / "blocker", "a file, not a folder");

  const auto saved = save_settings(folder.path() / "blocker" / "app" / "settings.json", {});

  ASSERT_FALSE(saved);
  // The message names the failed step and the path it failed on.
  EXPECT_THAT(saved.error(), HasSubstr("create folder"));
  EXPECT_THAT(saved.error(), HasSubstr("blocker"));
}

// The system's operations, except that one step fails the way a full disk
// or a locked file would.
class FailingFileOps : public FileOps {
 public:
  // Which of the two operations fails. The other one goes to the base FileOps unchanged.
  enum class Step { Write, Rename };
  explicit FailingFileOps(Step step) : step_(step) {}

  Status write_file_synced(const std::filesystem::path& path, std::string_view bytes) override {
    if (step_ != Step::Write) return FileOps::write_file_synced(path, bytes);
    // Half the bytes arrive before the disk runs full.
    ignore_failure(FileOps::write_file_synced(path, bytes.substr(0, bytes.size() / 2)));
    // Starts with "write ", the prefix the Write case expects.
    return std::unexpected("write " + path.string() + ": No space left on device");
  }

  Status rename_file(const std::filesystem::path& from, const std::filesystem::path& to) override {
    if (step_ != Step::Rename) return FileOps::rename_file(from, to);
    // Fails before the base rename is called, so neither file is touched.
    return std::unexpected("rename " + from.string() + ": Permission denied");
  }

 private:
  Step step_;
};

struct FailureCase {
  const char* name;
  FailingFileOps::Step step;
  const char* error_start;

  friend void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }
};

class FailedSaveTest : public ::testing::TestWithParam<FailureCase> {
 protected:
  TempFolder folder_;
  // Initialized after folder_ because members are built in declaration order. Declaring it first
  // would read a folder not yet made.
  std::filesystem::path path_ = folder_.path() / "settings.json";
};

TEST_P(FailedSaveTest, KeepsLiveRecordAndOldFile) {
  // This successful first save gives the old file that the failed save must leave as it was.
  ASSERT_TRUE(save_settings(path_, Settings{}));
  const auto old_text = read_bytes(path_);
  const Settings changed = settings_with([](Settings& s) {
    s.locale = "ko";
    s.opacity = 0.6;
  });
  // The app holds changed as its live record and path_ as its settings file.
  testing::TestApp t(changed, path_);

  {
    FailingFileOps failing(GetParam().step);
    // in_use lives only to the end of this block, so the persist after the block runs without the
    // failing step.
    ScopedFileOps in_use(failing);

    const auto saved = save_settings(path_, changed);
    ASSERT_FALSE(saved);
    EXPECT_THAT(saved.error(), ::testing::StartsWith(GetParam().error_start));

    ::testing::internal::CaptureStderr();
    // persist_settings saves the live record. It reports on stderr with the same text it returns,
    // plus a newline.
    const auto persisted = persist_settings(t.app);
    // The change is gone at the next start: the user learns why, in one line,
    // and so does the caller, to tell the settings page.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "settings not saved: " + saved.error() + "\n");
    ASSERT_FALSE(persisted);
    EXPECT_EQ(persisted.error(), "settings not saved: " + saved.error());
    // Neither the live record nor the old file changes when the save fails.
    EXPECT_EQ(t.state.settings.get(), changed);
    EXPECT_EQ(read_bytes(path_), old_text);
  }

  // A stray temporary file does not stand in the way of the next save.
  EXPECT_TRUE(persist_settings(t.app));
  EXPECT_EQ(load_settings(path_), changed);
  // The temporary file left by a failed write or rename is gone after a successful save.
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "settings.json.tmp"));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FailedSaveTest,
    ::testing::Values(FailureCase{"Write", FailingFileOps::Step::Write, "write "},
                      FailureCase{"Rename", FailingFileOps::Step::Rename, "rename "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaveFailureLine, KeepsTheCauseOnOneLine) {
  // The newline inside the cause becomes a space, and a single newline ends the line.
  EXPECT_EQ(save_failure_line("create /home/a\nb/settings.json.tmp: Read-only file system"),
            "settings not saved: create /home/a b/settings.json.tmp: Read-only file system\n");
}

// What may stand where the temporary file goes: a save never writes
// through it, and succeeds all the same.
TEST(SaveSettings, ReplacesWhatStandsAtTheTemporaryPath) {
  TempFolder folder;
  const auto path = folder.path() / "settings.json";
  const auto temporary = folder.path() / "settings.json.tmp";
  const auto victim = folder.path() / "victim.txt";
  const Settings saved = settings_with([](Settings& s) { s.locale = "en"; });

  // Each round starts with the settings.json left by the round before, so rounds after the first
  // also replace an existing file.
  for (const char* kind : {"link", "dangling link", "stray file"}) {
    SCOPED_TRACE(kind);
#ifdef _WIN32
    // Making a link needs a privilege there; the Windows file tests cover
    // the create-new-or-replace rule.
    if (std::string_view(kind) != "stray file") continue;
#endif
    // Rewritten each round, so a write through the link in any round would show.
    write_bytes(victim, "precious");
    const std::string what(kind);
    if (what == "link") std::filesystem::create_symlink(victim, temporary);
    if (what == "dangling link") std::filesystem::create_symlink(folder.path() / "gone", temporary);
    if (what == "stray file") write_bytes(temporary, "half a record fr");

    ASSERT_TRUE(save_settings(path, saved));

    EXPECT_EQ(read_bytes(victim), "precious");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "gone"));
    // symlink_status does not follow links, so even a dangling link left at the temporary path
    // would count as existing.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(temporary)));
    // The save must leave a regular file at path, not a link or whatever stood at the temporary
    // path.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path)));
    EXPECT_EQ(load_settings(path), saved);
  }
}

// The system's operations, watching how many saves are between creating
// the temporary file and renaming it. The first save waits inside its
// write until a second one joins it there, or until it is clear that none
// will.
class OverlapProbe : public FileOps {
 public:
  // saving_ counts saves that have called this write but not yet renamed. The first write waits up
  // to 300 ms for a second one to arrive. When saves run one at a time, the second cannot come in,
  // the wait times out, and most_at_once_ stays 1.
  Status write_file_synced(const std::filesystem::path& path, std::string_view bytes) override {
    {
      std::unique_lock lock(mutex_);
      // True only for the write that finds no other in flight and comes before any other. The
      // first call takes saving_ from 0 to 1 with first_seen_ false; every later call sees
      // first_seen_ true.
      const bool first = ++saving_ == 1 && !first_seen_;
      first_seen_ = true;
      most_at_once_ = std::max(most_at_once_, saving_);
      // Wakes wait_for_first_save and, when this is a second write, the first write waiting below.
      changed_.notify_all();
      if (first)
        changed_.wait_for(lock, std::chrono::milliseconds(300), [&] { return saving_ > 1; });
    }
    return FileOps::write_file_synced(path, bytes);
  }

  Status rename_file(const std::filesystem::path& from, const std::filesystem::path& to) override {
    // The count drops after the base rename whatever its result, which ends this save's span.
    auto renamed = FileOps::rename_file(from, to);
    std::lock_guard lock(mutex_);
    --saving_;
    return renamed;
  }

  // Blocks until any write has begun. first_seen_ never goes back to false.
  void wait_for_first_save() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return first_seen_; });
  }

  int most_at_once() const {
    std::lock_guard lock(mutex_);
    return most_at_once_;
  }

 private:
  // Declared mutable so that most_at_once can lock it from a const method.
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  int saving_ = 0;
  int most_at_once_ = 0;
  bool first_seen_ = false;
};

TEST(PersistSettings, SavesOneAtATimeAndTheLastRecordAppliedStays) {
  TempFolder folder;
  const auto path = folder.path() / "settings.json";
  const Settings first = settings_with([](Settings& s) { s.locale = "ja"; });
  const Settings last = settings_with([](Settings& s) { s.locale = "ko"; });
  testing::TestApp t(first, path);
  OverlapProbe probe;
  ScopedFileOps in_use(probe);

  // The earlier save holds the first record, then stalls in its write.
  std::thread earlier([&] { EXPECT_TRUE(persist_settings(t.app)); });
  probe.wait_for_first_save();
  // The record changes while the earlier save is inside its write. The final check that the file
  // holds last requires the later save's write to be the one left on disk.
  t.state.settings.set(last);
  std::thread later([&] { EXPECT_TRUE(persist_settings(t.app)); });
  earlier.join();
  later.join();

  // A value of 1 means the later save never entered its write while the earlier one was between
  // write and rename.
  EXPECT_EQ(probe.most_at_once(), 1);
  EXPECT_EQ(load_settings(path), last);
}

}  // namespace
}  // namespace quib
