#include "platform/gtk/web_contexts.h"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <charconv>
#include <cstdlib>
#include <cstring>

#include "platform/gtk/memory_policy.h"
#include "platform/gtk/page_assets.h"
#include "platform/gtk/paths.h"
#include "platform/gtk/settings_context.h"

namespace quib::platform::gtk {
namespace {

void fail_request(WebKitURISchemeRequest* request, const char* message) {
  GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

// Lets demo and test builds reach a site with a certificate of their own;
// release builds carry none and trust only the system's authorities.
void trust_site_certificate(WebKitWebContext* context, const BackendConfig& config) {
  if (config.trusted_certificate_pem.empty()) return;
  GObjectPtr<GTlsCertificate> certificate(
      g_tls_certificate_new_from_pem(config.trusted_certificate_pem.c_str(), -1, nullptr));
  GUriPtr site(g_uri_parse(config.site_origin.c_str(), G_URI_FLAGS_NONE, nullptr));
  if (!certificate || !site || g_uri_get_host(site.get()) == nullptr) return;
  webkit_web_context_allow_tls_certificate_for_host(context, certificate.get(),
                                                    g_uri_get_host(site.get()));
}

// The companion page's web process is ended past 1 GiB and the page loaded
// again (CrashReload). A companion page, text and pictures, stays in the low
// hundreds of megabytes; only a runaway page gets near this.
constexpr guint kCompanionMemoryLimitMb = 1024;
// The engine's own interval. Each check measures the whole process (about
// 10 ms on a software-drawn page): every 2 s that was six times the idle
// time of the bare engine showing the same page; past the limit the page
// still gets at most this long.
constexpr double kCompanionMemoryPollSeconds = 30;

// Test builds: lower values let a test page pass the limit cheaply and be
// caught soon.
template <typename Number>
Number e2e_override(const char* variable, Number value) {
#if defined(QUIB_E2E_HOOKS)
  if (const char* text = std::getenv(variable)) {
    Number parsed{};
    auto [end, error] = std::from_chars(text, text + std::strlen(text), parsed);
    if (error == std::errc{} && *end == '\0' && parsed > 0) return parsed;
  }
#else
  (void)variable;
#endif
  return value;
}

// The remote pages' context, with the memory limit on its web processes.
GObjectPtr<WebKitWebContext> new_companion_context(WebKitWebsiteDataManager* data) {
  MemoryPressureSettingsPtr memory(webkit_memory_pressure_settings_new());
  webkit_memory_pressure_settings_set_memory_limit(
      memory.get(), e2e_override("QUIB_E2E_COMPANION_MEMORY_MB", kCompanionMemoryLimitMb));
  // Ended at the limit itself (0, the default, never ends it).
  webkit_memory_pressure_settings_set_kill_threshold(memory.get(), 1.0);
  webkit_memory_pressure_settings_set_poll_interval(
      memory.get(), e2e_override("QUIB_E2E_COMPANION_MEMORY_POLL_S", kCompanionMemoryPollSeconds));
  return new_context_with_memory_policy(data, memory);
}

}  // namespace

Result<std::unique_ptr<WebContexts>> WebContexts::create(WebContextOptions options) {
  auto data_dir = user_data_dir(options.application_id);
  if (!data_dir) return std::unexpected(data_dir.error());
  auto cache_dir = user_cache_dir(options.application_id);
  if (!cache_dir) return std::unexpected(cache_dir.error());
  auto data_base = (*data_dir / "webkit").string();
  auto cache_base = (*cache_dir / "webkit").string();

  std::unique_ptr<WebContexts> contexts(new WebContexts());
  contexts->options_ = std::move(options);
  // Both contexts share one data manager, so one set of files.
  contexts->data_.reset(webkit_website_data_manager_new("base-data-directory", data_base.c_str(),
                                                        "base-cache-directory", cache_base.c_str(),
                                                        nullptr));
  // Cookies persist like local storage does (the site's sign-in, for one).
  webkit_cookie_manager_set_persistent_storage(
      webkit_website_data_manager_get_cookie_manager(contexts->data_.get()),
      (std::filesystem::path(data_base) / "cookies.sqlite").c_str(),
      WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);

  contexts->page_ = new_companion_context(contexts->data_.get());
  contexts->bridge_ = new_settings_context(contexts->data_.get());

  const std::string& scheme = contexts->options_.config.page.scheme;
  WebKitWebContext* bridge = contexts->bridge_.get();
  webkit_web_context_register_uri_scheme(bridge, scheme.c_str(), serve_page_asset, contexts.get(),
                                         nullptr);
  webkit_security_manager_register_uri_scheme_as_display_isolated(
      webkit_web_context_get_security_manager(bridge), scheme.c_str());

  trust_site_certificate(contexts->page_.get(), contexts->options_.config);
  trust_site_certificate(bridge, contexts->options_.config);
  refuse_downloads(contexts->page_.get(), contexts->options_.download_refused);
  refuse_downloads(bridge, contexts->options_.download_refused);
  return contexts;
}

void WebContexts::serve_page_asset(WebKitURISchemeRequest* request, gpointer data) {
  auto* self = static_cast<WebContexts*>(data);
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  if (view == nullptr || !self->options_.serves_page_to || !self->options_.serves_page_to(view)) {
    fail_request(request, "not found");
    return;
  }
  const PageAsset* asset =
      find_page_asset(self->options_.config.page, webkit_uri_scheme_request_get_uri(request));
  if (asset == nullptr) {
    fail_request(request, "not found");
    return;
  }
  // Stored compressed in the program; the lookup decompresses.
  GBytesPtr bytes(g_resources_lookup_data(resource_path(*asset).c_str(),
                                          G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr));
  if (!bytes) {
    fail_request(request, "not found");
    return;
  }
  gsize size = g_bytes_get_size(bytes.get());
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
  GObjectPtr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
  std::string mime(asset->mime_type);
  webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
  webkit_uri_scheme_response_set_content_type(response.get(), mime.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", mime.c_str());
  soup_message_headers_append(headers, "Content-Security-Policy",
                              self->options_.content_policy.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes it
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace quib::platform::gtk
