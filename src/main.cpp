#include "platform/gtk/gtk_platform.h"
#include "shell/command_line.h"
#include "shell/startup.h"
#include "update/service/make_release_service.h"

int main(int argc, char** argv) {
  if (auto status = quib::answer_command_line(argc, argv)) return *status;
  auto shell = quib::platform::make_gtk_platform();
  quib::StartOptions options;
  options.updater = quib::make_release_service();
  return quib::run_companion(*shell, std::move(options));
}
