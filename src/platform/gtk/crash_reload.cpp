#include "platform/gtk/crash_reload.h"

#include "platform/gtk/web_process_environment.h"

namespace quib::platform::gtk {

CrashReload::CrashReload(WebKitWebView* view, std::string first_uri)
    : view_(view), shown_uri_(std::move(first_uri)) {
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_terminated), this);
}

CrashReload::~CrashReload() {
  g_clear_handle_id(&reload_source_, g_source_remove);
  g_signal_handlers_disconnect_by_data(view_, this);
}

void CrashReload::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  // Only a document that was really shown: a load refused or ended by the
  // process's death never commits.
  if (event != WEBKIT_LOAD_COMMITTED) return;
  const char* uri = webkit_web_view_get_uri(view);
  if (uri != nullptr && *uri != '\0') static_cast<CrashReload*>(data)->shown_uri_ = uri;
}

void CrashReload::on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                gpointer data) {
  auto* self = static_cast<CrashReload*>(data);
  // Ended on our own request: whoever asked decides what comes next.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  if (self->reload_source_ != 0) return;  // a reload is already waiting
  auto wait = self->backoff_.after_exit(ReloadBackoff::Clock::now());
  self->reload_source_ = g_timeout_add(static_cast<guint>(wait.count()), on_wait_over, self);
}

gboolean CrashReload::on_wait_over(gpointer data) {
  auto* self = static_cast<CrashReload*>(data);
  self->reload_source_ = 0;
  load_with_process_environment(self->view_, self->shown_uri_.c_str());
  return G_SOURCE_REMOVE;
}

}  // namespace quib::platform::gtk
