/*
 * Checks the window-state file. parse_window_states and render_window_states turn a JSON object of
 * x, y, width and height entries into a map of Rects and back. intersects_any tells whether a
 * saved rectangle still overlaps a monitor. read_window_states and write_window_states move the
 * map to and from disk. Only entries with four in-range integer fields and a positive size are
 * kept, and text that is no JSON object gives an empty map.
 */
#include "platform/common/window_state.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <iterator>
#include <random>

namespace quib::platform {
namespace {

TEST(WindowStateFile, ReadsWellFormedEntries) {
  auto states = parse_window_states(
      R"({"companion": {"x": -20, "y": 30, "width": 380, "height": 680},
          "other": {"x": 1, "y": 2, "width": 3, "height": 4, "maximized": true}})");
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states["companion"], (Rect{-20, 30, 380, 680}));
  EXPECT_EQ(states["other"], (Rect{1, 2, 3, 4}));
}

TEST(WindowStateFile, LeavesOutEntriesItCannotUse) {
  // Each bad entry drops only itself: a missing field, a string, a fraction, a value beyond int, a
  // zero or negative size, or an array.
  auto states = parse_window_states(R"({
    "good": {"x": 0, "y": 0, "width": 10, "height": 10},
    "missing": {"x": 0, "y": 0, "width": 10},
    "text": {"x": "0", "y": 0, "width": 10, "height": 10},
    "fraction": {"x": 0.5, "y": 0, "width": 10, "height": 10},
    "huge": {"x": 9999999999, "y": 0, "width": 10, "height": 10},
    "empty": {"x": 0, "y": 0, "width": 0, "height": 10},
    "negative": {"x": 0, "y": 0, "width": 10, "height": -1},
    "array": [0, 0, 10, 10]
  })");
  ASSERT_EQ(states.size(), 1u);
  EXPECT_TRUE(states.contains("good"));
}

TEST(WindowStateFile, GivesNothingForTextThatIsNoObject) {
  // Empty text, invalid JSON, an array, null, truncated text and bytes that are not valid text all
  // give an empty map.
  for (const char* text : {"", "not json", "[]", "null", "{\"a\": ", "\xff\xfe"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(parse_window_states(text).empty());
  }
}

TEST(WindowStateFile, ReadsBackWhatItWrites) {
  // INT_MIN and INT_MAX show that the full int range survives writing and reading back.
  WindowStates states{{"companion", {10, -5, 380, 680}}, {"b", {INT_MIN, INT_MAX, 1, 1}}};
  EXPECT_EQ(parse_window_states(render_window_states(states)), states);
}

struct IntersectionCase {
  const char* name;
  Rect window;
  bool on_screen;
};

class MonitorIntersection : public testing::TestWithParam<IntersectionCase> {};

// Two monitors side by side: 1920x1080 at the origin, 1280x1024 to its right.
const std::vector<Rect> kMonitors = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};

TEST_P(MonitorIntersection, TellsWhetherAnyPixelIsOnAMonitor) {
  EXPECT_EQ(intersects_any(GetParam().window, kMonitors), GetParam().on_screen);
}

// OnePixelOnScreen spans x from -379 to -379+380 = 1, so column 0 is covered.
// TouchingTheLeftEdgeOnly ends at -380+380 = 0 and only shares an edge. BelowTheSecondMonitor
// starts at y 1024, where that monitor ends. In FarAway, x + width passes INT_MAX, yet the window
// must still be reported off screen.
const IntersectionCase kIntersectionCases[] = {
    {"Inside", {100, 100, 380, 680}, true},
    {"OnSecondMonitor", {2500, 100, 380, 680}, true},
    {"PartlyOffTheLeft", {-300, 100, 380, 680}, true},
    {"OnePixelOnScreen", {-379, -679, 380, 680}, true},
    {"TouchingTheLeftEdgeOnly", {-380, 100, 380, 680}, false},
    {"BelowTheSecondMonitor", {2000, 1024, 380, 680}, false},
    {"WhereAnUnpluggedMonitorWas", {3300, 100, 380, 680}, false},
    {"FarAway", {INT_MAX - 10, INT_MAX - 10, 380, 680}, false},
    {"EmptySize", {100, 100, 0, 0}, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, MonitorIntersection, testing::ValuesIn(kIntersectionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MonitorIntersection, NoMonitorsMeansOffScreen) {
  EXPECT_FALSE(intersects_any({0, 0, 100, 100}, {}));
}

class WindowStateFolder : public testing::Test {
 protected:
  void SetUp() override {
    // A random number and the test name keep runs and tests from sharing a folder; anything left
    // over is removed first.
    folder_ = std::filesystem::temp_directory_path() /
              ("quib-window-state-" + std::to_string(std::random_device{}()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

TEST_F(WindowStateFolder, WritesThroughATemporaryFileIntoANewFolder) {
  // The nested folder does not exist yet, so the write has to create it.
  auto file = folder_ / "nested" / std::string(kWindowStateFile);
  WindowStates states{{"companion", {1, 2, 300, 400}}};
  ASSERT_TRUE(write_window_states(file, states));
  EXPECT_EQ(read_window_states(file), states);
  // Only the final file may remain in the folder after the write.
  auto entries = std::distance(std::filesystem::directory_iterator(file.parent_path()),
                               std::filesystem::directory_iterator());
  EXPECT_EQ(entries, 1) << "a temporary file was left behind";
}

TEST_F(WindowStateFolder, MissingOrUnreadableFileGivesNothing) {
  EXPECT_TRUE(read_window_states(folder_ / "absent.json").empty());
  // A folder under a .json name cannot be read as a file, and also gives an empty map.
  std::filesystem::create_directories(folder_ / "a-folder.json");
  EXPECT_TRUE(read_window_states(folder_ / "a-folder.json").empty());
}

TEST_F(WindowStateFolder, ReportsAFileThatCannotBeWritten) {
  // The target is a folder: the rename over it fails.
  auto file = folder_ / "taken";
  // A non-empty folder under the target name makes the final rename fail; afterwards only that
  // folder may remain.
  std::filesystem::create_directories(file / "inside");
  auto written = write_window_states(file, {{"a", {0, 0, 1, 1}}});
  EXPECT_FALSE(written);
  auto entries = std::distance(std::filesystem::directory_iterator(folder_),
                               std::filesystem::directory_iterator());
  EXPECT_EQ(entries, 1) << "a temporary file was left behind";
}

}  // namespace
}  // namespace quib::platform
