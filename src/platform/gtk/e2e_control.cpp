/*
 * Serves end-to-end test requests on a Unix socket. `listen` binds and starts a socket service;
 * each accepted connection becomes a shared `Client` whose lines are read asynchronously, one read
 * outstanding at a time. `handle` parses each line as a JSON object, dispatches on its `op` field,
 * and answers on the same connection with `{id, ok, value}` or `{id, ok, error}`. A client stays
 * alive through the heap-held `shared_ptr` passed to each pending read and each pending `eval`, so
 * it outlives its hang-up until its last answer is written.
 */
#include "platform/gtk/e2e_control.h"

#include <gio/gunixsocketaddress.h>
#include <webkit2/webkit2.h>

#include <unistd.h>

#include "platform/common/bridge_protocol.h"
#include "platform/gtk/network_watch.h"
#include "platform/gtk/web_window.h"

namespace quib::platform::gtk {

// `owner` is a plain pointer back to the control; `input` wraps the connection's input stream for
// line reads.
struct E2eControl::Client {
  E2eControl* owner;
  GObjectPtr<GSocketConnection> connection;
  GObjectPtr<GDataInputStream> input;

  // Writes the whole answer as one newline-ended line, blocking; write errors are ignored.
  void answer(const Json& message) {
    std::string line = json_text(message) + "\n";
    GOutputStream* output = g_io_stream_get_output_stream(G_IO_STREAM(connection.get()));
    // A test that hung up no longer wants the answer.
    g_output_stream_write_all(output, line.data(), line.size(), nullptr, nullptr, nullptr);
  }
};

namespace {

// The request's `id` is echoed back so the test can pair answers with requests; it is null when
// the request had none.
Json success(const Json& id, Json value) {
  return Json{{"id", id}, {"ok", true}, {"value", std::move(value)}};
}

Json failure(const Json& id, std::string error) {
  return Json{{"id", id}, {"ok", false}, {"error", std::move(error)}};
}

// A missing or non-string field gives an empty string, so a request without `op` is answered with
// `unknown op: `.
std::string string_field(const Json& request, std::string_view name) {
  auto found = request.find(name);
  return found != request.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Serialises with an indent of 0 and parses the text back, so the answer carries JSON data rather
// than a JS value.
Json from_js(JSCValue* value) {
  // Undefined (and anything else JSON cannot hold) becomes null.
  GCharPtr text(jsc_value_to_json(value, 0));
  if (!text) return nullptr;
  return Json::parse(text.get(), nullptr, /*allow_exceptions=*/false);
}

// Carries the client and request id across the asynchronous script call; it is heap-owned and
// freed by the completion callback.
struct PendingEval {
  std::shared_ptr<E2eControl::Client> client;
  Json id;
};

}  // namespace

// The stale socket file is removed first: binding to a path that already exists fails. The control
// is built before the service so `on_incoming` gets a stable pointer that lives as long as the
// returned `unique_ptr`.
Result<std::unique_ptr<E2eControl>> E2eControl::listen(const std::string& socket_path,
                                                       Windows windows) {
  unlink(socket_path.c_str());
  std::unique_ptr<E2eControl> control(new E2eControl(socket_path, std::move(windows)));
  control->service_.reset(g_socket_service_new());
  GObjectPtr<GSocketAddress> address(g_unix_socket_address_new(socket_path.c_str()));
  ErrorSlot error;
  if (!g_socket_listener_add_address(G_SOCKET_LISTENER(control->service_.get()), address.get(),
                                     G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_DEFAULT, nullptr,
                                     nullptr, error.out())) {
    return std::unexpected("control socket: " + error.message());
  }
  g_signal_connect(control->service_.get(), "incoming", G_CALLBACK(on_incoming), control.get());
  g_socket_service_start(control->service_.get());
  return control;
}

// The order matters: the service stops accepting and closes, and its handler is disconnected so
// `on_incoming` cannot see a destroyed `this`. The socket file is removed last.
E2eControl::~E2eControl() {
  g_socket_service_stop(service_.get());
  g_socket_listener_close(G_SOCKET_LISTENER(service_.get()));
  g_signal_handlers_disconnect_by_data(service_.get(), this);
  unlink(path_.c_str());
}

// The connection is referenced so it outlives the signal emission. Returning `TRUE` marks the
// connection as taken and stops other handlers.
gboolean E2eControl::on_incoming(GSocketService*, GSocketConnection* connection, GObject*,
                                 gpointer self) {
  auto client = std::make_shared<Client>();
  client->owner = static_cast<E2eControl*>(self);
  client->connection.reset(G_SOCKET_CONNECTION(g_object_ref(connection)));
  client->input.reset(
      g_data_input_stream_new(g_io_stream_get_input_stream(G_IO_STREAM(connection))));
  read_next(client);
  return TRUE;
}

// The new heap `shared_ptr` is the read's only hold on the client until `on_line` takes it back.
void E2eControl::read_next(std::shared_ptr<Client> client) {
  GDataInputStream* input = client->input.get();
  g_data_input_stream_read_line_async(input, G_PRIORITY_DEFAULT, nullptr, on_line,
                                      new std::shared_ptr<Client>(std::move(client)));
}

// The `unique_ptr` reclaims the heap `shared_ptr` on every path. A null line (end of stream or
// error) starts no new read, so the client is freed once no `eval` still holds it.
void E2eControl::on_line(GObject* stream, GAsyncResult* result, gpointer data) {
  std::unique_ptr<std::shared_ptr<Client>> client(static_cast<std::shared_ptr<Client>*>(data));
  gsize length = 0;
  GCharPtr line(
      g_data_input_stream_read_line_finish(G_DATA_INPUT_STREAM(stream), result, &length, nullptr));
  if (!line) return;  // hung up: the client goes when its last answer is out
  (*client)->owner->handle(*client, std::string(line.get(), length));
  read_next(std::move(*client));
}

// A line that is not valid JSON, or not an object, is answered with a null `id`, since none can be
// read from it.
void E2eControl::handle(const std::shared_ptr<Client>& client, const std::string& line) {
  Json request = Json::parse(line, nullptr, /*allow_exceptions=*/false);
  if (!request.is_object()) {
    client->answer(failure(nullptr, "invalid request"));
    return;
  }
  Json id = request.contains("id") ? request["id"] : Json(nullptr);
  std::string op = string_field(request, "op");
  if (op == "windows") {
    client->answer(success(id, windows_.labels()));
  } else if (op == "network-back") {
    // Simulates the network coming back, as the watcher would report it.
    NetworkWatch::report_change(true);
    client->answer(success(id, nullptr));
  } else if (op == "tray") {
    client->answer(success(id, windows_.tray()));
  } else if (op == "window") {
    client->answer(success(id, window_state(string_field(request, "window"))));
  } else if (op == "eval") {
    std::string label = string_field(request, "window");
    // A window without a view cannot run scripts, so it fails the same way as an unknown label.
    WebWindow* window = windows_.find(label);
    if (window == nullptr || window->view() == nullptr) {
      client->answer(failure(id, "no window " + label));
      return;
    }
    eval(client, id, *window, string_field(request, "script"));
  } else if (op == "emit") {
    std::string event = string_field(request, "event");
    if (event.empty()) {
      client->answer(failure(id, "no event"));
      return;
    }
    // A request without `payload` sends the event with a null payload.
    windows_.emit(event, request.contains("payload") ? request["payload"] : Json(nullptr));
    client->answer(success(id, nullptr));
  } else {
    client->answer(failure(id, "unknown op: " + op));
  }
}

// The answer comes from the completion callback, possibly after answers to later requests on the
// same connection; the echoed `id` is what lets the test match them. A script error is answered
// with its message as a failure.
void E2eControl::eval(const std::shared_ptr<Client>& client, const Json& id, WebWindow& window,
                      const std::string& script) {
  // The page's own world: the test sees exactly what the page's scripts see.
  webkit_web_view_call_async_javascript_function(
      window.view(), script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* view, GAsyncResult* result, gpointer data) {
        std::unique_ptr<PendingEval> pending(static_cast<PendingEval*>(data));
        ErrorSlot error;
        GObjectPtr<JSCValue> value(webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(view), result, error.out()));
        if (!value) {
          pending->client->answer(failure(pending->id, error.message()));
          return;
        }
        Json answer = from_js(value.get());
        pending->client->answer(success(pending->id, std::move(answer)));
      },
      new PendingEval{client, id});
}

// Each field has a default, so an unknown label returns `exists: false` with no position, size or
// `url`. A window with no inner rectangle keeps those four fields null.
Json E2eControl::window_state(std::string_view label) {
  WebWindow* window = windows_.find(label);
  Json state = {{"exists", window != nullptr},
                {"visible", false},
                {"minimized", false},
                {"x", nullptr},
                {"y", nullptr},
                {"width", nullptr},
                {"height", nullptr},
                {"url", nullptr},
                {"alwaysOnTop", false},
                {"ignoreCursor", false}};
  if (window == nullptr) return state;
  state["visible"] = window->visible();
  state["minimized"] = window->minimized();
  if (auto rect = window->inner_rect()) {
    state["x"] = rect->x;
    state["y"] = rect->y;
    state["width"] = rect->width;
    state["height"] = rect->height;
  }
  // `url` stays null when there is no view or the view has no URI yet.
  const char* uri = window->view() != nullptr ? webkit_web_view_get_uri(window->view()) : nullptr;
  if (uri != nullptr) state["url"] = uri;
  state["alwaysOnTop"] = window->always_on_top();
  state["ignoreCursor"] = window->ignores_cursor();
  return state;
}

}  // namespace quib::platform::gtk
