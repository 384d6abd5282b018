#include "platform/gtk/bridge.h"

#include <gio/gio.h>

#include <atomic>
#include <memory>

#include "platform/common/bridge_protocol.h"
#include "platform/gtk/page_assets.h"

namespace quib::platform::gtk {
namespace {

constexpr const char* kHandlerName = "quib";

using ScriptReplyPtr = FreedBy<WebKitScriptMessageReply, webkit_script_message_reply_unref>;

// One page call waiting for its answer. The reply may come from any thread
// and only once; WebKit objects are touched on the main thread only, so the
// answer and the last release are both handed there.
class PendingReply {
 public:
  PendingReply(const MainThread& main, WebKitScriptMessageReply* reply, JSCContext* context,
               std::string command)
      : main_(main),
        reply_(webkit_script_message_reply_ref(reply)),
        context_(JSC_CONTEXT(g_object_ref(context))),
        command_(std::move(command)) {}

  ~PendingReply() {
    // A handler that dropped the call unanswered failed it: WebKit alone
    // would resolve the page's promise as a success with no value. The
    // references go with the posted call, which ends them on the main thread.
    std::string error = answered_ ? std::string() : "no reply from " + command_;
    main_.run_or_post([reply = reply_.release(), context = context_.release(), error] {
      ScriptReplyPtr owned_reply(reply);
      GObjectPtr<JSCContext> owned_context(context);
      if (!error.empty()) webkit_script_message_reply_return_error_message(reply, error.c_str());
    });
  }

  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  void complete(Result<Json> result) {
    if (answered_.exchange(true)) return;
    // The shared pointer keeps this object until the answer is delivered.
    main_.run_or_post([self = self_.lock(), result = std::move(result)] {
      if (self) self->deliver(result);
    });
  }

  static std::shared_ptr<PendingReply> make(const MainThread& main, WebKitScriptMessageReply* reply,
                                            JSCContext* context, std::string command) {
    auto pending = std::make_shared<PendingReply>(main, reply, context, std::move(command));
    pending->self_ = pending;
    return pending;
  }

 private:
  void deliver(const Result<Json>& result) {
    if (!result) {
      webkit_script_message_reply_return_error_message(reply_.get(), result.error().c_str());
      return;
    }
    // As JSON text, which the glue parses: WebKit's own passing of an
    // object value to the page does not keep the order of its fields.
    GObjectPtr<JSCValue> value(jsc_value_new_string(context_.get(), json_text(*result).c_str()));
    webkit_script_message_reply_return_value(reply_.get(), value.get());
  }

  const MainThread& main_;
  ScriptReplyPtr reply_;
  GObjectPtr<JSCContext> context_;
  std::string command_;
  std::atomic<bool> answered_ = false;
  std::weak_ptr<PendingReply> self_;
};

std::string load_glue() {
  GBytesPtr bytes(g_resources_lookup_data(std::string(kGlueResourcePath).c_str(),
                                          G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr));
  if (!bytes) return {};
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
  return std::string(data, size);
}

}  // namespace

struct Bridge::Source {
  Bridge* bridge;
  std::string label;
};

Result<GObjectPtr<WebKitUserContentManager>> Bridge::content_manager_for(const std::string& label) {
  static const std::string glue = load_glue();
  if (glue.empty()) return std::unexpected(std::string("bridge script missing"));

  GObjectPtr<WebKitUserContentManager> manager(webkit_user_content_manager_new());
  if (!webkit_user_content_manager_register_script_message_handler_with_reply(
          manager.get(), kHandlerName, kBridgeWorld)) {
    return std::unexpected(std::string("cannot register the bridge"));
  }
  std::string signal = std::string("script-message-with-reply-received::") + kHandlerName;
  g_signal_connect_data(
      manager.get(), signal.c_str(), G_CALLBACK(on_message), new Source{this, label},
      [](gpointer source, GClosure*) { delete static_cast<Source*>(source); }, GConnectFlags{});

  FreedBy<WebKitUserScript, webkit_user_script_unref> script(webkit_user_script_new_for_world(
      glue.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kBridgeWorld, nullptr, nullptr));
  webkit_user_content_manager_add_script(manager.get(), script.get());
  return manager;
}

gboolean Bridge::on_message(WebKitUserContentManager*, JSCValue* message,
                            WebKitScriptMessageReply* reply, gpointer data) {
  auto* source = static_cast<Source*>(data);
  source->bridge->dispatch(source->label, message, reply);
  return TRUE;
}

void Bridge::dispatch(const std::string& label, JSCValue* message,
                      WebKitScriptMessageReply* reply) {
  auto call = jsc_value_is_string(message)
                  ? parse_bridge_call(take_string(jsc_value_to_string(message)))
                  : std::unexpected(std::string("invalid bridge message"));
  if (!call) {
    webkit_script_message_reply_return_error_message(reply, call.error().c_str());
    return;
  }
  std::string command = call->command;
  auto pending = PendingReply::make(main_, reply, jsc_value_get_context(message), command);
  dispatch_({command, label, std::move(call->args),
             [pending](Result<Json> result) { pending->complete(std::move(result)); }});
}

}  // namespace quib::platform::gtk
