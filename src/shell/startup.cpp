/*
 * Starts the companion program. run_companion installs the shell's handlers, then runs the shell
 * with setup as its start step. Setup loads settings, builds the shared state and App, opens the
 * windows, tray and shortcuts, announces a completed update and starts the notifier thread. Each
 * handler checks program.app first, since it may be called before setup has built it.
 */
#include "shell/startup.h"

#include <cstdio>

#include "settings/config.h"
#include "settings/settings_file.h"
#include "shell/commands.h"
#include "shell/shortcuts.h"
#include "shell/tray.h"
#include "shell/update_check.h"
#include "shell/update_notice.h"
#include "shell/windows.h"

namespace quib {
namespace {

void write_stderr(const std::string& line) { std::fputs((line + "\n").c_str(), stderr); }

}  // namespace

std::string startup_failure_message(const std::string& cause) {
  return "error while building " + std::string(config::kProductName) + ": " + cause;
}

namespace {

platform::AppIdentity identity() {
  return {std::string(config::kProductName), std::string(config::kApplicationId),
          // The GTK shell's bridge needs no network origin of its own.
          config::content_policy("")};
}

NotifierHooks with_default_update_check(NotifierHooks hooks) {
  if (!hooks.start_update_check) {
    hooks.start_update_check = [](App& app) { spawn_update_check(app, UpdateCheckMode::Periodic); };
  }
  return hooks;
}

}  // namespace

Status setup(platform::Platform& shell, Program& program, StartOptions options) {
  // Without a configuration folder setup fails at once, before anything is built.
  QUIB_TRY_ASSIGN(const std::filesystem::path folder, shell.config_dir());
  auto settings_path = folder / "settings.json";
  Settings settings = load_settings(settings_path);
  std::optional<std::string> locale = settings.locale;
  // No stored locale marks a first run: the companion window is not opened, and the settings
  // window starts visible instead.
  bool first_run = !locale;

  program.state = std::make_unique<AppState>(settings_path, std::move(settings));
  program.updater = options.updater;
  program.app = std::make_unique<App>(App{shell, *program.state, program.updater.get()});
  App& app = *program.app;

  if (locale) {
    if (auto opened = open_companion_window(app, *locale); !opened) return opened;
  }
  if (auto opened = open_settings_window(app, first_run); !opened) return opened;
  // A missing tray is not fatal: the error goes to standard error and startup goes on.
  if (auto tray = build_tray(app); !tray) write_stderr("tray unavailable: " + tray.error());
  register_shortcuts(app);
  announce_update(app, config::kVersion);

  auto started = start_notifier_thread(app, std::move(options.clock),
                                       with_default_update_check(options.hooks));
  // A notifier that cannot start ends the program through the shell with status 1. Setup still
  // returns success, so no startup failure message is added.
  if (!started) {
    write_stderr("spawn notifier thread: " + started.error());
    shell.quit(1);
    return {};
  }
  program.notifier.emplace(std::move(*started));
  return {};
}

int run_companion(platform::Platform& shell, StartOptions options) {
  // The shell's handlers refer to the program until the shell itself is
  // gone, after this function returns; the state is left to the process's
  // end.
  Program& program = *new Program;
  // A second launch brings the companion forward, or the settings window when no companion window
  // exists.
  shell.set_second_instance_handler([&program] {
    if (program.app) show_companion(*program.app);
  });
  shell.set_command_handler([&program](platform::Invocation call) {
    // Commands that arrive before setup has built the app are answered with a "not ready" error
    // instead of being dropped.
    if (!program.app) {
      call.reply(std::unexpected(std::string("not ready")));
      return platform::Dispatch::Handled;
    }
    return handle_command(*program.app, std::move(call));
  });
  shell.set_shortcut_handler([&program](const std::string& id, platform::KeyState state) {
    if (program.app) on_shortcut(*program.app, id, state);
  });
  int status = shell.run(identity(), [&]() -> Status {
    auto done = setup(shell, program, std::move(options));
    if (!done) return std::unexpected(startup_failure_message(done.error()));
    return done;
  });
  if (program.notifier) program.notifier->stop();
  return status;
}

}  // namespace quib
