// Brings a window's page back when its web process ends (a crash, the
// memory limit, a kill): WebKit alone leaves the view blank for good. The
// page shown last is loaded again after the back-off's wait. Main thread
// only; lives as long as its view.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "platform/common/reload_backoff.h"

namespace quib::platform::gtk {

class CrashReload {
 public:
  // `first_uri` is loaded if the process ends before any page has finished.
  CrashReload(WebKitWebView* view, std::string first_uri);
  ~CrashReload();
  CrashReload(const CrashReload&) = delete;
  CrashReload& operator=(const CrashReload&) = delete;

 private:
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent, gpointer self);
  static void on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self);
  static gboolean on_wait_over(gpointer self);

  WebKitWebView* view_;  // borrowed: the window owns it and this object
  std::string shown_uri_;
  ReloadBackoff backoff_;
  guint reload_source_ = 0;
};

}  // namespace quib::platform::gtk
