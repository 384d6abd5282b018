/*
 * Implements the test platform: each _impl checks its fail_ switch, records into public fields
 * under mutex and answers as a backend would, while two queues stand in for the main loop and the
 * task pool. post_to_main runs work at once on the fake's own thread and queues it from any other,
 * and spawn_task_impl only queues. run_next serves handed-over main work before tasks, and drain
 * repeats it until both queues are empty, so invoke and run_impl see every reply that follows.
 * in_task_ marks a running task, which makes is_main_thread false and is cleared around nested
 * hand-offs.
 */
#include "platform/fake/fake_platform.h"

#include <cstdio>
#include <string>
#include <utility>

namespace quib::platform {

bool FakePlatform::is_main_thread() const {
  // The right thread is not enough: while a task runs the fake reports being off the main thread,
  // so main-thread checks fail there as on a worker.
  return std::this_thread::get_id() == main_thread_ && !in_task_;
}

void FakePlatform::post_to_main(std::function<void()> work) {
  // From this thread, including a task inside drain, the work runs inline, as a main thread
  // serving a waiting task would.
  if (std::this_thread::get_id() == main_thread_) {
    run_as_main(work);
    return;
  }
  // Only other threads reach the queue; the mutex guards it against run_next.
  std::lock_guard lock(mutex);
  main_queue_.push_back(std::move(work));
}

void FakePlatform::run_as_main(const std::function<void()>& work) {
  // Clearing in_task_ lets the work count as main thread even when a task handed it off; the saved
  // flag restores the task's state afterwards.
  const bool task_waits = std::exchange(in_task_, false);
  if (before_main_work) before_main_work();
  work();
  in_task_ = task_waits;
}

bool FakePlatform::run_next() {
  std::function<void()> work;
  std::function<void()> task;
  {
    // Handed-over work goes first, so what one task hands to the main thread runs before the next
    // task starts.
    std::lock_guard lock(mutex);
    if (!main_queue_.empty()) {
      work = std::move(main_queue_.front());
      main_queue_.pop_front();
    } else if (!queue_.empty()) {
      task = std::move(queue_.front());
      queue_.pop_front();
    } else {
      return false;
    }
  }
  // Runs after the lock is released, because the work or task may call back into the fake, which
  // takes the same non-recursive mutex.
  if (work) {
    run_as_main(work);
  } else {
    // Makes the task count as off the main thread; run_as_main clears and restores this around any
    // nested hand-off.
    in_task_ = true;
    task();
    in_task_ = false;
  }
  return true;
}

void FakePlatform::drain() {
  while (run_next()) {
  }
}

std::optional<Result<Json>> FakePlatform::invoke(const std::string& window_label,
                                                 const std::string& command, Json args) {
  // Shared so that the reply slot lives as long as any copy of the callback.
  auto answer = std::make_shared<std::optional<Result<Json>>>();
  dispatch_call({command, window_label, std::move(args),
                 [answer](Result<Json> result) { *answer = std::move(result); }});
  // The drain lets replies produced by tasks or hand-offs arrive; an empty optional means no reply
  // was sent.
  drain();
  return *answer;
}

int FakePlatform::run_impl(const AppIdentity&, SetupHandler setup) {
  // A failing setup prints its error, drops every window and returns 1 without draining.
  if (auto status = setup(); !status) {
    std::fputs((status.error() + "\n").c_str(), stderr);
    windows.clear();
    return 1;
  }
  drain();
  // A quit or restart recorded during setup or the drain sets the exit code, else 0.
  return quit_code.value_or(0);
}

void FakePlatform::quit_impl(int code) {
  std::lock_guard lock(mutex);
  calls.push_back("quit " + std::to_string(code));
  // Only recorded; a later drain still runs whatever is queued.
  quit_code = code;
}

void FakePlatform::restart_impl(const std::filesystem::path& executable) {
  std::lock_guard lock(mutex);
  calls.push_back("restart " + executable.string());
  restarted_with = executable;
  // A restart counts as quitting with code 0.
  quit_code = 0;
}

void FakePlatform::set_second_instance_handler_impl(std::function<void()> handler) {
  second_instance_handler = std::move(handler);
}

Result<std::filesystem::path> FakePlatform::config_dir_impl() {
  // Among the folder queries only this one can be made to fail.
  if (fail_config_dir) return std::unexpected(std::string("no configuration folder"));
  return config_directory;
}

Result<std::filesystem::path> FakePlatform::cache_dir_impl() { return cache_directory; }

Result<std::filesystem::path> FakePlatform::autostart_entry_path_impl() { return autostart_entry; }


Status FakePlatform::create_window_impl(const WindowOptions& options) {
  std::lock_guard lock(mutex);
  // Logged before the checks, so a failed creation still shows in calls.
  calls.push_back("create " + options.label);
  // A scripted failure takes precedence over the duplicate check.
  if (fail_create_window.contains(options.label)) {
    return std::unexpected("cannot create window " + options.label);
  }
  if (windows.contains(options.label)) {
    return std::unexpected("window " + options.label + " exists already");
  }
  // visible, always_on_top and url start from the options; the other flags start false and scripts
  // empty.
  Window w;
  w.options = options;
  w.visible = options.visible;
  w.always_on_top = options.always_on_top;
  w.url = options.url;
  windows[options.label] = std::move(w);
  return {};
}

bool FakePlatform::window_exists_impl(std::string_view label) {
  std::lock_guard lock(mutex);
  return windows.contains(label);
}

Status FakePlatform::window_call(std::string_view label, const std::string& what,
                                 const std::function<void(Window&)>& change) {
  std::lock_guard lock(mutex);
  // Logged as "<what> <label>" even when the window is missing, which is the form calls_on splits
  // at its last space.
  calls.push_back(what + " " + std::string(label));
  auto found = windows.find(label);
  // change runs while mutex is held, so the lambdas passed in must not call back into the fake.
  if (found == windows.end()) return std::unexpected("no window " + std::string(label));
  change(found->second);
  return {};
}

Status FakePlatform::show_impl(std::string_view label) {
  return window_call(label, "show", [](Window& w) { w.visible = true; });
}
Status FakePlatform::hide_impl(std::string_view label) {
  return window_call(label, "hide", [](Window& w) {
    w.visible = false;
    // Hiding also drops focus.
    w.focused = false;
  });
}
Status FakePlatform::focus_impl(std::string_view label) {
  return window_call(label, "focus", [](Window& w) { w.focused = true; });
}
Status FakePlatform::unminimize_impl(std::string_view label) {
  return window_call(label, "unminimize", [](Window& w) { w.minimized = false; });
}
Status FakePlatform::set_always_on_top_impl(std::string_view label, bool on) {
  return window_call(label, on ? "on-top" : "not-on-top",
                     [on](Window& w) { w.always_on_top = on; });
}
Status FakePlatform::set_ignore_cursor_events_impl(std::string_view label, bool on) {
  return window_call(label, on ? "ignore-cursor" : "take-cursor",
                     [on](Window& w) { w.ignore_cursor = on; });
}
Status FakePlatform::navigate_impl(std::string_view label, const std::string& url) {
  // url is taken by reference; change runs before window_call returns, while it is still alive.
  return window_call(label, "navigate", [&url](Window& w) { w.url = url; });
}
Status FakePlatform::eval_script_impl(std::string_view label, const std::string& script) {
  return window_call(label, "eval", [&script](Window& w) { w.scripts.push_back(script); });
}

Result<bool> FakePlatform::is_visible_impl(std::string_view label) {
  std::lock_guard lock(mutex);
  auto found = windows.find(label);
  // A scripted failure and a missing window give the same error text.
  if (fail_visible_query || found == windows.end()) {
    return std::unexpected(std::string("cannot ask"));
  }
  return found->second.visible;
}

Result<bool> FakePlatform::is_minimized_impl(std::string_view label) {
  std::lock_guard lock(mutex);
  auto found = windows.find(label);
  if (fail_minimized_query || found == windows.end()) {
    return std::unexpected(std::string("cannot ask"));
  }
  return found->second.minimized;
}

Status FakePlatform::emit_impl(const std::string& event, const Json& payload) {
  std::lock_guard lock(mutex);
  events.push_back({event, payload});
  return {};
}

Status FakePlatform::create_tray_impl(const TrayOptions& options) {
  std::lock_guard lock(mutex);
  calls.push_back("create tray");
  // Logged before the check; on failure tray and its item maps stay as they were.
  if (fail_tray) return std::unexpected(std::string("no tray host"));
  tray = options;
  for (const auto& item : options.items) {
    // An item without an id cannot be addressed later, so it gets no label or check entry.
    if (item.id.empty()) continue;
    tray_labels[item.id] = item.label;
    // Only check items enter tray_checks, holding their initial state.
    if (item.kind == TrayItemKind::Check) tray_checks[item.id] = item.checked;
  }
  return {};
}

Status FakePlatform::set_tray_item_label_impl(const std::string& item_id,
                                              const std::string& label) {
  std::lock_guard lock(mutex);
  // Needs a created tray but not a known item id; an unknown id simply adds an entry.
  if (!tray) return std::unexpected(std::string("no tray"));
  tray_labels[item_id] = label;
  return {};
}

Status FakePlatform::set_tray_item_checked_impl(const std::string& item_id, bool checked) {
  std::lock_guard lock(mutex);
  if (!tray) return std::unexpected(std::string("no tray"));
  tray_checks[item_id] = checked;
  return {};
}

void FakePlatform::set_shortcut_handler_impl(ShortcutHandler handler) {
  shortcut_handler = std::move(handler);
}

void FakePlatform::register_shortcuts_impl(std::vector<Shortcut> asked, ShortcutsRegistered done) {
  std::vector<ShortcutOutcome> outcomes;
  {
    std::lock_guard lock(mutex);
    for (const auto& shortcut : asked) {
      ShortcutOutcome outcome{shortcut.id, std::nullopt, ""};
      // A failing shortcut gets an error and stays out of shortcuts; the others are recorded and
      // get a trigger only when shortcut_triggers names their id.
      if (fail_shortcut.contains(shortcut.id)) {
        outcome.error = "already taken by another program";
      } else {
        shortcuts.push_back(shortcut);
        if (auto found = shortcut_triggers.find(shortcut.id); found != shortcut_triggers.end()) {
          outcome.trigger = found->second;
        }
      }
      outcomes.push_back(std::move(outcome));
    }
  }
  // done runs outside the lock; when deferred, the test calls pending_shortcuts itself, and a
  // second deferred registration replaces the first.
  if (answer_shortcuts_later) {
    pending_shortcuts = [done = std::move(done), outcomes = std::move(outcomes)] {
      done(outcomes);
    };
  } else {
    done(std::move(outcomes));
  }
}

Status FakePlatform::show_notification_impl(const std::string& title, const std::string& body) {
  std::lock_guard lock(mutex);
  // With the switch on, nothing is added to notifications.
  if (fail_notification) return std::unexpected(std::string("no notification server"));
  notifications.push_back({title, body});
  return {};
}

Status FakePlatform::open_url_impl(const std::string& url) {
  std::lock_guard lock(mutex);
  // Logged before the check, so a refused URL still shows in calls but not in opened_urls.
  calls.push_back("open " + url);
  if (fail_open_url) return std::unexpected(std::string("no handler for the URL"));
  opened_urls.push_back(url);
  return {};
}

Status FakePlatform::save_window_state_impl() {
  std::lock_guard lock(mutex);
  // Only counts the calls; no file is written.
  ++window_state_saves;
  return {};
}

void FakePlatform::spawn_task_impl(std::function<void()> task, TaskLane lane) {
  std::lock_guard lock(mutex);
  // Tasks only queue here and run in drain, so a test decides when background work happens.
  task_lanes.push_back(lane);
  queue_.push_back(std::move(task));
}

FakePlatform::Window* FakePlatform::window(std::string_view label) {
  std::lock_guard lock(mutex);
  auto found = windows.find(label);
  // The pointer stays valid until that entry is erased or windows is cleared, though the lock is
  // released on return.
  return found == windows.end() ? nullptr : &found->second;
}

std::vector<std::string> FakePlatform::calls_on(std::string_view label) const {
  std::lock_guard lock(mutex);
  std::vector<std::string> out;
  for (const auto& call : calls) {
    // Compares only the last word of each call; e.g. "create companion" matches "companion", and
    // "create tray" matches the label "tray".
    auto space = call.rfind(' ');
    if (space != std::string::npos && call.substr(space + 1) == label) out.push_back(call);
  }
  return out;
}

}  // namespace quib::platform
