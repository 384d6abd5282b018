// The control channel of the end-to-end tests (built with QUIB_E2E_HOOKS
// only): a Unix socket on which a test asks for a window's state or runs a
// script in a page's main world or sends a host event, one JSON line per
// request and per answer.
// The protocol is described in docs/e2e-control.md. Main thread only.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gtk/glib_ptr.h"
#include "platform/platform.h"

namespace quib::platform::gtk {

class WebWindow;

class E2eControl {
 public:
  struct Windows {
    std::function<WebWindow*(std::string_view label)> find;
    std::function<std::vector<std::string>()> labels;
    // {exists, registered, embedded} of the tray icon.
    std::function<Json()> tray;
    // Sends a host event to every page, as the program does.
    std::function<void(const std::string& event, const Json& payload)> emit;
  };

  // Listens on `socket_path`, replacing a stale socket file there.
  static Result<std::unique_ptr<E2eControl>> listen(const std::string& socket_path,
                                                    Windows windows);
  ~E2eControl();
  E2eControl(const E2eControl&) = delete;
  E2eControl& operator=(const E2eControl&) = delete;

  // One connected test.
  struct Client;

 private:
  E2eControl(std::string path, Windows windows)
      : path_(std::move(path)), windows_(std::move(windows)) {}

  static gboolean on_incoming(GSocketService*, GSocketConnection* connection, GObject*,
                              gpointer self);
  static void read_next(std::shared_ptr<Client> client);
  static void on_line(GObject* stream, GAsyncResult* result, gpointer client);
  void handle(const std::shared_ptr<Client>& client, const std::string& line);
  void eval(const std::shared_ptr<Client>& client, const Json& id, WebWindow& window,
            const std::string& script);
  Json window_state(std::string_view label);

  std::string path_;
  Windows windows_;
  GObjectPtr<GSocketService> service_;
};

}  // namespace quib::platform::gtk
