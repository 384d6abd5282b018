// The host side of the page bridge, for the windows built with `bridge`.
// Each such window gets its own content manager with the message handler
// registered in an isolated script world and the glue script injected into
// that world of the top frame only; page scripts and frames never see it.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "platform/gtk/glib_ptr.h"
#include "platform/gtk/main_thread.h"
#include "platform/platform.h"

namespace quib::platform::gtk {

// The script world of the glue; events are run there too.
inline constexpr const char* kBridgeWorld = "quib";

class Bridge {
 public:
  // Takes each page call, on the main thread, and answers it through its
  // `Reply`.
  using Dispatcher = std::function<void(Invocation)>;

  Bridge(const MainThread& main, Dispatcher dispatch)
      : main_(main), dispatch_(std::move(dispatch)) {}

  // The content manager of a new bridge window, whose calls carry `label`.
  // Main thread.
  Result<GObjectPtr<WebKitUserContentManager>> content_manager_for(const std::string& label);

 private:
  struct Source;
  static gboolean on_message(WebKitUserContentManager*, JSCValue* message,
                             WebKitScriptMessageReply* reply, gpointer source);
  void dispatch(const std::string& label, JSCValue* message, WebKitScriptMessageReply* reply);

  const MainThread& main_;
  Dispatcher dispatch_;
};

}  // namespace quib::platform::gtk
