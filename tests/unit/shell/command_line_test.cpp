/*
 * Checks read_command_line, which maps the program's arguments to an answer: either start, or an
 * exit status with text for standard output and standard error. A table covers every decision,
 * including which argument wins when several are given. A second test checks what the help text
 * tells the user.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace quib {
namespace {

// Every usage error ends with this line, after the line that names the argument.
constexpr const char* kUsage = "Usage: quib-companion [--help | --version]\n";

struct ArgsCase {
  std::vector<std::string_view> args;
  bool start;
  int exit_status;
  // Only a prefix is compared, because the full help text runs past the usage line; an empty
  // prefix matches any output.
  const char* out_starts_with;
  // An empty err means nothing may be written to standard error.
  const char* err;
};

const ArgsCase kCases[] = {
    // No argument: the program starts.
    {{}, true, 0, "", ""},
    // Questions: answered on standard output, status 0.
    {{"--version"}, false, 0, "Quib Companion 0.1.0\n", ""},
    {{"--help"}, false, 0, kUsage, ""},
    {{"-h"}, false, 0, kUsage, ""},
    // The first argument that decides wins.
    {{"--version", "--help"}, false, 0, "Quib Companion 0.1.0\n", ""},
    {{"--help", "--bogus"}, false, 0, kUsage, ""},
    // Anything else: one line naming it, the usage line, status 2.
    {{"--bogus"}, false, 2, "", "quib-companion: unknown option '--bogus'\n"},
    {{"--bogus", "--help"}, false, 2, "", "quib-companion: unknown option '--bogus'\n"},
    {{"--help=all"}, false, 2, "", "quib-companion: unknown option '--help=all'\n"},
    {{"-v"}, false, 2, "", "quib-companion: unknown option '-v'\n"},
    {{"--"}, false, 2, "", "quib-companion: unknown option '--'\n"},
    {{"-"}, false, 2, "", "quib-companion: unknown option '-'\n"},
    {{""}, false, 2, "", "quib-companion: unexpected argument ''\n"},
    {{"https://example.com/"},
     false,
     2,
     "",
     "quib-companion: unexpected argument 'https://example.com/'\n"},
};

TEST(ReadCommandLine, Table) {
  for (const auto& c : kCases) {
    std::string shown;
    for (auto arg : c.args) shown += "[" + std::string(arg) + "]";
    SCOPED_TRACE(shown);
    CommandLineAnswer answer = read_command_line(c.args);
    EXPECT_EQ(answer.start, c.start);
    // When the program starts, the status and texts are not checked.
    if (c.start) continue;
    EXPECT_EQ(answer.exit_status, c.exit_status);
    EXPECT_TRUE(answer.out.starts_with(c.out_starts_with)) << answer.out;
    if (*c.err == '\0') {
      EXPECT_EQ(answer.err, "");
    } else {
      // A usage error is the line naming the argument, then the usage line.
      EXPECT_EQ(answer.err, std::string(c.err) + kUsage);
      EXPECT_EQ(answer.out, "");
    }
  }
}

// The help must mention the version option, how to quit from the tray, and the settings file's
// location.
TEST(ReadCommandLine, HelpSaysHowToStopAndWhereSettingsLive) {
  std::vector<std::string_view> args{"--help"};
  std::string help = read_command_line(args).out;
  for (const char* part : {"--version", "Quit", "tray", "app.quib.companion/settings.json"}) {
    EXPECT_NE(help.find(part), std::string::npos) << part;
  }
}

}  // namespace
}  // namespace quib
