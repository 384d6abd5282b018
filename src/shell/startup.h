// The program's start: installs the handlers into the window shell, runs the
// setup sequence and the event loop.
#pragma once

#include <memory>
#include <optional>

#include "platform/platform.h"
#include "shell/app.h"
#include "shell/notifier_thread.h"

namespace quib {

// Everything setup builds. The notifier thread is declared last, so that
// it is stopped before the state it uses goes.
struct Program {
  std::unique_ptr<AppState> state;
  std::unique_ptr<App> app;
  std::shared_ptr<UpdateService> updater;
  std::optional<NotifierThread> notifier;
};

struct StartOptions {
  NotifierClock clock = NotifierClock::system();
  NotifierHooks hooks;
  // The self-update service; none: checks fail, nothing is installed.
  std::shared_ptr<UpdateService> updater;
};

// The setup sequence; on failure nothing stays open and the error says why.
Status setup(platform::Platform& shell, Program& program, StartOptions options);

// What standard error says when setup fails.
std::string startup_failure_message(const std::string& cause);

// Installs the command handler, the second-start handler and the shortcut
// handler, then runs the shell. Once its loop has ended (and the shell has
// finished its tasks), stops and joins the notifier thread, so that nothing
// of the program runs while the shell is torn down. Returns the process
// exit status.
int run_companion(platform::Platform& shell, StartOptions options = {});

}  // namespace quib
