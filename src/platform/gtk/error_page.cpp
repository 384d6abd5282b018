/*
 * Decides which WebKit load errors call for the built-in failure page, and builds that page as one
 * HTML string. classify_load_error turns a GError into a LoadFailure, or into nothing when the
 * error is not a failure to show. error_page_html builds the document from the given texts and
 * retry URL. Each inserted value is escaped at attribute level, so a quote cannot close an
 * attribute. Neither function keeps any state.
 */
#include "platform/gtk/error_page.h"

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include "platform/gtk/markup_escape.h"

namespace quib::platform::gtk {
namespace {

// Every text goes where an attribute value could: quotes escaped too.
std::string escaped(const std::string& text) { return escape_markup(text, MarkupPlace::Attribute); }

// "!important" wins over the inline opacity the window gives every page.
constexpr const char* kStyle =
    "html{opacity:1!important;background:#1e2127;color:#f1f1f1;height:100%}"
    "body{margin:0;min-height:100%;display:flex;align-items:center;justify-content:center;"
    "font:16px/1.5 system-ui,sans-serif}"
    "main{max-width:26em;padding:24px;text-align:center}"
    "h1{font-size:1.3em;margin:0 0 .6em}p{margin:0 0 1em}"
    "a.retry{display:inline-block;padding:.5em 1.8em;border-radius:6px;background:#3b78e7;"
    "color:#fff;text-decoration:none;font-weight:600}"
    ".hint{color:#b9bcc2;font-size:.9em}";

}  // namespace

std::optional<LoadFailure> classify_load_error(const GError* error, bool online) {
  // A missing error yields no page, not a generic failure.
  if (error == nullptr) return std::nullopt;
  // These domains come from a navigation that was refused or turned into a download, not from a
  // page that could not be reached.
  if (error->domain == WEBKIT_POLICY_ERROR || error->domain == WEBKIT_DOWNLOAD_ERROR ||
      error->domain == WEBKIT_PLUGIN_ERROR) {
    return std::nullopt;
  }
  // A cancelled load, as reported by WebKit or by GIO, was replaced by a newer one, and a failure
  // page would cover that newer load.
  if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
      g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    return std::nullopt;
  }
  // The monitor's offline view is checked before the error's domain, so a resolver error while
  // offline is reported as Offline, not HostNotFound.
  if (!online) return LoadFailure::Offline;
  if (error->domain == G_RESOLVER_ERROR) return LoadFailure::HostNotFound;
  if (error->domain == G_TLS_ERROR) return LoadFailure::Tls;
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE) ||
      g_error_matches(error, G_IO_ERROR, G_IO_ERROR_HOST_UNREACHABLE)) {
    return LoadFailure::Offline;
  }
  // Every other error, such as a refused connection in the IO domain, falls to Unreachable.
  return LoadFailure::Unreachable;
}

std::string error_page_html(const ErrorPageTexts& texts, const std::string& retry_url) {
  std::string html = "<!DOCTYPE html><html lang=\"" + escaped(texts.lang) + "\"><head>";
  html += "<meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width\">";
  html += "<title>" + escaped(texts.title) + "</title><style>" + kStyle + "</style></head>";
  html += "<body><main><h1 id=\"title\">" + escaped(texts.title) + "</h1>";
  html += "<p id=\"message\">" + escaped(texts.message) + "</p>";
  html += "<p><a class=\"retry\" id=\"retry\" href=\"" + escaped(retry_url) + "\">" +
          escaped(texts.retry) + "</a></p>";
  html += "<p class=\"hint\" id=\"hint\">" + escaped(texts.hint) + "</p>";
  html += "</main></body></html>";
  return html;
}

}  // namespace quib::platform::gtk
