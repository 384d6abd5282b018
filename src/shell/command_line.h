// The program's command line: --help and --version answer and end the
// process before anything else starts (no window, no display, no instance
// lock); any other argument is a usage error.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quib {

// What the command line asks for.
struct CommandLineAnswer {
  bool start = false;  // start the program as usual; the fields below are unused
  int exit_status = 0;
  std::string out{};  // for the standard output stream
  std::string err{};  // for the standard error stream
};

// Exit status of a usage error, as command-line tools use it.
inline constexpr int kUsageErrorStatus = 2;

// Reads the arguments after the program name, left to right; the first
// that decides wins.
CommandLineAnswer read_command_line(std::span<const std::string_view> args);

// Reads `argv`, writes the answer's texts and returns the exit status when
// the program must not start. Call first thing in `main`.
std::optional<int> answer_command_line(int argc, char** argv);

}  // namespace quib
