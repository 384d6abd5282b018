// Keeps the tray icon announced to the desktop's StatusNotifierWatcher.
//
// libayatana-appindicator registers the item itself, but now and then it
// never does (its watcher proxy fails to build, and it then neither
// registers nor notices a watcher later). This watches the watcher's name
// and the library's "connection-changed": whenever a watcher is there and
// the item has not been announced a moment later, it registers the item
// itself, and keeps retrying with growing pauses until one succeeds or the
// watcher leaves. Main thread only.
#pragma once

#include <gio/gio.h>

#include <string>

#include "platform/gtk/glib_ptr.h"

namespace quib::platform::gtk {

inline constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";

// The first check after a watcher appears, and the longest pause between
// two attempts.
inline constexpr guint kRegistrationGraceMs = 1000;
inline constexpr guint kRegistrationMaxPauseMs = 30'000;

// The pause before attempt `attempt` (1 for the first retry): doubles from
// the grace period up to the longest pause. Pure.
guint registration_pause_ms(int attempt);

class TrayRegistration {
 public:
  // `indicator` is the AppIndicator (its "connection-changed" is followed);
  // `item_path` the object path the library exports the item at.
  TrayRegistration(GDBusConnection* bus, GObject* indicator, std::string item_path);
  ~TrayRegistration();
  TrayRegistration(const TrayRegistration&) = delete;
  TrayRegistration& operator=(const TrayRegistration&) = delete;

  bool registered() const { return registered_; }

 private:
  static void on_appeared(GDBusConnection*, const gchar*, const gchar*, gpointer self);
  static void on_vanished(GDBusConnection*, const gchar*, gpointer self);
  static void on_connection_changed(GObject*, gboolean connected, gpointer self);
  static gboolean on_timer(gpointer self);
  static void on_register_reply(GObject* bus, GAsyncResult* result, gpointer self);

  void check_after(guint ms);
  void stop_timer();
  void register_item();

  GObjectPtr<GDBusConnection> bus_;
  GObject* indicator_;  // borrowed; outlives this object
  std::string item_path_;
  GObjectPtr<GCancellable> cancellable_;
  guint watch_ = 0;
  gulong connection_handler_ = 0;
  guint timer_ = 0;
  bool watcher_ = false;
  bool registered_ = false;
  int attempts_ = 0;
};

}  // namespace quib::platform::gtk
