// One toplevel GTK window holding one WebKit web view, built from
// `WindowOptions`, with the window's handlers wired to its signals.
// Main thread only, like everything GTK.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/common/reload_backoff.h"
#include "platform/common/window_state.h"
#include "platform/gtk/click_through_frame.h"
#include "platform/gtk/crash_reload.h"
#include "platform/gtk/glib_ptr.h"
#include "platform/gtk/network_watch.h"
#include "platform/platform.h"

namespace quib::platform::gtk {

struct WebWindowParts {
  WebKitWebContext* context = nullptr;                   // borrowed
  GObjectPtr<WebKitUserContentManager> content_manager;  // the view's own
  GdkPixbuf* icon = nullptr;                             // borrowed; may be null
  std::optional<Rect> kept_geometry;                     // size and, if on screen, position
  std::function<void()> on_destroyed;                    // GTK destroyed the window
  std::string start_uri;  // loaded first: the page's full URL for an embedded page
};

class WebWindow {
 public:
  // Builds the window and its view; nothing is loaded or shown yet.
  WebWindow(const WindowOptions& options, WebWindowParts parts);
  ~WebWindow();
  WebWindow(const WebWindow&) = delete;
  WebWindow& operator=(const WebWindow&) = delete;

  // Loads the content and shows the window if the options say so.
  void start();

  const std::string& label() const { return options_.label; }
  bool has_bridge() const { return options_.bridge; }
  bool keeps_state() const { return options_.keep_state; }
  WebKitWebView* view() const { return view_; }
  GtkWindow* window() const { return GTK_WINDOW(window_); }

  void show();
  void hide();
  void focus();
  void unminimize();
  void set_always_on_top(bool on);
  void set_ignore_cursor_events(bool on);
  void navigate(const std::string& url);
  // Runs `script` in the top frame, in the page's world or the named one;
  // the result and any error are dropped.
  void run_script(const std::string& script, const char* world_name = nullptr);

  bool visible() const;
  bool minimized() const;
  bool always_on_top() const { return always_on_top_; }
  bool ignores_cursor() const { return ignore_cursor_; }
  // Size and position worth keeping: none while maximized, minimized or
  // fullscreen, the last ones seen while shown if it is hidden now.
  std::optional<Rect> geometry_to_keep();
  // Root coordinates of the content area's top-left corner and its size.
  std::optional<Rect> inner_rect() const;
  // A download from this view was refused; one the user started goes to
  // the window's download handler.
  void download_refused(const std::string& uri);

 private:
  void build_window();
  void build_view(WebKitWebContext* context, WebKitUserContentManager* content_manager);
  void place(const std::optional<Rect>& kept);
  std::optional<Rect> live_geometry() const;
  std::string start_uri() const;
  void forget_widgets();
  void apply_input_shape();

  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType,
                                   gpointer self);
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer self);
  NavigationRequest new_window_request(WebKitNavigationAction* action) const;
  static gboolean on_input(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog*, gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent, gpointer self);
  static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                                 gpointer self);
  static gboolean on_tls_failed(WebKitWebView*, gchar* uri, GTlsCertificate*, GTlsCertificateFlags,
                                gpointer self);
  bool show_error_page(const std::string& uri, LoadFailure failure);
  void reload_failed_page();
  void schedule_retry();
  void cancel_retry();
  static gboolean on_retry_due(gpointer self);
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_map(GtkWidget*, GdkEvent*, gpointer self);
  static void on_destroy(GtkWidget*, gpointer self);

  WindowOptions options_;
  GtkWidget* window_ = nullptr;  // owned by GTK's toplevel list; destroyed by us
  WebKitWebView* view_ = nullptr;
  bool always_on_top_ = false;
  bool ignore_cursor_ = false;
  ClickThroughFrame click_through_frame_;
  std::optional<Rect> last_geometry_;
  std::string start_uri_;
  std::function<void()> on_destroyed_;
  // The page that failed to load while the error page stands in for it.
  std::string failed_uri_;
  bool error_page_loading_ = false;
  // While the error page shows, the failed page is tried again by itself.
  RetryBackoff retry_backoff_;
  guint retry_source_ = 0;
  std::unique_ptr<NetworkWatch> network_;
  std::unique_ptr<CrashReload> crash_reload_;
  // The last navigation the view asked about, to tell whether a download
  // that follows it is one the user started.
  NavigationRequest last_navigation_;
  // Clicks and key presses in the view so far (`NavigationRequest::gesture`).
  std::uint64_t gesture_ = 0;
};

}  // namespace quib::platform::gtk
