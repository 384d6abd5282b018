// The GTK 3 / WebKitGTK 4.1 platform. Public face: gtk_platform.h.
#pragma once

#include <gtk/gtk.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/backend_config.h"
#include "platform/common/task_pool.h"
#include "platform/gtk/bridge.h"
#include "platform/gtk/glib_ptr.h"
#include "platform/gtk/hotkeys.h"
#include "platform/gtk/instance_lock.h"
#include "platform/gtk/main_thread.h"
#include "platform/gtk/notifications.h"
#include "platform/gtk/tray.h"
#include "platform/gtk/web_contexts.h"
#include "platform/gtk/web_window.h"
#include "platform/platform.h"

namespace quib::platform::gtk {

// Only declared here, because the control_ member that uses it exists only in builds with
// QUIB_E2E_HOOKS.
class E2eControl;

// The GTK realization of Platform. Every override is private, so code that holds a GtkPlatform
// reaches them only through a Platform reference. State shared across threads is either atomic or
// guarded by a mutex; the rest belongs to the main thread.
class GtkPlatform final : public Platform {
 public:
  explicit GtkPlatform(BackendConfig config);
  ~GtkPlatform() override;

 private:
  // Compares against the thread that built main_, which is the thread that constructed this
  // object.
  bool is_main_thread() const override { return main_.is_current(); }
  // Static, because the queue belongs to GLib's default main context and not to this object.
  void post_to_main(std::function<void()> work) override { MainThread::post(std::move(work)); }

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
  // --- application life (gtk_platform.cpp)
  static void on_startup(GApplication*, gpointer self);
  static void on_activate(GApplication*, gpointer self);
  void run_setup();
  void finish_tasks();
  bool another_instance_holds_lock();
  void start_control_channel();
  void exec_restart();
  void close_windows();
  std::string application_id() const;

  // --- windows (gtk_platform_windows.cpp)
  Status ensure_web_contexts();
  // Reads windows_ without taking windows_mutex_, relying on the main thread being the only thread
  // that changes the map.
  WebWindow* find_window(std::string_view label) const;  // main thread
  std::vector<std::string> window_labels() const;
  void forget_window(const std::string& label);
  void destroy_windows();
  std::optional<Rect> kept_geometry(std::string_view label);
  // Applies `change` to the window. Main thread.
  Status with_window(std::string_view label, const std::function<void(WebWindow&)>& change);

  // Fixed at construction; ensure_web_contexts copies it into the web context options.
  const BackendConfig config_;
  MainThread main_;
  // A finished task wakes the main loop, which may be waiting for the
  // pool to drain at exit.
  // The task pool: two threads for the commands, two for network
  // transfers (TaskLane).
  TaskPool pool_{2, [] { g_main_context_wakeup(nullptr); }};
  // A separate pool, so that long transfers do not occupy the two command threads.
  TaskPool network_pool_{2, [] { g_main_context_wakeup(nullptr); }};
  // Declared after main_, so main_ is already built when the bridge is given it. Calls from the
  // pages go to dispatch_call.
  Bridge bridge_{main_, [this](Invocation call) { dispatch_call(std::move(call)); }};

  // Guards identity_; ensure_web_contexts takes it to read the content policy.
  mutable std::mutex identity_mutex_;
  AppIdentity identity_;

  GObjectPtr<GtkApplication> app_;
  SetupHandler setup_;
  bool set_up_ = false;
  // Atomic, so that threads other than the main one may read and write it.
  std::atomic<int> exit_code_ = 0;
  // Set by `restart` on the main thread; read there after the event loop
  // has ended.
  std::optional<std::filesystem::path> restart_with_;
  InstanceLock instance_lock_;

  std::function<void()> second_instance_handler_;
  ShortcutHandler shortcut_handler_;

  // Windows get only the raw pointer through WebWindowParts. windows_ is declared later, so the
  // windows are destroyed before the icon.
  GObjectPtr<GdkPixbuf> icon_;
  std::unique_ptr<NotificationSender> notifications_;
  std::unique_ptr<Hotkeys> hotkeys_;
  std::unique_ptr<Tray> tray_;
  // Empty until the first window is created, when ensure_web_contexts fills it.
  std::unique_ptr<WebContexts> contexts_;

  // Changed on the main thread only, under the lock; other threads only
  // look labels up, under the lock.
  mutable std::mutex windows_mutex_;
  // std::less<> lets find and contains take a string_view label without building a std::string.
  std::map<std::string, std::unique_ptr<WebWindow>, std::less<>> windows_;

#if defined(QUIB_E2E_HOOKS)
  std::unique_ptr<E2eControl> control_;
#endif
};

}  // namespace quib::platform::gtk
