// Global shortcuts through the desktop's portal
// (org.freedesktop.portal.GlobalShortcuts on org.freedesktop.portal.Desktop),
// for Wayland sessions, where no program can grab keys itself. A session is
// created, the shortcuts are bound in one request with their usual keys as
// the preferred triggers (the desktop may ask its user, who may choose
// others), and every `Activated` signal of the session is a press.
// Main thread only: the bus's signals arrive in the main context.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gtk/glib_ptr.h"
#include "platform/platform.h"

namespace quib::platform::gtk {

// The portal's trigger text for a shortcut: "CTRL+SHIFT+m" for Ctrl+Shift+M
// (modifiers by their XKB names, then the key's keysym name). Pure.
std::string portal_trigger(const Shortcut& shortcut);

// The object path of the request a call with `token` answers through, for
// the connection with the unique name `sender` (":1.42"). Pure.
std::string portal_request_path(const std::string& sender, const std::string& token);

class PortalShortcuts {
 public:
  // Either the portal's outcome for every shortcut, or the reason it could
  // not be used at all (then nothing is bound).
  using Bound = std::function<void(Result<std::vector<ShortcutOutcome>>)>;

  // `handler` is asked at every press and release; it must outlive this.
  PortalShortcuts(GDBusConnection* bus, const ShortcutHandler* handler);
  ~PortalShortcuts();
  PortalShortcuts(const PortalShortcuts&) = delete;
  PortalShortcuts& operator=(const PortalShortcuts&) = delete;

  // Whether the portal offers global shortcuts; `answer` runs on the main
  // thread, after at most a few seconds.
  void probe(std::function<void(bool)> answer);
  // Once only.
  void bind(const std::vector<Shortcut>& shortcuts, Bound bound);

 private:
  struct Request;
  void call_with_response(const char* method, GVariant* parameters, const std::string& token,
                          std::function<void(Result<GVariant*>)> answered);
  void session_created(Result<GVariant*> results);
  void shortcuts_bound(Result<GVariant*> results);
  void fail(const std::string& reason);
  static void on_activation(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                            const gchar* signal, GVariant* parameters, gpointer self);

  GObjectPtr<GDBusConnection> bus_;
  GObjectPtr<GCancellable> cancellable_;
  const ShortcutHandler* handler_;
  std::vector<Shortcut> shortcuts_;
  Bound bound_;
  std::string session_;
  guint activation_subscription_ = 0;
  std::vector<std::unique_ptr<Request>> requests_;
  unsigned next_token_ = 0;
};

}  // namespace quib::platform::gtk
