#include "platform/gtk/web_window.h"

#include <gdk/gdkx.h>

#include <vector>

#include "platform/gtk/error_page.h"
#include "platform/gtk/heap_trim.h"
#include "platform/gtk/page_guards.h"
#include "platform/gtk/web_process_environment.h"

namespace quib::platform::gtk {
namespace {

WebWindow* self_of(gpointer data) { return static_cast<WebWindow*>(data); }

std::string navigation_uri(WebKitNavigationAction* action) {
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
  return uri != nullptr ? uri : "";
}

bool is_user_gesture(WebKitNavigationAction* action) {
  return webkit_navigation_action_is_user_gesture(action) != FALSE;
}

std::vector<Rect> monitor_rects(GdkDisplay* display) {
  std::vector<Rect> rects;
  int count = gdk_display_get_n_monitors(display);
  for (int i = 0; i < count; ++i) {
    GdkRectangle area;
    gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &area);
    rects.push_back({area.x, area.y, area.width, area.height});
  }
  return rects;
}

void drop_script_result(GObject* view, GAsyncResult* result, gpointer) {
  ErrorSlot error;
  GObjectPtr<JSCValue> value(
      webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, error.out()));
}

constexpr GdkWindowState kUnkeptStates = static_cast<GdkWindowState>(
    GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN);

}  // namespace

WebWindow::WebWindow(const WindowOptions& options, WebWindowParts parts)
    : options_(options),
      always_on_top_(options.always_on_top),
      start_uri_(std::move(parts.start_uri)),
      on_destroyed_(std::move(parts.on_destroyed)) {
  build_window();
  build_view(parts.context, parts.content_manager.get());
  if (parts.icon != nullptr) gtk_window_set_icon(GTK_WINDOW(window_), parts.icon);
  place(parts.kept_geometry);
}

std::string WebWindow::start_uri() const { return start_uri_; }

void WebWindow::start() {
  load_with_process_environment(view_, start_uri().c_str());
  if (options_.visible) show();
}

WebWindow::~WebWindow() {
  if (window_ == nullptr) return;
  g_signal_handlers_disconnect_by_data(window_, this);
  g_signal_handlers_disconnect_by_data(view_, this);
  GtkWidget* window = window_;
  forget_widgets();
  gtk_widget_destroy(window);
}

void WebWindow::forget_widgets() {
  cancel_retry();
  crash_reload_.reset();
  window_ = nullptr;
  view_ = nullptr;
}

void WebWindow::build_window() {
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(window_);
  gtk_window_set_title(window, options_.title.c_str());
  if (options_.inner_size.width > 0 && options_.inner_size.height > 0) {
    gtk_window_set_default_size(window, options_.inner_size.width, options_.inner_size.height);
  }
  if (options_.min_inner_size.width > 0 || options_.min_inner_size.height > 0) {
    GdkGeometry hints{};
    hints.min_width = options_.min_inner_size.width;
    hints.min_height = options_.min_inner_size.height;
    gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
  }
  gtk_window_set_resizable(window, options_.resizable);
  gtk_window_set_decorated(window, options_.decorations);
  gtk_window_set_keep_above(window, options_.always_on_top);
  if (options_.transparent) {
    // The visual has to be chosen before the window is realized.
    GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window_));
    if (rgba != nullptr) gtk_widget_set_visual(window_, rgba);
    gtk_widget_set_app_paintable(window_, TRUE);
  }
  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
  g_signal_connect(window_, "map-event", G_CALLBACK(on_map), this);
}

void WebWindow::build_view(WebKitWebContext* context, WebKitUserContentManager* content_manager) {
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                       "user-content-manager", content_manager, nullptr));
  if (options_.content == Content::EmbeddedPage) {
    // The program's own page is a plain document: drawn without accelerated
    // compositing its web process keeps no compositing buffers.
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view_),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  if (options_.transparent) {
    GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(view_, &clear);
  }
  g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view_, "create", G_CALLBACK(on_create), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
  // Seen before the engine handles them: each one is a new gesture.
  g_signal_connect(view_, "button-press-event", G_CALLBACK(on_input), this);
  g_signal_connect(view_, "key-press-event", G_CALLBACK(on_input), this);
  g_signal_connect(view_, "script-dialog", G_CALLBACK(on_script_dialog), this);
  if (options_.on_load_failed) {
    g_signal_connect(view_, "load-failed", G_CALLBACK(on_load_failed), this);
    g_signal_connect(view_, "load-failed-with-tls-errors", G_CALLBACK(on_tls_failed), this);
    network_ = std::make_unique<NetworkWatch>([this] { reload_failed_page(); });
  }
  // A remote page never puts the print dialog over the game, nor itself
  // over the whole screen.
  if (options_.content == Content::RemoteUrl) {
    refuse_printing(view_);
    refuse_fullscreen(view_);
  }
  crash_reload_ = std::make_unique<CrashReload>(view_, start_uri());
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  gtk_widget_show(GTK_WIDGET(view_));
}

void WebWindow::place(const std::optional<Rect>& kept) {
  if (!kept) return;
  gtk_window_set_default_size(GTK_WINDOW(window_), kept->width, kept->height);
  // A position on a monitor that is gone would put the window out of reach.
  if (intersects_any(*kept, monitor_rects(gtk_widget_get_display(window_)))) {
    gtk_window_move(GTK_WINDOW(window_), kept->x, kept->y);
    last_geometry_ = kept;
  }
}

void WebWindow::show() {
  if (window_ == nullptr) return;
  // Shown again after a hide, the window comes back where it was rather
  // than where the window manager would place a new one.
  if (!gtk_widget_get_visible(window_) && last_geometry_) {
    gtk_window_move(GTK_WINDOW(window_), last_geometry_->x, last_geometry_->y);
  }
  gtk_widget_show(window_);
}

void WebWindow::hide() {
  if (window_ == nullptr) return;
  if (auto geometry = live_geometry()) last_geometry_ = geometry;
  gtk_widget_hide(window_);
  trim_heap_soon();
}

void WebWindow::focus() {
  if (window_ == nullptr) return;
  GdkWindow* surface = gtk_widget_get_window(window_);
  // A real server time stamp keeps focus-stealing prevention from ignoring
  // a request that comes from a hotkey or the tray rather than this window.
  if (surface != nullptr && GDK_IS_X11_WINDOW(surface)) {
    gtk_window_present_with_time(GTK_WINDOW(window_), gdk_x11_get_server_time(surface));
  } else {
    gtk_window_present(GTK_WINDOW(window_));
  }
}

void WebWindow::unminimize() {
  if (window_ != nullptr) gtk_window_deiconify(GTK_WINDOW(window_));
}

void WebWindow::set_always_on_top(bool on) {
  if (window_ == nullptr) return;
  always_on_top_ = on;
  gtk_window_set_keep_above(GTK_WINDOW(window_), on);
}

void WebWindow::set_ignore_cursor_events(bool on) {
  if (window_ == nullptr) return;
  ignore_cursor_ = on;
  apply_input_shape();
  click_through_frame_.update(window_, on, options_.decorations);
}

void WebWindow::apply_input_shape() {
  // GTK keeps the shape and applies it again whenever the window is
  // realized. An empty input shape lets every click through; none resets.
  cairo_region_t* nothing = ignore_cursor_ ? cairo_region_create() : nullptr;
  gtk_widget_input_shape_combine_region(window_, nothing);
  GdkWindow* surface = gtk_widget_get_window(window_);
  // Set on the window itself too: GTK skips a shape it already has, and a
  // reparenting window manager copies it to its frame only when it changes.
  if (surface != nullptr) gdk_window_input_shape_combine_region(surface, nothing, 0, 0);
  if (nothing != nullptr) cairo_region_destroy(nothing);
  // The request waits in the output buffer otherwise, and a click sent
  // right after would still hit the window.
  gdk_display_flush(gtk_widget_get_display(window_));
}

gboolean WebWindow::on_map(GtkWidget*, GdkEvent*, gpointer data) {
  WebWindow* self = self_of(data);
  // A reparenting window manager (openbox) builds a new frame at every map,
  // which takes clicks again until the client's shape is set once more.
  if (self->ignore_cursor_) self->apply_input_shape();
  return FALSE;
}

void WebWindow::navigate(const std::string& url) {
  if (view_ != nullptr) load_with_process_environment(view_, url.c_str());
}

void WebWindow::run_script(const std::string& script, const char* world_name) {
  if (view_ == nullptr) return;
  webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, world_name, nullptr, nullptr,
                                      drop_script_result, nullptr);
}

bool WebWindow::visible() const { return window_ != nullptr && gtk_widget_get_visible(window_); }

bool WebWindow::minimized() const {
  if (window_ == nullptr) return false;
  GdkWindow* surface = gtk_widget_get_window(window_);
  return surface != nullptr && (gdk_window_get_state(surface) & GDK_WINDOW_STATE_ICONIFIED) != 0;
}

std::optional<Rect> WebWindow::live_geometry() const {
  if (window_ == nullptr || !gtk_widget_get_mapped(window_)) return std::nullopt;
  GdkWindow* surface = gtk_widget_get_window(window_);
  if (surface == nullptr || (gdk_window_get_state(surface) & kUnkeptStates) != 0) {
    return std::nullopt;
  }
  Rect rect;
  gtk_window_get_position(GTK_WINDOW(window_), &rect.x, &rect.y);
  gtk_window_get_size(GTK_WINDOW(window_), &rect.width, &rect.height);
  return rect;
}

std::optional<Rect> WebWindow::geometry_to_keep() {
  if (window_ == nullptr) return std::nullopt;
  if (gtk_widget_get_mapped(window_)) {
    GdkWindow* surface = gtk_widget_get_window(window_);
    if (surface != nullptr && (gdk_window_get_state(surface) & kUnkeptStates) != 0) {
      return std::nullopt;
    }
    last_geometry_ = live_geometry();
  }
  return last_geometry_;
}

std::optional<Rect> WebWindow::inner_rect() const {
  if (window_ == nullptr) return std::nullopt;
  GdkWindow* surface = gtk_widget_get_window(window_);
  if (surface == nullptr) return std::nullopt;
  Rect rect;
  gdk_window_get_origin(surface, &rect.x, &rect.y);
  rect.width = gdk_window_get_width(surface);
  rect.height = gdk_window_get_height(surface);
  return rect;
}

gboolean WebWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer data) {
  WebWindow* self = self_of(data);
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
      WebKitNavigationAction* action =
          webkit_navigation_policy_decision_get_navigation_action(navigation);
      NavigationRequest request{navigation_uri(action), is_user_gesture(action), self->gesture_};
      self->last_navigation_ = request;
      bool load = !self->options_.on_navigation ||
                  self->options_.on_navigation(request) == NavigationDecision::Load;
      if (load) {
        webkit_policy_decision_use(decision);
      } else {
        webkit_policy_decision_ignore(decision);
      }
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
      auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
      NavigationRequest request = self->new_window_request(
          webkit_navigation_policy_decision_get_navigation_action(navigation));
      // Never a second web view: the handler decides what else happens.
      webkit_policy_decision_ignore(decision);
      if (self->options_.on_new_window) self->options_.on_new_window(request);
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
      // Nothing is ever saved to the user's folders: what the view cannot
      // show is refused rather than downloaded.
      auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      if (!is_download_response(response)) {
        webkit_policy_decision_use(decision);
        return TRUE;
      }
      webkit_policy_decision_ignore(decision);
      WebKitURIRequest* request = webkit_response_policy_decision_get_request(response);
      const char* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
      self->download_refused(uri != nullptr ? uri : "");
      return TRUE;
    }
    default:
      return FALSE;
  }
}

void WebWindow::download_refused(const std::string& uri) {
  if (!options_.on_download) return;
  const bool user_started = last_navigation_.user_initiated && last_navigation_.url == uri;
  options_.on_download({uri, user_started, last_navigation_.gesture});
}

GtkWidget* WebWindow::on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
  // window.open() arrives here without a new-window decision first.
  WebWindow* self = self_of(data);
  if (self->options_.on_new_window) self->options_.on_new_window(self->new_window_request(action));
  return nullptr;
}

NavigationRequest WebWindow::new_window_request(WebKitNavigationAction* action) const {
  return {navigation_uri(action), is_user_gesture(action), gesture_};
}

gboolean WebWindow::on_input(GtkWidget*, GdkEvent*, gpointer data) {
  ++self_of(data)->gesture_;
  return FALSE;  // the page gets it as always
}

gboolean WebWindow::on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
  // While clicks pass through the window nobody can answer a dialog in it:
  // handled without showing, it is answered at once (alert closed, confirm
  // false, prompt null) and the page runs on. A page that asks before it is
  // left is left: the program's own navigation (a new locale) goes ahead.
  if (!self_of(data)->ignore_cursor_) return FALSE;
  if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) {
    webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
  }
  return TRUE;
}

void WebWindow::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  WebWindow* self = self_of(data);
  if (event == WEBKIT_LOAD_COMMITTED) {
    // Any page but the error page itself ends the failed state (the failed
    // load never commits).
    if (!self->error_page_loading_) {
      self->failed_uri_.clear();
      self->cancel_retry();
      self->retry_backoff_.reset();
    }
    self->error_page_loading_ = false;
  }
  if (event == WEBKIT_LOAD_FINISHED) trim_heap_soon();
  if (!self->options_.on_page_load) return;
  if (event == WEBKIT_LOAD_STARTED) self->options_.on_page_load(PageLoad::Started);
  if (event == WEBKIT_LOAD_FINISHED) self->options_.on_page_load(PageLoad::Finished);
}

gboolean WebWindow::on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                                   gpointer data) {
  auto failure = classify_load_error(error, NetworkWatch::online());
  return failure && self_of(data)->show_error_page(uri != nullptr ? uri : "", *failure);
}

gboolean WebWindow::on_tls_failed(WebKitWebView*, gchar* uri, GTlsCertificate*,
                                  GTlsCertificateFlags, gpointer data) {
  return self_of(data)->show_error_page(uri != nullptr ? uri : "", LoadFailure::Tls);
}

bool WebWindow::show_error_page(const std::string& uri, LoadFailure failure) {
  if (view_ == nullptr || uri.empty()) return false;
  std::string html = error_page_html(options_.on_load_failed(failure), uri);
  failed_uri_ = uri;
  error_page_loading_ = true;
  // Shown under the failed URL: the navigation policy lets it in as the
  // page it stands for, and Retry is a plain link back to it.
  webkit_web_view_load_alternate_html(view_, html.c_str(), uri.c_str(), uri.c_str());
  schedule_retry();
  return true;
}

void WebWindow::reload_failed_page() {
  if (failed_uri_.empty() || view_ == nullptr) return;
  // One try at a time: a failure shows the error page again, which
  // schedules the next.
  cancel_retry();
  webkit_web_view_load_uri(view_, failed_uri_.c_str());
}

void WebWindow::schedule_retry() {
  cancel_retry();
  const auto wait = retry_backoff_.after_failure();
  retry_source_ = g_timeout_add(static_cast<guint>(wait.count()), on_retry_due, this);
}

void WebWindow::cancel_retry() { g_clear_handle_id(&retry_source_, g_source_remove); }

gboolean WebWindow::on_retry_due(gpointer data) {
  WebWindow* self = self_of(data);
  self->retry_source_ = 0;
  self->reload_failed_page();
  return G_SOURCE_REMOVE;
}

gboolean WebWindow::on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  WebWindow* self = self_of(data);
  if (!self->options_.on_close_requested) return FALSE;
  // Keep: the handler has hidden the window itself if it wanted to.
  return self->options_.on_close_requested() == CloseDecision::Keep;
}

void WebWindow::on_destroy(GtkWidget*, gpointer data) {
  WebWindow* self = self_of(data);
  self->forget_widgets();
  if (self->on_destroyed_) self->on_destroyed_();
}

}  // namespace quib::platform::gtk
