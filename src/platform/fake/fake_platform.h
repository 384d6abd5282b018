// A platform for unit tests: records every call, lets a test script the
// answers, and runs tasks only when the test drains them, so a test decides
// when "the task pool" runs. It sits behind the same front as the real
// backend, so the thread rules and their texts hold here too.
//
// Threads: the thread that built the fake is its main thread. A task runs
// on that thread too, inside `drain`, but counts as off the main thread
// while it runs: its main-thread calls fail and its hand-offs run at once,
// as the main thread that serves them while the task waits. Work the main
// thread hands to itself (`run_on_main`) runs at once as well, so logic that
// waits for it may be called straight from a test. Work handed over from
// another thread waits in a queue until the main thread drains.
#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"

namespace quib::platform {

class FakePlatform final : public Platform {
 public:
  struct Window {
    WindowOptions options;
    bool visible = false;
    bool minimized = false;
    bool focused = false;
    bool always_on_top = false;
    bool ignore_cursor = false;
    std::string url;
    std::vector<std::string> scripts;  // eval_script calls, in order
  };
  struct Notification {
    std::string title;
    std::string body;
    bool operator==(const Notification&) const = default;
  };
  struct Event {
    std::string name;
    Json payload;
  };

  // --- scripted answers
  std::set<std::string> fail_create_window;              // labels whose creation fails
  std::set<std::string> fail_shortcut;                   // shortcut ids whose registration fails
  std::map<std::string, std::string> shortcut_triggers;  // what the desktop says it bound
  // Holds the answer to a registration in `pending_shortcuts` until the
  // test calls it, as a desktop that answers over D-Bus does.
  bool answer_shortcuts_later = false;
  std::function<void()> pending_shortcuts;
  bool fail_tray = false;
  bool fail_config_dir = false;
  bool fail_visible_query = false;
  bool fail_minimized_query = false;
  bool fail_open_url = false;
  bool fail_notification = false;
  std::filesystem::path config_directory = "/tmp/quib-fake-config";
  // Runs before each piece of work handed to the main thread, as whatever
  // else the main thread did first (another task's hand-off).
  std::function<void()> before_main_work;
  std::filesystem::path cache_directory = "/tmp/quib-fake-cache";
  std::filesystem::path autostart_entry = "/tmp/quib-fake-autostart/app.quib.companion.desktop";

  // --- what happened (read after the calls; guarded by `mutex` while
  // other threads may call in)
  mutable std::mutex mutex;
  std::map<std::string, Window, std::less<>> windows;
  std::vector<std::string> calls;  // "show companion", "hide panel", ...
  std::vector<Notification> notifications;
  std::vector<Event> events;
  std::vector<std::string> opened_urls;
  std::vector<Shortcut> shortcuts;
  std::optional<TrayOptions> tray;
  std::map<std::string, std::string> tray_labels;
  std::map<std::string, bool> tray_checks;
  int window_state_saves = 0;
  std::vector<TaskLane> task_lanes;  // the lane of each spawned task, in order
  std::optional<int> quit_code;
  std::optional<std::filesystem::path> restarted_with;
  ShortcutHandler shortcut_handler;
  std::function<void()> second_instance_handler;

  // --- driving
  // Runs the work handed to the main thread and the queued tasks until
  // neither is left. Main thread.
  void drain();
  // Sends one page call as the web view would, on the main thread; returns
  // the reply, if any arrived during the call and the drain after it.
  std::optional<Result<Json>> invoke(const std::string& window_label, const std::string& command,
                                     Json args);

  // Test helpers over the recorded state.
  Window* window(std::string_view label);
  std::vector<std::string> calls_on(std::string_view label) const;

 protected:
  bool is_main_thread() const override;
  void post_to_main(std::function<void()> work) override;

  int run_impl(const AppIdentity& identity, SetupHandler setup) override;
  void quit_impl(int code) override;
  void restart_impl(const std::filesystem::path& executable) override;
  void set_second_instance_handler_impl(std::function<void()> handler) override;
  Result<std::filesystem::path> config_dir_impl() override;
  Result<std::filesystem::path> cache_dir_impl() override;
  Result<std::filesystem::path> autostart_entry_path_impl() override;
  Status create_window_impl(const WindowOptions& options) override;
  bool window_exists_impl(std::string_view label) override;
  Status show_impl(std::string_view label) override;
  Status hide_impl(std::string_view label) override;
  Status focus_impl(std::string_view label) override;
  Status unminimize_impl(std::string_view label) override;
  Status set_always_on_top_impl(std::string_view label, bool on) override;
  Status set_ignore_cursor_events_impl(std::string_view label, bool on) override;
  Status navigate_impl(std::string_view label, const std::string& url) override;
  Status eval_script_impl(std::string_view label, const std::string& script) override;
  Result<bool> is_visible_impl(std::string_view label) override;
  Result<bool> is_minimized_impl(std::string_view label) override;
  Status emit_impl(const std::string& event, const Json& payload) override;
  Status create_tray_impl(const TrayOptions& options) override;
  Status set_tray_item_label_impl(const std::string& item_id, const std::string& label) override;
  Status set_tray_item_checked_impl(const std::string& item_id, bool checked) override;
  void set_shortcut_handler_impl(ShortcutHandler handler) override;
  void register_shortcuts_impl(std::vector<Shortcut> shortcuts, ShortcutsRegistered done) override;
  Status show_notification_impl(const std::string& title, const std::string& body) override;
  Status open_url_impl(const std::string& url) override;
  Status save_window_state_impl() override;
  void spawn_task_impl(std::function<void()> task, TaskLane lane) override;

 private:
  Status window_call(std::string_view label, const std::string& what,
                     const std::function<void(Window&)>& change);
  // Runs `work` as the main thread: not as a task, after `before_main_work`.
  void run_as_main(const std::function<void()>& work);
  // One piece of work handed over from another thread, or one task, if
  // any; false when both queues are empty.
  bool run_next();

  const std::thread::id main_thread_ = std::this_thread::get_id();
  // Whether a task runs now; read and written on the main thread only.
  bool in_task_ = false;
  std::deque<std::function<void()>> main_queue_;
  std::deque<std::function<void()>> queue_;
};

}  // namespace quib::platform
