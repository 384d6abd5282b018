/*
 * Turns the arguments into a CommandLineAnswer: help text, version text, a usage error, or a plain
 * start. answer_command_line writes the answer's texts to the two streams and returns an exit
 * status only when the program must not start.
 */
#include "shell/command_line.h"

#include <cstdio>
#include <vector>

#include "settings/config.h"

namespace quib {
namespace {

std::string usage_line() {
  return "Usage: " + std::string(config::kPackageName) + " [--help | --version]\n";
}

// Built from the config names, so the settings path shown follows the application id.
std::string help_text() {
  const std::string id(config::kApplicationId);
  return usage_line() + "\n" + std::string(config::kProductName) +
         " keeps the Eldmere Mobile companion page in a window beside the game and shows\n"
         "desktop notifications of upcoming in-game events.\n"
         "\n"
         "It lives in the tray: closing its windows keeps it running, Quit in the tray\n"
         "menu ends it, and starting it again brings its window back.\n"
         "Ctrl+Shift+M shows or hides the window; Ctrl+Shift+L lets clicks pass through\n"
         "it to the game, and back.\n"
         "\n"
         "Options:\n"
         "  -h, --help     print this help and exit\n"
         "      --version  print the version and exit\n"
         "\n"
         "Settings: $XDG_CONFIG_HOME/" +
         id + "/settings.json (by default ~/.config/" + id +
         "/);\n"
         "remove that folder while the program is not running to start afresh.\n";
}

std::string version_text() {
  return std::string(config::kProductName) + " " + std::string(config::kVersion) + "\n";
}

// For example, "-x" gives "<package>: unknown option '-x'", then the usage line, with exit status
// 2.
CommandLineAnswer usage_error(std::string_view problem, std::string_view arg) {
  std::string name(config::kPackageName);
  return {
      .exit_status = kUsageErrorStatus,
      .err = name + ": " + std::string(problem) + " '" + std::string(arg) + "'\n" + usage_line()};
}

}  // namespace

CommandLineAnswer read_command_line(std::span<const std::string_view> args) {
  // Every branch returns, so only the first argument counts: "--version --help" prints only the
  // version, and "foo --help" is a usage error.
  for (std::string_view arg : args) {
    if (arg == "--help" || arg == "-h") return {.out = help_text()};
    if (arg == "--version") return {.out = version_text()};
    // A lone "-" counts as an unknown option here.
    if (arg.starts_with("-")) return usage_error("unknown option", arg);
    return usage_error("unexpected argument", arg);
  }
  // Reached only with no arguments.
  return {.start = true};
}

std::optional<int> answer_command_line(int argc, char** argv) {
  std::vector<std::string_view> args;
  // Index 0, the program name, is skipped.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  CommandLineAnswer answer = read_command_line(args);
  if (answer.start) return std::nullopt;
  // Each answer fills only one of the two texts, and writing an empty one outputs nothing.
  std::fputs(answer.out.c_str(), stdout);
  std::fputs(answer.err.c_str(), stderr);
  return answer.exit_status;
}

}  // namespace quib
