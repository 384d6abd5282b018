#include "platform/gtk/gtk_platform.h"
#include "shell/command_line.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  if (auto status = quib::answer_command_line(argc, argv)) return *status;
  auto shell = quib::platform::make_gtk_platform();
  return quib::run_companion(*shell);
}
