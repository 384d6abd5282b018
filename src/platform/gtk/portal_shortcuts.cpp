/*
 * Binds global shortcuts through the desktop portal over D-Bus and relays their presses and
 * releases. bind calls CreateSession, whose Response leads to session_created. That method
 * subscribes to the interface's signals and calls BindShortcuts, whose Response leads to
 * shortcuts_bound and the Bound callback. Each call goes through call_with_response, which
 * subscribes to the request's Response path before calling and keeps the Request alive in
 * requests_. The destructor cancels pending calls, drops every subscription and timeout, and
 * closes the session.
 */
#include "platform/gtk/portal_shortcuts.h"

#include <cctype>

namespace quib::platform::gtk {
namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kInterface = "org.freedesktop.portal.GlobalShortcuts";
// A method call is answered at once; the answer proper comes with the
// request's Response signal. Creating a session asks the user nothing, so
// it has a deadline; binding may wait for the user's choice.
constexpr int kCallTimeoutMs = 10'000;
// Applies only to CreateSession. BindShortcuts has no deadline, since the user may take any time
// to choose.
constexpr guint kSessionDeadlineMs = 10'000;

// Returns "" when the key is missing or holds another type. Both string and object-path values are
// accepted, because session_handle may come as either.
std::string string_in(GVariant* dictionary, const char* key) {
  GVariantPtr value(g_variant_lookup_value(dictionary, key, nullptr));
  if (!value) return {};
  if (!g_variant_is_of_type(value.get(), G_VARIANT_TYPE_STRING) &&
      !g_variant_is_of_type(value.get(), G_VARIANT_TYPE_OBJECT_PATH)) {
    return {};
  }
  return g_variant_get_string(value.get(), nullptr);
}

}  // namespace

// Example: ctrl and shift set with key 'M' gives "CTRL+SHIFT+m". A key with neither modifier gives
// the lowered key alone, such as "m".
std::string portal_trigger(const Shortcut& shortcut) {
  std::string text;
  if (shortcut.ctrl) text += "CTRL+";
  if (shortcut.shift) text += "SHIFT+";
  // Letter keys are named by their lower-case keysym ("m"); digits by theirs.
  text += static_cast<char>(std::tolower(static_cast<unsigned char>(shortcut.key)));
  return text;
}

// The leading ':' is dropped and dots become underscores. For example, sender ":1.42" with token
// "quib_1" gives "/org/freedesktop/portal/desktop/request/1_42/quib_1".
std::string portal_request_path(const std::string& sender, const std::string& token) {
  std::string name = sender.starts_with(':') ? sender.substr(1) : sender;
  for (char& c : name) {
    if (c == '.') c = '_';
  }
  return std::string(kPortalPath) + "/request/" + name + "/" + token;
}

// One call answered through a Response signal.
struct PortalShortcuts::Request {
  // owner is set in call_with_response but read nowhere in this file.
  PortalShortcuts* owner = nullptr;
  std::string path;
  guint subscription = 0;
  // The GLib source id of the CreateSession timeout, or 0 when there is none or it has been
  // removed.
  guint deadline = 0;
  bool answered = false;
  std::function<void(Result<GVariant*>)> answer;

  // Runs answer at most once, whichever comes first among the Response signal, the call error and
  // the deadline. Later arrivals are ignored through answered.
  void finish(Result<GVariant*> outcome) {
    if (answered) return;
    answered = true;
    if (deadline != 0) g_source_remove(deadline);
    deadline = 0;
    answer(outcome);
  }
};

// The bus gets a reference of its own. handler_ is borrowed and must outlive this object.
PortalShortcuts::PortalShortcuts(GDBusConnection* bus, const ShortcutHandler* handler)
    : bus_(static_cast<GDBusConnection*>(g_object_ref(bus))),
      cancellable_(g_cancellable_new()),
      handler_(handler) {}

PortalShortcuts::~PortalShortcuts() {
  // Cancelling first makes the pending call callbacks return without touching this object or its
  // Requests. The only cancel in this file is here.
  g_cancellable_cancel(cancellable_.get());
  // Every request's Response subscription and timeout is dropped, so neither can reach a Request
  // that requests_ is about to free.
  for (const auto& request : requests_) {
    if (request->subscription != 0) {
      g_dbus_connection_signal_unsubscribe(bus_.get(), request->subscription);
    }
    if (request->deadline != 0) g_source_remove(request->deadline);
  }
  if (activation_subscription_ != 0) {
    g_dbus_connection_signal_unsubscribe(bus_.get(), activation_subscription_);
  }
  if (!session_.empty()) {
    // Closing the session gives the keys back to the desktop.
    g_dbus_connection_call(bus_.get(), kPortal, session_.c_str(), "org.freedesktop.portal.Session",
                           "Close", nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, 1000, nullptr,
                           nullptr, nullptr);
    // Flushes the fire-and-forget Close so it is sent before this object goes away.
    g_dbus_connection_flush_sync(bus_.get(), nullptr, nullptr);
  }
}

// Reads the interface's "version" property. Any successful reply means the portal offers global
// shortcuts, and any error other than cancellation means it does not.
void PortalShortcuts::probe(std::function<void(bool)> answer) {
  // The answer is moved to the heap because the call outlives this frame. The callback takes
  // ownership back and frees it on every path.
  auto* pending = new std::function<void(bool)>(std::move(answer));
  g_dbus_connection_call(
      bus_.get(), kPortal, kPortalPath, "org.freedesktop.DBus.Properties", "Get",
      g_variant_new("(ss)", kInterface, "version"), G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE,
      kCallTimeoutMs, cancellable_.get(),
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::function<void(bool)>> answer(
            static_cast<std::function<void(bool)>*>(data));
        ErrorSlot error;
        GVariantPtr reply(
            g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, error.out()));
        // Cancellation happens only in the destructor, so the answer is dropped rather than
        // reported as false.
        if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
        (*answer)(reply != nullptr);
      },
      pending);
}

void PortalShortcuts::call_with_response(const char* method, GVariant* parameters,
                                         const std::string& token,
                                         std::function<void(Result<GVariant*>)> answered) {
  // The Request stays in requests_ until this object is destroyed, so its pointer stays valid for
  // the signal, timeout and call callbacks.
  auto request = std::make_unique<Request>();
  request->owner = this;
  request->answer = std::move(answered);
  const char* sender = g_dbus_connection_get_unique_name(bus_.get());
  request->path = portal_request_path(sender != nullptr ? sender : "", token);
  // Subscribed before the call: the Response may follow the reply at once.
  request->subscription = g_dbus_connection_signal_subscribe(
      bus_.get(), nullptr, "org.freedesktop.portal.Request", "Response", request->path.c_str(),
      nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
         GVariant* parameters, gpointer data) {
        auto* request = static_cast<Request*>(data);
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) return;
        // Preset to a nonzero code so that a missing value reads as a refusal rather than success.
        guint32 code = 2;
        GVariant* results = nullptr;
        g_variant_get(parameters, "(u@a{sv})", &code, &results);
        GVariantPtr owned(results);
        // Code 1 is reported as the user declining. Every other nonzero code is reported as a
        // refusal by the desktop.
        if (code != 0) {
          request->finish(
              std::unexpected(std::string(code == 1 ? "the user declined global shortcuts"
                                                    : "the desktop refused global shortcuts")));
          return;
        }
        // Results are passed borrowed. owned frees them when this lambda returns, so a caller must
        // not keep the pointer.
        request->finish(results);
      },
      request.get(), nullptr);
  if (std::string(method) == "CreateSession") {
    request->deadline = g_timeout_add(
        kSessionDeadlineMs,
        [](gpointer data) {
          auto* request = static_cast<Request*>(data);
          // Cleared before finish, because this source is removed by returning G_SOURCE_REMOVE and
          // must not be removed again.
          request->deadline = 0;
          request->finish(std::unexpected(std::string("the desktop portal did not answer")));
          return G_SOURCE_REMOVE;
        },
        request.get());
  }
  Request* raw = request.get();
  requests_.push_back(std::move(request));
  // A successful reply only carries the request handle and is ignored. The outcome comes through
  // the Response subscription set up above.
  g_dbus_connection_call(
      bus_.get(), kPortal, kPortalPath, kInterface, method, parameters, G_VARIANT_TYPE("(o)"),
      G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, cancellable_.get(),
      [](GObject* source, GAsyncResult* result, gpointer data) {
        ErrorSlot error;
        GVariantPtr reply(
            g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, error.out()));
        if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
        auto* request = static_cast<Request*>(data);
        if (!reply) {
          // A failed call ends the request here, since no Response will follow.
          request->finish(std::unexpected("the desktop portal failed: " + error.message()));
        }
      },
      raw);
}

// Stores the shortcuts and callback for the later steps. The handle_token fixes the request path
// that call_with_response predicts, and each call gets a fresh token from next_token_.
void PortalShortcuts::bind(const std::vector<Shortcut>& shortcuts, Bound bound) {
  shortcuts_ = shortcuts;
  bound_ = std::move(bound);
  const std::string token = "quib_" + std::to_string(++next_token_);
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  g_variant_builder_add(&options, "{sv}", "session_handle_token",
                        g_variant_new_string("quib_session"));
  call_with_response("CreateSession", g_variant_new("(a{sv})", &options), token,
                     [this](Result<GVariant*> results) { session_created(results); });
}

// Fails with the portal's reason, or with "no session" when session_handle is missing or not an
// object path. In the second case session_ is cleared so the destructor sends no Close for it.
void PortalShortcuts::session_created(Result<GVariant*> results) {
  if (!results) return fail(results.error());
  session_ = string_in(*results, "session_handle");
  if (session_.empty() || !g_variant_is_object_path(session_.c_str())) {
    session_.clear();
    return fail("the desktop portal gave no session");
  }
  // Subscribes to every signal of the interface on the portal path, before the shortcuts are
  // bound. on_activation filters them by name and session.
  activation_subscription_ = g_dbus_connection_signal_subscribe(
      bus_.get(), nullptr, kInterface, nullptr, kPortalPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
      on_activation, this, nullptr);

  const std::string token = "quib_" + std::to_string(++next_token_);
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE("a(sa{sv})"));
  for (const auto& shortcut : shortcuts_) {
    GVariantBuilder details;
    g_variant_builder_init(&details, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&details, "{sv}", "description",
                          g_variant_new_string(shortcut.description.c_str()));
    g_variant_builder_add(&details, "{sv}", "preferred_trigger",
                          g_variant_new_string(portal_trigger(shortcut).c_str()));
    g_variant_builder_add(&list, "(sa{sv})", shortcut.id.c_str(), &details);
  }
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  // Arguments: the session, the shortcut list, an empty parent window and the options holding the
  // handle token.
  call_with_response("BindShortcuts",
                     g_variant_new("(oa(sa{sv})sa{sv})", session_.c_str(), &list, "", &options),
                     token, [this](Result<GVariant*> results) { shortcuts_bound(results); });
}

// Builds one outcome per requested shortcut, in the order of shortcuts_. A shortcut is marked
// bound only when the returned list holds its id. If the list is missing, every shortcut keeps
// "the desktop did not bind it".
void PortalShortcuts::shortcuts_bound(Result<GVariant*> results) {
  if (!results) return fail(results.error());
  std::vector<ShortcutOutcome> outcomes;
  GVariantPtr list(g_variant_lookup_value(*results, "shortcuts", G_VARIANT_TYPE("a(sa{sv})")));
  for (const auto& shortcut : shortcuts_) {
    ShortcutOutcome outcome{shortcut.id, std::string("the desktop did not bind it"), ""};
    if (list) {
      GVariantIter iter;
      g_variant_iter_init(&iter, list.get());
      const gchar* id = nullptr;
      GVariant* details = nullptr;
      while (g_variant_iter_next(&iter, "(&s@a{sv})", &id, &details)) {
        GVariantPtr owned(details);
        if (shortcut.id != id) continue;
        outcome.error.reset();
        outcome.trigger = string_in(details, "trigger_description");
      }
    }
    outcomes.push_back(std::move(outcome));
  }
  // bound_ is cleared as it runs, so a later fail cannot report a second outcome.
  if (bound_) std::exchange(bound_, nullptr)(std::move(outcomes));
}

// Stops relaying activations and reports the reason at most once. Nothing is reported when bound_
// has already run.
void PortalShortcuts::fail(const std::string& reason) {
  if (activation_subscription_ != 0) {
    g_dbus_connection_signal_unsubscribe(bus_.get(), activation_subscription_);
    activation_subscription_ = 0;
  }
  if (bound_) std::exchange(bound_, nullptr)(std::unexpected(reason));
}

void PortalShortcuts::on_activation(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                    const gchar* signal, GVariant* parameters, gpointer data) {
  auto* self = static_cast<PortalShortcuts*>(data);
  const std::string_view name = signal;
  if (name != "Activated" && name != "Deactivated") return;
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(osta{sv})"))) return;
  const gchar* session = nullptr;
  const gchar* id = nullptr;
  g_variant_get(parameters, "(&o&sta{sv})", &session, &id, nullptr, nullptr);
  // Signals for another session are ignored, as are all signals when the handler is empty.
  // "Activated" maps to a press and "Deactivated" to a release.
  if (self->session_ != session || !*self->handler_) return;
  (*self->handler_)(id, name == "Activated" ? KeyState::Pressed : KeyState::Released);
}

}  // namespace quib::platform::gtk
