#include "platform/gtk/page_guards.h"

#include <libsoup/soup.h>

#include <memory>

#include "platform/common/content_disposition.h"

namespace quib::platform::gtk {
namespace {

void cancel_download(WebKitDownload* download, RefusedDownload* refused) {
  WebKitURIRequest* request = webkit_download_get_request(download);
  const char* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
  WebKitWebView* view = webkit_download_get_web_view(download);
  webkit_download_cancel(download);
  if (*refused) (*refused)(view, uri != nullptr ? uri : "");
}

// The engine asks for a destination before it creates or replaces any file;
// a download that got this far is refused here at the latest.
gboolean on_decide_destination(WebKitDownload* download, gchar*, gpointer) {
  webkit_download_cancel(download);
  return TRUE;
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer refused) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
  cancel_download(download, static_cast<RefusedDownload*>(refused));
}

gboolean on_print(WebKitWebView*, WebKitPrintOperation*, gpointer) {
  return TRUE;  // handled: no dialog
}

gboolean on_enter_fullscreen(WebKitWebView*, gpointer) {
  return TRUE;  // handled: the window stays as it is
}

}  // namespace

bool is_download_response(WebKitResponsePolicyDecision* decision) {
  if (!webkit_response_policy_decision_is_mime_type_supported(decision)) return true;
  WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
  SoupMessageHeaders* headers =
      response != nullptr ? webkit_uri_response_get_http_headers(response) : nullptr;
  const char* disposition =
      headers != nullptr ? soup_message_headers_get_one(headers, "Content-Disposition") : nullptr;
  return disposition != nullptr && is_attachment(disposition);
}

void refuse_downloads(WebKitWebContext* context, RefusedDownload refused) {
  g_signal_connect_data(
      context, "download-started", G_CALLBACK(on_download_started),
      new RefusedDownload(std::move(refused)),
      [](gpointer data, GClosure*) { delete static_cast<RefusedDownload*>(data); },
      GConnectFlags{});
}

void refuse_printing(WebKitWebView* view) {
  g_signal_connect(view, "print", G_CALLBACK(on_print), nullptr);
}

void refuse_fullscreen(WebKitWebView* view) {
  // Off in the settings, the page sees no fullscreen support at all; the
  // signal catches whatever request would still come.
  webkit_settings_set_enable_fullscreen(webkit_web_view_get_settings(view), FALSE);
  g_signal_connect(view, "enter-fullscreen", G_CALLBACK(on_enter_fullscreen), nullptr);
}

}  // namespace quib::platform::gtk
