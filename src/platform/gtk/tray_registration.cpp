/*
 * Registers the tray item with the StatusNotifierWatcher on its own when the library has not. The
 * name watch drives the state: an appearing watcher resets it and arms a one-shot timer, and a
 * vanishing one clears it and stops the timer. When the timer fires with a watcher present and the
 * item unregistered, it calls RegisterStatusNotifierItem. A failed reply re-arms the timer with a
 * pause chosen from `attempts_`. All callbacks share `watcher_`, `registered_`, `attempts_` and
 * `timer_` on the main loop.
 */
#include "platform/gtk/tray_registration.h"

#include <algorithm>

namespace quib::platform::gtk {
namespace {

constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr const char* kWatcherInterface = "org.kde.StatusNotifierWatcher";

TrayRegistration* self_of(gpointer data) { return static_cast<TrayRegistration*>(data); }

}  // namespace

// Example: attempt 1 gives 1000 ms, attempt 3 gives 4000 ms, and attempt 6 doubles to 32000 ms,
// then clamps to 30000 ms. Attempt 0 or below gives 1000 ms.
guint registration_pause_ms(int attempt) {
  guint pause = kRegistrationGraceMs;
  // Doubling stops once the cap is reached, so a large attempt count cannot overflow `pause`.
  for (int i = 1; i < attempt && pause < kRegistrationMaxPauseMs; ++i) pause *= 2;
  return std::min(pause, kRegistrationMaxPauseMs);
}

TrayRegistration::TrayRegistration(GDBusConnection* bus, GObject* indicator, std::string item_path)
    : bus_(G_DBUS_CONNECTION(g_object_ref(bus))),
      indicator_(indicator),
      item_path_(std::move(item_path)),
      cancellable_(g_cancellable_new()) {
  connection_handler_ =
      g_signal_connect(indicator_, "connection-changed", G_CALLBACK(on_connection_changed), this);
  watch_ = g_bus_watch_name_on_connection(bus_.get(), kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                          on_appeared, on_vanished, this, nullptr);
}

TrayRegistration::~TrayRegistration() {
  // A reply still on its way finds the call cancelled and leaves this alone.
  g_cancellable_cancel(cancellable_.get());
  stop_timer();
  g_bus_unwatch_name(watch_);
  g_signal_handler_disconnect(indicator_, connection_handler_);
}

void TrayRegistration::on_appeared(GDBusConnection*, const gchar*, const gchar*, gpointer data) {
  TrayRegistration* self = self_of(data);
  self->watcher_ = true;
  self->registered_ = false;
  // A newly appeared watcher starts the backoff over from the grace period.
  self->attempts_ = 0;
  // The library registers by itself when it works; give it a moment.
  self->check_after(kRegistrationGraceMs);
}

void TrayRegistration::on_vanished(GDBusConnection*, const gchar*, gpointer data) {
  TrayRegistration* self = self_of(data);
  self->watcher_ = false;
  self->registered_ = false;
  self->stop_timer();
}

void TrayRegistration::on_connection_changed(GObject*, gboolean connected, gpointer data) {
  TrayRegistration* self = self_of(data);
  self->registered_ = connected != FALSE;
  if (self->registered_) self->stop_timer();
}

gboolean TrayRegistration::on_timer(gpointer data) {
  TrayRegistration* self = self_of(data);
  // Returning G_SOURCE_REMOVE ends this source, so the id is zeroed first to keep stop_timer from
  // removing it again.
  self->timer_ = 0;
  if (self->watcher_ && !self->registered_) self->register_item();
  return G_SOURCE_REMOVE;
}

void TrayRegistration::check_after(guint ms) {
  stop_timer();
  timer_ = g_timeout_add(ms, on_timer, this);
}

void TrayRegistration::stop_timer() {
  if (timer_ != 0) g_source_remove(timer_);
  timer_ = 0;
}

void TrayRegistration::register_item() {
  // Read by the reply: after the first failed call, attempts_ is 1 and the retry waits 1000 ms.
  ++attempts_;
  g_dbus_connection_call(bus_.get(), kWatcherName, kWatcherPath, kWatcherInterface,
                         "RegisterStatusNotifierItem", g_variant_new("(s)", item_path_.c_str()),
                         nullptr, G_DBUS_CALL_FLAGS_NONE, -1, cancellable_.get(), on_register_reply,
                         this);
}

void TrayRegistration::on_register_reply(GObject* bus, GAsyncResult* result, gpointer data) {
  ErrorSlot error;
  GVariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, error.out()));
  // A cancelled call means the destructor has run, so `data` must not be touched.
  if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
  TrayRegistration* self = self_of(data);
  if (!error) {
    self->registered_ = true;
    return;
  }
  if (self->watcher_) self->check_after(registration_pause_ms(self->attempts_));
}

}  // namespace quib::platform::gtk
