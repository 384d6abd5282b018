// The two web contexts of the program. Remote pages run in the page
// context, whose web processes are ended past a memory limit; the program's
// own page runs in the bridge context, the only one that serves the
// embedded page scheme. Both keep their website data
// (local storage, cookies) in the user's data folder.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/backend_config.h"
#include "platform/gtk/glib_ptr.h"
#include "platform/gtk/page_guards.h"
#include "platform/platform.h"

namespace quib::platform::gtk {

struct WebContextOptions {
  std::string application_id;
  std::string content_policy;  // sent with every embedded page asset
  BackendConfig config;
  // Whether a web view may load embedded page assets (has the bridge).
  std::function<bool(WebKitWebView*)> serves_page_to;
  // Told about each download either context refused.
  RefusedDownload download_refused;
};

class WebContexts {
 public:
  // Main thread.
  static Result<std::unique_ptr<WebContexts>> create(WebContextOptions options);

  WebKitWebContext* page_context() const { return page_.get(); }
  WebKitWebContext* bridge_context() const { return bridge_.get(); }

 private:
  WebContexts() = default;
  static void serve_page_asset(WebKitURISchemeRequest* request, gpointer self);

  WebContextOptions options_;
  GObjectPtr<WebKitWebsiteDataManager> data_;
  GObjectPtr<WebKitWebContext> page_;
  GObjectPtr<WebKitWebContext> bridge_;
};

}  // namespace quib::platform::gtk
