/*
 * Checks login autostart on POSIX desktops. desktop_exec turns a program path into a quoted Exec
 * value or refuses it, autostart_entry_text builds the whole entry, and entry_starts_at_login
 * reads whether an entry's main group leaves it enabled. The AutostartFile fixture points the
 * shell's entry path into a fresh temporary folder and points the fake program at a chosen path.
 * With that in place, starts_at_login and set_start_at_login run against real files. Each fixture
 * test relies on SetUp having emptied the folder first, and TearDown removes it again.
 */
#include "shell/autostart.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../support/fake_program_file.h"
#include "../support/test_app.h"

namespace quib {
namespace {

namespace fs = std::filesystem;
using testing::TestApp;

// One row of the Exec table: a program path and the exact Exec value expected, where a null exec
// means desktop_exec must return an error.
struct ExecCase {
  const char* path;
  const char* exec;  // nullptr: refused
};

// What the entry's Exec line holds for each program path: the path quoted
// whole, `"`, `` ` ``, `$` and `\` escaped inside the quotes, then every
// backslash doubled for the string value.
const ExecCase kExec[] = {
    {"/usr/bin/quib-companion", R"("/usr/bin/quib-companion")"},
    {"/home/a b/My Apps/quib-companion", R"("/home/a b/My Apps/quib-companion")"},
    {"/opt/'x' (1) & <y>;#~|*?/q", R"("/opt/'x' (1) & <y>;#~|*?/q")"},
    {R"(/opt/say "hi"/q)", R"("/opt/say \\"hi\\"/q")"},
    {"/opt/$HOME/`id`/q", R"("/opt/\\$HOME/\\`id\\`/q")"},
    {R"(/opt/back\slash/q)", R"("/opt/back\\\\slash/q")"},
    {"/opt/100%/q", nullptr},
    {"/opt/天堂/q", R"("/opt/天堂/q")"},
    {"quib-companion", nullptr},
    {"", nullptr},
    {"/opt/new\nline/q", nullptr},
    {"/opt/tab\t/q", nullptr},
    {"/opt/\xff\xfe/q", nullptr},
};

// Rows are checked one by one, and SCOPED_TRACE puts the offending path into any failure message.
TEST(Autostart, ExecQuotesTheProgramPathAsOneArgument) {
  for (const auto& c : kExec) {
    SCOPED_TRACE(c.path);
    auto exec = desktop_exec(c.path);
    if (c.exec == nullptr) {
      EXPECT_FALSE(exec);
    } else {
      // ASSERT ends the test at the first path that is wrongly refused, and it streams the
      // refusal's own error text.
      ASSERT_TRUE(exec) << exec.error();
      EXPECT_EQ(*exec, c.exec);
    }
  }
}

TEST(Autostart, EntryIsAnApplicationThatStartsTheProgram) {
  auto text = autostart_entry_text("/opt/quib/quib-companion");
  ASSERT_TRUE(text);
  // The entry is compared byte for byte, so changing key order, Name, Icon or the final newline
  // means changing this string.
  EXPECT_EQ(*text,
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Quib Companion\n"
            "Exec=\"/opt/quib/quib-companion\"\n"
            "Icon=app.quib.companion\n"
            "Terminal=false\n"
            "X-GNOME-Autostart-enabled=true\n");
  // Round trip: the generated text must pass the same check that is used to read an existing
  // entry.
  EXPECT_TRUE(entry_starts_at_login(*text));
}

TEST(Autostart, EntriesTurnedOffByTheDesktopDoNotStart) {
  // Per these rows, only Hidden=true or X-GNOME-Autostart-enabled=false inside the [Desktop Entry]
  // group turns an entry off. Spaces around the equals sign and a CRLF ending are tolerated, keys
  // before the header or in another group are ignored, and empty text counts as starting.
  const std::pair<const char*, bool> cases[] = {
      {"[Desktop Entry]\nExec=q\n", true},
      {"[Desktop Entry]\nHidden=true\n", false},
      {"[Desktop Entry]\nHidden = true\r\n", false},
      {"[Desktop Entry]\nHidden=false\n", true},
      {"[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", false},
      {"[Desktop Entry]\nX-GNOME-Autostart-enabled=true\n", true},
      // Only the main group counts.
      {"[Desktop Entry]\nExec=q\n[Desktop Action x]\nHidden=true\n", true},
      {"Hidden=true\n[Desktop Entry]\nExec=q", true},
      {"", true},
  };
  for (auto [text, starts] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(entry_starts_at_login(text), starts);
  }
}

// Each test gets a TestApp, a fake program file and a folder named after the random seed and the
// test, so separate runs and tests never share an entry.
struct AutostartFile : ::testing::Test {
  TestApp t;
  // Real files, but the program stands where each case says.
  testing::FakeProgramFile program{true};
  fs::path folder;

  void SetUp() override {
    // Example: seed 42 in OnWritesTheEntryAndOffRemovesIt gives the folder
    // quib-autostart-42-OnWritesTheEntryAndOffRemovesIt under the temporary directory.
    folder =
        fs::temp_directory_path() /
        ("quib-autostart-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears anything left by an earlier run that ended before TearDown.
    fs::remove_all(folder);
    // The autostart folder does not exist yet, as on a fresh account.
    t.shell.autostart_entry = folder / "autostart" / "app.quib.companion.desktop";
    // The space in this path is what makes the expected Exec value need quotes.
    program.executable = "/opt/My Apps/quib-companion";
  }
  void TearDown() override { fs::remove_all(folder); }

  // Reads the whole entry file; when the file is missing, the stream fails and the result is an
  // empty string.
  std::string entry() const {
    std::ifstream in(t.shell.autostart_entry);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

// Walks the full cycle: off while no file exists, on writes exactly the generated entry and
// reports autostart true in the returned view, then off deletes it.
TEST_F(AutostartFile, OnWritesTheEntryAndOffRemovesIt) {
  EXPECT_FALSE(starts_at_login(t.app));

  auto view = set_start_at_login(t.app, true);
  ASSERT_TRUE(view) << view.error();
  EXPECT_EQ((*view)["autostart"], true);
  EXPECT_EQ(entry(), *autostart_entry_text("/opt/My Apps/quib-companion"));
  // The temporary sibling next to the entry must be gone after a successful write.
  EXPECT_FALSE(fs::exists(folder / "autostart" / "app.quib.companion.desktop.tmp"));
  EXPECT_TRUE(starts_at_login(t.app));

  // On again rewrites it, for the program where it is now.
  program.executable = "/usr/bin/quib-companion";
  ASSERT_TRUE(set_start_at_login(t.app, true));
  EXPECT_NE(entry().find("Exec=\"/usr/bin/quib-companion\"\n"), std::string::npos);

  view = set_start_at_login(t.app, false);
  ASSERT_TRUE(view) << view.error();
  EXPECT_EQ((*view)["autostart"], false);
  // Off removes the file itself rather than rewriting it.
  EXPECT_FALSE(fs::exists(t.shell.autostart_entry));
  // Off with no entry is no failure.
  EXPECT_TRUE(set_start_at_login(t.app, false));
}

// An entry that the desktop hid counts as off, and turning autostart on must overwrite it so it
// starts again.
TEST_F(AutostartFile, AnEntryTheDesktopTurnedOffIsOffAndOnReplacesIt) {
  fs::create_directories(t.shell.autostart_entry.parent_path());
  std::ofstream(t.shell.autostart_entry) << "[Desktop Entry]\nExec=x\nHidden=true\n";
  EXPECT_FALSE(starts_at_login(t.app));
  ASSERT_TRUE(set_start_at_login(t.app, true));
  EXPECT_TRUE(starts_at_login(t.app));
}

TEST_F(AutostartFile, FailuresSayWhatFailedAndChangeNothing) {
  // The autostart "folder" is a file: nothing can be written below it.
  fs::create_directories(folder);
  // Creating the folder fails here, and the error must contain the folder path so the user can see
  // where.
  std::ofstream(folder / "autostart") << "not a folder";
  auto view = set_start_at_login(t.app, true);
  ASSERT_FALSE(view);
  EXPECT_NE(view.error().find(folder.string()), std::string::npos) << view.error();
  EXPECT_FALSE(starts_at_login(t.app));

  // A program path no entry can hold.
  fs::remove_all(folder);
  // The newline makes desktop_exec refuse the path, so the error is fixed text and no entry file
  // may exist afterwards.
  program.executable = "/opt/bad\npath";
  view = set_start_at_login(t.app, true);
  ASSERT_FALSE(view);
  EXPECT_EQ(view.error(), "the program's path holds a control character");
  EXPECT_FALSE(fs::exists(t.shell.autostart_entry));
}

}  // namespace
}  // namespace quib
