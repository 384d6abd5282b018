// A platform for unit tests: records every call, lets a test script the
// answers, and runs tasks only when the test drains them, so a test decides
// when "the task pool" runs. Work handed to "the main thread" runs at once
// on the calling thread.
#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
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
  };
  struct Event {
    std::string name;
    Json payload;
  };

  // --- scripted answers
  std::set<std::string> fail_create_window;  // labels whose creation fails
  std::set<std::string> fail_shortcut;       // shortcut ids whose registration fails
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
  std::optional<int> quit_code;
  std::optional<std::filesystem::path> restarted_with;
  CommandHandler command_handler;
  ShortcutHandler shortcut_handler;
  std::function<void()> second_instance_handler;

  // --- driving
  // Runs queued tasks until none is left.
  void drain();
  // Sends one page call as the web view would; returns the reply, if any
  // arrived during the call and the drain after it.
  std::optional<Result<Json>> invoke(const std::string& window_label, const std::string& command,
                                     Json args);
  // What a declined invocation is answered with.
  static constexpr const char* kUnknownCommand = "unknown command";

  // --- Platform
  int run(const AppIdentity& identity, SetupHandler setup) override;
  void quit(int code) override;
  void restart(const std::filesystem::path& executable) override;
  void set_second_instance_handler(std::function<void()> handler) override;
  Result<std::filesystem::path> config_dir() override;
  Result<std::filesystem::path> cache_dir() override;
  Status create_window(const WindowOptions& options) override;
  bool window_exists(std::string_view label) override;
  Status show(std::string_view label) override;
  Status hide(std::string_view label) override;
  Status focus(std::string_view label) override;
  Status unminimize(std::string_view label) override;
  Status set_always_on_top(std::string_view label, bool on) override;
  Status set_ignore_cursor_events(std::string_view label, bool on) override;
  Status navigate(std::string_view label, const std::string& url) override;
  Status eval_script(std::string_view label, const std::string& script) override;
  Result<bool> is_visible(std::string_view label) override;
  Result<bool> is_minimized(std::string_view label) override;
  void set_command_handler(CommandHandler handler) override;
  Status emit(const std::string& event, const Json& payload) override;
  Status create_tray(const TrayOptions& options) override;
  Status set_tray_item_label(const std::string& item_id, const std::string& label) override;
  Status set_tray_item_checked(const std::string& item_id, bool checked) override;
  void set_shortcut_handler(ShortcutHandler handler) override;
  Status register_shortcut(const Shortcut& shortcut) override;
  Status show_notification(const std::string& title, const std::string& body) override;
  Status open_url(const std::string& url) override;
  Status save_window_state() override;
  void spawn_task(std::function<void()> task) override;
  void run_on_main(std::function<void()> work) override;

  // Test helpers over the recorded state.
  Window* window(std::string_view label);
  std::vector<std::string> calls_on(std::string_view label) const;

 private:
  Status window_call(std::string_view label, const std::string& what,
                     const std::function<void(Window&)>& change);
  std::deque<std::function<void()>> queue_;
};

}  // namespace quib::platform
