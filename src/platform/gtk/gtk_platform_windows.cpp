// The windows of the GTK platform: creation, the calls on them from any
// thread, events to the pages, and the kept window state.
#include "platform/gtk/bridge_protocol.h"
#include "platform/gtk/gtk_platform_impl.h"
#include "platform/gtk/window_state.h"

namespace quib::platform::gtk {
namespace {

std::string no_window(std::string_view label) { return "no window " + std::string(label); }

}  // namespace

Status GtkPlatform::ensure_web_contexts() {
  if (contexts_) return {};
  WebContextOptions options;
  options.application_id = application_id();
  {
    std::lock_guard lock(identity_mutex_);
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
  options.download_refused = [this](WebKitWebView* view, const std::string& uri) {
    for (const auto& [label, window] : windows_) {
      if (window->view() == view) window->download_refused(uri);
    }
  };
  auto contexts = WebContexts::create(std::move(options));
  if (!contexts) return std::unexpected(contexts.error());
  contexts_ = std::move(*contexts);
  return {};
}

Status GtkPlatform::create_window(const WindowOptions& options) {
  if (!main_.is_current()) return std::unexpected(std::string("main thread only"));
  if (window_exists(options.label)) {
    return std::unexpected("window " + options.label + " exists already");
  }
  if (auto ready = ensure_web_contexts(); !ready) return ready;

  WebWindowParts parts;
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
  if (options.keep_state) parts.kept_geometry = kept_geometry(options.label);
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

bool GtkPlatform::window_exists(std::string_view label) {
  std::lock_guard lock(windows_mutex_);
  return windows_.contains(label);
}

WebWindow* GtkPlatform::find_window(std::string_view label) const {
  auto found = windows_.find(label);
  return found == windows_.end() ? nullptr : found->second.get();
}

std::vector<std::string> GtkPlatform::window_labels() const {
  std::lock_guard lock(windows_mutex_);
  std::vector<std::string> labels;
  for (const auto& [label, window] : windows_) labels.push_back(label);
  return labels;
}

void GtkPlatform::forget_window(const std::string& label) {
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
  std::map<std::string, std::unique_ptr<WebWindow>, std::less<>> windows;
  {
    std::lock_guard lock(windows_mutex_);
    windows.swap(windows_);
  }
  windows.clear();
}

Status GtkPlatform::on_window(std::string_view label, std::function<void(WebWindow&)> change) {
  if (!window_exists(label)) return std::unexpected(no_window(label));
  on_main([this, label = std::string(label), change = std::move(change)] {
    // The window may have gone while the call waited.
    if (WebWindow* window = find_window(label)) change(*window);
  });
  return {};
}

Status GtkPlatform::show(std::string_view label) {
  return on_window(label, [](WebWindow& w) { w.show(); });
}

Status GtkPlatform::hide(std::string_view label) {
  return on_window(label, [](WebWindow& w) { w.hide(); });
}

Status GtkPlatform::focus(std::string_view label) {
  return on_window(label, [](WebWindow& w) { w.focus(); });
}

Status GtkPlatform::unminimize(std::string_view label) {
  return on_window(label, [](WebWindow& w) { w.unminimize(); });
}

Status GtkPlatform::set_always_on_top(std::string_view label, bool on) {
  return on_window(label, [on](WebWindow& w) { w.set_always_on_top(on); });
}

Status GtkPlatform::set_ignore_cursor_events(std::string_view label, bool on) {
  return on_window(label, [on](WebWindow& w) { w.set_ignore_cursor_events(on); });
}

Status GtkPlatform::navigate(std::string_view label, const std::string& url) {
  return on_window(label, [url](WebWindow& w) { w.navigate(url); });
}

Status GtkPlatform::eval_script(std::string_view label, const std::string& script) {
  return on_window(label, [script](WebWindow& w) { w.run_script(script); });
}

Result<bool> GtkPlatform::is_visible(std::string_view label) {
  if (!main_.is_current()) return std::unexpected(std::string("main thread only"));
  WebWindow* window = find_window(label);
  if (window == nullptr) return std::unexpected(no_window(label));
  return window->visible();
}

Result<bool> GtkPlatform::is_minimized(std::string_view label) {
  if (!main_.is_current()) return std::unexpected(std::string("main thread only"));
  WebWindow* window = find_window(label);
  if (window == nullptr) return std::unexpected(no_window(label));
  return window->minimized();
}

// ----- bridge ------------------------------------------------------------------------

void GtkPlatform::set_command_handler(CommandHandler handler) {
  bridge_.set_handler(std::move(handler));
}

Status GtkPlatform::emit(const std::string& event, const Json& payload) {
  on_main([this, script = event_script(event, payload)] {
    for (const auto& [label, window] : windows_) {
      if (window->has_bridge()) window->run_script(script, kBridgeWorld);
    }
  });
  return {};
}

// ----- window state -------------------------------------------------------------

std::optional<Rect> GtkPlatform::kept_geometry(std::string_view label) {
  auto folder = config_dir();
  if (!folder) return std::nullopt;
  auto states = read_window_states(*folder / kWindowStateFile);
  auto found = states.find(label);
  if (found == states.end()) return std::nullopt;
  return found->second;
}

Status GtkPlatform::save_window_state() {
  if (!main_.is_current()) return std::unexpected(std::string("main thread only"));
  auto folder = config_dir();
  if (!folder) return std::unexpected(folder.error());
  auto file = *folder / kWindowStateFile;
  // Windows not saved now (maximized, never shown) keep what they had.
  WindowStates states = read_window_states(file);
  for (const auto& [label, window] : windows_) {
    if (!window->keeps_state()) continue;
    if (auto geometry = window->geometry_to_keep()) states[label] = *geometry;
  }
  return write_window_states(file, states);
}

}  // namespace quib::platform::gtk
