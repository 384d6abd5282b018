// The windows of the GTK platform: creation, the calls on them from any
// thread, events to the pages, and the kept window state.
#include "platform/common/bridge_protocol.h"
#include "platform/common/window_state.h"
#include "platform/gtk/gtk_platform_impl.h"
#include "platform/gtk/page_assets.h"

namespace quib::platform::gtk {
// Builds the shared web contexts on the first call; later calls return at once, so every window
// uses the same contexts.
Status GtkPlatform::ensure_web_contexts() {
  if (contexts_) return {};
  WebContextOptions options;
  options.application_id = application_id();
  options.config = config_;
  {
    std::lock_guard lock(identity_mutex_);
    // Read under identity_mutex_, the lock that guards identity_.
    options.content_policy = identity_.content_policy;
  }
  // Only the program's own page, shown in a window with the bridge, is
  // served the embedded assets.
  options.serves_page_to = [this](WebKitWebView* view) {
    for (const auto& [label, window] : windows_) {
      if (window->view() == view) return window->has_bridge();
    }
    return false;
  };
  // Passes the refused URI to the window that owns the view; a view no window owns is ignored.
  options.download_refused = [this](WebKitWebView* view, const std::string& uri) {
    for (const auto& [label, window] : windows_) {
      if (window->view() == view) window->download_refused(uri);
    }
  };
  auto contexts = WebContexts::create(std::move(options));
  // On failure contexts_ stays empty, so the next window creation tries again.
  if (!contexts) return std::unexpected(contexts.error());
  contexts_ = std::move(*contexts);
  return {};
}

Status GtkPlatform::create_window_impl(const WindowOptions& options) {
  // Labels are unique: a duplicate label is refused before anything is built.
  if (window_exists_impl(options.label)) {
    return std::unexpected("window " + options.label + " exists already");
  }
  if (auto ready = ensure_web_contexts(); !ready) return ready;

  WebWindowParts parts;
  // A bridged window gets the bridge's content manager for its label and the bridge context. Any
  // other window gets a fresh, empty manager and the page context.
  if (options.bridge) {
    auto manager = bridge_.content_manager_for(options.label);
    if (!manager) return std::unexpected(manager.error());
    parts.content_manager = std::move(*manager);
    parts.context = contexts_->bridge_context();
  } else {
    parts.content_manager.reset(webkit_user_content_manager_new());
    parts.context = contexts_->page_context();
  }
  parts.icon = icon_.get();
  // An embedded page's address is built from the configured page and the requested URL; any other
  // content loads options.url as given.
  parts.start_uri =
      options.content == Content::EmbeddedPage ? page_url(config_.page, options.url) : options.url;
  // The state file is read only for windows that keep state.
  if (options.keep_state) parts.kept_geometry = kept_geometry(options.label);
  // Captures the label by value, so the callback can erase the window's entry when GTK destroys
  // the window.
  parts.on_destroyed = [this, label = options.label] { forget_window(label); };

  auto window = std::make_unique<WebWindow>(options, std::move(parts));
  WebWindow* built = window.get();
  {
    std::lock_guard lock(windows_mutex_);
    windows_[options.label] = std::move(window);
  }
  // Loading may ask the window's handlers at once; by now they find it.
  built->start();
  return {};
}

bool GtkPlatform::window_exists_impl(std::string_view label) {
  std::lock_guard lock(windows_mutex_);
  return windows_.contains(label);
}

WebWindow* GtkPlatform::find_window(std::string_view label) const {
  auto found = windows_.find(label);
  return found == windows_.end() ? nullptr : found->second.get();
}

// Copies the labels under the lock, so the caller can walk them while windows come and go.
std::vector<std::string> GtkPlatform::window_labels() const {
  std::lock_guard lock(windows_mutex_);
  std::vector<std::string> labels;
  for (const auto& [label, window] : windows_) labels.push_back(label);
  return labels;
}

void GtkPlatform::forget_window(const std::string& label) {
  // The window is taken out under the lock but deleted outside it.
  std::unique_ptr<WebWindow> gone;
  {
    std::lock_guard lock(windows_mutex_);
    auto found = windows_.find(label);
    if (found == windows_.end()) return;
    gone = std::move(found->second);
    windows_.erase(found);
  }
  // GTK is still inside the window's "destroy" emission: delete it later.
  MainThread::post([window = gone.release()] { delete window; });
}

void GtkPlatform::destroy_windows() {
  // Swaps windows_ empty under the lock, then destroys the windows with the lock released.
  // Anything a destruction triggers can take the lock again; forget_window then finds no entry and
  // returns.
  std::map<std::string, std::unique_ptr<WebWindow>, std::less<>> windows;
  {
    std::lock_guard lock(windows_mutex_);
    windows.swap(windows_);
  }
  windows.clear();
}

// Returns no_window_error for an unknown label. Otherwise it runs change at once on the caller's
// thread.
Status GtkPlatform::with_window(std::string_view label,
                                const std::function<void(WebWindow&)>& change) {
  WebWindow* window = find_window(label);
  if (window == nullptr) return std::unexpected(no_window_error(label));
  change(*window);
  return {};
}

Status GtkPlatform::show_impl(std::string_view label) {
  return with_window(label, [](WebWindow& w) { w.show(); });
}

Status GtkPlatform::hide_impl(std::string_view label) {
  return with_window(label, [](WebWindow& w) { w.hide(); });
}

Status GtkPlatform::focus_impl(std::string_view label) {
  return with_window(label, [](WebWindow& w) { w.focus(); });
}

Status GtkPlatform::unminimize_impl(std::string_view label) {
  return with_window(label, [](WebWindow& w) { w.unminimize(); });
}

Status GtkPlatform::set_always_on_top_impl(std::string_view label, bool on) {
  return with_window(label, [on](WebWindow& w) { w.set_always_on_top(on); });
}

Status GtkPlatform::set_ignore_cursor_events_impl(std::string_view label, bool on) {
  return with_window(label, [on](WebWindow& w) { w.set_ignore_cursor_events(on); });
}

Status GtkPlatform::navigate_impl(std::string_view label, const std::string& url) {
  return with_window(label, [url](WebWindow& w) { w.navigate(url); });
}

Status GtkPlatform::eval_script_impl(std::string_view label, const std::string& script) {
  return with_window(label, [script](WebWindow& w) { w.run_script(script); });
}

Result<bool> GtkPlatform::is_visible_impl(std::string_view label) {
  WebWindow* window = find_window(label);
  if (window == nullptr) return std::unexpected(no_window_error(label));
  return window->visible();
}

Result<bool> GtkPlatform::is_minimized_impl(std::string_view label) {
  WebWindow* window = find_window(label);
  if (window == nullptr) return std::unexpected(no_window_error(label));
  return window->minimized();
}

// ----- bridge ------------------------------------------------------------------------

Status GtkPlatform::emit_impl(const std::string& event, const Json& payload) {
  // Builds the script once and runs it in the bridge world of every bridged window; windows
  // without the bridge never receive events. Always succeeds.
  const std::string script = event_script(event, payload);
  for (const auto& [label, window] : windows_) {
    if (window->has_bridge()) window->run_script(script, kBridgeWorld);
  }
  return {};
}

// ----- window state -------------------------------------------------------------

std::optional<Rect> GtkPlatform::kept_geometry(std::string_view label) {
  // Each failure, whether there is no config folder or no entry for the label, yields nothing.
  auto folder = config_dir();
  if (!folder) return std::nullopt;
  auto states = read_window_states(*folder / kWindowStateFile);
  auto found = states.find(label);
  if (found == states.end()) return std::nullopt;
  return found->second;
}

Status GtkPlatform::save_window_state_impl() {
  auto folder = config_dir();
  if (!folder) return std::unexpected(folder.error());
  auto file = *folder / kWindowStateFile;
  // Windows not saved now (maximized, never shown) keep what they had.
  WindowStates states = read_window_states(file);
  for (const auto& [label, window] : windows_) {
    if (!window->keeps_state()) continue;
    // A window whose geometry_to_keep gives nothing leaves its earlier entry as it was. Entries of
    // windows that are no longer open stay too.
    if (auto geometry = window->geometry_to_keep()) states[label] = *geometry;
  }
  // The merged map is written back as a whole.
  return write_window_states(file, states);
}

}  // namespace quib::platform::gtk
