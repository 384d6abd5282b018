// The GTK 3 / WebKitGTK 4.1 platform. Public face: gtk_platform.h.
#pragma once

#include <gtk/gtk.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/gtk/bridge.h"
#include "platform/gtk/glib_ptr.h"
#include "platform/gtk/instance_lock.h"
#include "platform/gtk/main_thread.h"
#include "platform/gtk/notifications.h"
#include "platform/gtk/shortcuts.h"
#include "platform/gtk/task_pool.h"
#include "platform/gtk/tray.h"
#include "platform/gtk/web_contexts.h"
#include "platform/gtk/web_window.h"
#include "platform/platform.h"

namespace quib::platform::gtk {

class E2eControl;

class GtkPlatform final : public Platform {
 public:
  GtkPlatform();
  ~GtkPlatform() override;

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
  WebWindow* find_window(std::string_view label) const;  // main thread
  std::vector<std::string> window_labels() const;
  void forget_window(const std::string& label);
  void destroy_windows();
  std::optional<Rect> kept_geometry(std::string_view label);
  // Applies `change` to the window on the main thread; fails at once when
  // there is no such window.
  Status on_window(std::string_view label, std::function<void(WebWindow&)> change);
  // Runs `work` now on the main thread, else queues it.
  void on_main(std::function<void()> work) { main_.run_or_post(std::move(work)); }

  MainThread main_;
  // A finished task wakes the main loop, which may be waiting for the
  // pool to drain at exit.
  TaskPool pool_{2, [] { g_main_context_wakeup(nullptr); }};
  Bridge bridge_{main_};

  mutable std::mutex identity_mutex_;
  AppIdentity identity_;

  GObjectPtr<GtkApplication> app_;
  SetupHandler setup_;
  bool set_up_ = false;
  std::atomic<int> exit_code_ = 0;
  // Set by `restart`; read after the event loop has ended.
  std::mutex restart_mutex_;
  std::optional<std::filesystem::path> restart_with_;
  InstanceLock instance_lock_;

  std::function<void()> second_instance_handler_;
  ShortcutHandler shortcut_handler_;

  GObjectPtr<GdkPixbuf> icon_;
  std::unique_ptr<NotificationSender> notifications_;
  std::unique_ptr<Shortcuts> shortcuts_;
  std::unique_ptr<Tray> tray_;
  std::unique_ptr<WebContexts> contexts_;

  // Changed on the main thread only, under the lock; other threads only
  // look labels up, under the lock.
  mutable std::mutex windows_mutex_;
  std::map<std::string, std::unique_ptr<WebWindow>, std::less<>> windows_;

#if defined(QUIB_E2E_HOOKS)
  std::unique_ptr<E2eControl> control_;
#endif
};

}  // namespace quib::platform::gtk
