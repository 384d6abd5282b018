// The thread rules of the seam, kept once for every backend: main-thread
// calls are refused elsewhere, any-thread calls are handed to the main
// thread, and declined page calls get one answer.
#include "platform/platform.h"

#include <utility>

namespace quib::platform {

// Appends the command text unchanged, so "foo" gives "unknown command: foo"; `dispatch_call` uses
// it for every declined page call.
std::string unknown_command_error(std::string_view command) {
  return "unknown command: " + std::string(command);
}

std::string no_window_error(std::string_view label) { return "no window " + std::string(label); }

// Shared by every main-thread entry point, so each one refused off the main thread fails with the
// same `kMainThreadOnly` text.
std::unexpected<Error> Platform::main_thread_only() {
  return std::unexpected(Error(kMainThreadOnly));
}

Status Platform::on_main(std::function<Status()> call) {
  // On the main thread the caller gets the hook's real Status. Elsewhere the call is moved into
  // queued work, its Status is dropped there, and the caller only gets success for the queuing.
  if (is_main_thread()) return call();
  post_to_main([call = std::move(call)] { ignore_failure(call()); });
  return {};
}

Status Platform::on_window(std::string_view label, std::function<Status(std::string_view)> call) {
  // On the main thread there is no existence check; the hook itself reports a missing label.
  if (is_main_thread()) return call(label);
  // Off the main thread a missing window fails now. The label is then copied into a std::string
  // because the caller's view may be gone when the queued work runs.
  if (!window_exists(label)) return std::unexpected(no_window_error(label));
  // The window may be gone by the time the call runs; the hook then fails
  // and nobody is told, as with any queued request.
  post_to_main(
      [label = std::string(label), call = std::move(call)] { ignore_failure(call(label)); });
  return {};
}

void Platform::dispatch_call(Invocation call) {
  // Command and reply are copied first because `call` is moved into the handler below, and a
  // declined call still needs both to be answered.
  const std::string command = call.command;
  Reply reply = call.reply;
  // A missing handler and a Declined answer get the same error reply; a Handled call is left for
  // the handler to complete.
  if (!command_handler_ || command_handler_(std::move(call)) == Dispatch::Declined) {
    reply(std::unexpected(unknown_command_error(command)));
  }
}

// ----- application life ---------------------------------------------------------

int Platform::run(const AppIdentity& identity, SetupHandler setup) {
  // Has no thread check: the thread that calls `run` is the main thread the other rules refer to.
  return run_impl(identity, std::move(setup));
}

void Platform::quit(int code) {
  // The lambda always returns success, so the ignored Status only drops the queuing result.
  ignore_failure(on_main([this, code] {
    quit_impl(code);
    return Status{};
  }));
}

void Platform::restart(const std::filesystem::path& executable) {
  // `executable` is captured by value so the path outlives the caller when the work is queued.
  ignore_failure(on_main([this, executable] {
    restart_impl(executable);
    return Status{};
  }));
}

void Platform::set_second_instance_handler(std::function<void()> handler) {
  set_second_instance_handler_impl(std::move(handler));
}

// The path calls forward on the caller's thread with no check or hand-off.
Result<std::filesystem::path> Platform::config_dir() { return config_dir_impl(); }

Result<std::filesystem::path> Platform::cache_dir() { return cache_dir_impl(); }

Result<std::filesystem::path> Platform::autostart_entry_path() {
  return autostart_entry_path_impl();
}


// ----- windows -------------------------------------------------------------------

Status Platform::create_window(const WindowOptions& options) {
  // Unlike the window calls below, this is never queued; off the main thread it fails and builds
  // nothing.
  if (!is_main_thread()) return main_thread_only();
  return create_window_impl(options);
}

// Runs on any thread; `on_window` relies on it to reject unknown labels before queuing.
bool Platform::window_exists(std::string_view label) { return window_exists_impl(label); }

Status Platform::show(std::string_view label) {
  return on_window(label, [this](std::string_view l) { return show_impl(l); });
}

Status Platform::hide(std::string_view label) {
  return on_window(label, [this](std::string_view l) { return hide_impl(l); });
}

Status Platform::focus(std::string_view label) {
  return on_window(label, [this](std::string_view l) { return focus_impl(l); });
}

Status Platform::unminimize(std::string_view label) {
  return on_window(label, [this](std::string_view l) { return unminimize_impl(l); });
}

Status Platform::set_always_on_top(std::string_view label, bool on) {
  return on_window(label, [this, on](std::string_view l) { return set_always_on_top_impl(l, on); });
}

Status Platform::set_ignore_cursor_events(std::string_view label, bool on) {
  return on_window(label,
                   [this, on](std::string_view l) { return set_ignore_cursor_events_impl(l, on); });
}

// `url` is captured by value so the queued copy stays valid.
Status Platform::navigate(std::string_view label, const std::string& url) {
  return on_window(label, [this, url](std::string_view l) { return navigate_impl(l, url); });
}

Status Platform::eval_script(std::string_view label, const std::string& script) {
  return on_window(label,
                   [this, script](std::string_view l) { return eval_script_impl(l, script); });
}

Result<bool> Platform::is_visible(std::string_view label) {
  // A query cannot be queued because its caller needs the answer, so it fails off the main thread
  // instead.
  if (!is_main_thread()) return main_thread_only();
  return is_visible_impl(label);
}

Result<bool> Platform::is_minimized(std::string_view label) {
  if (!is_main_thread()) return main_thread_only();
  return is_minimized_impl(label);
}

// ----- bridge ----------------------------------------------------------------------

void Platform::set_command_handler(CommandHandler handler) {
  // Not guarded; it is set before `run`, and `dispatch_call` reads it on the main thread.
  command_handler_ = std::move(handler);
}

Status Platform::emit(const std::string& event, const Json& payload) {
  // `event` and `payload` are copied into the lambda, so the caller's objects may go away once
  // this returns.
  return on_main([this, event, payload] { return emit_impl(event, payload); });
}

// ----- tray ------------------------------------------------------------------------

Status Platform::create_tray(const TrayOptions& options) {
  if (!is_main_thread()) return main_thread_only();
  return create_tray_impl(options);
}

Status Platform::set_tray_item_label(const std::string& item_id, const std::string& label) {
  return on_main([this, item_id, label] { return set_tray_item_label_impl(item_id, label); });
}

Status Platform::set_tray_item_checked(const std::string& item_id, bool checked) {
  return on_main([this, item_id, checked] { return set_tray_item_checked_impl(item_id, checked); });
}

// ----- shortcuts, notifications, opener, window state, tasks ---------------------

void Platform::set_shortcut_handler(ShortcutHandler handler) {
  set_shortcut_handler_impl(std::move(handler));
}

Status Platform::register_shortcuts(std::vector<Shortcut> shortcuts, ShortcutsRegistered done) {
  if (!is_main_thread()) return main_thread_only();
  // Success here only means the request was made; each shortcut's outcome arrives through `done`.
  register_shortcuts_impl(std::move(shortcuts), std::move(done));
  return {};
}

Status Platform::show_notification(const std::string& title, const std::string& body) {
  // Forwarded on the caller's thread without a hand-off; the hook must accept any thread.
  return show_notification_impl(title, body);
}

Status Platform::open_url(const std::string& url) { return open_url_impl(url); }

Status Platform::save_window_state() {
  if (!is_main_thread()) return main_thread_only();
  return save_window_state_impl();
}

void Platform::spawn_task(std::function<void()> task, TaskLane lane) {
  spawn_task_impl(std::move(task), lane);
}

// Unlike `on_main`, this queues even on the main thread, so `work` never runs before this returns.
void Platform::run_on_main(std::function<void()> work) { post_to_main(std::move(work)); }

}  // namespace quib::platform
