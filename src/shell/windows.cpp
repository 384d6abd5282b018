#include "shell/windows.h"

#include <memory>

#include "base/result.h"
#include "settings/config.h"
#include "shell/host_locale.h"
#include "shell/locales.h"
#include "shell/outside_opens.h"
#include "shell/policies.h"
#include "shell/shell_texts.h"

namespace quib {
namespace {

using platform::CloseDecision;
using platform::NavigationDecision;

// Both windows refuse to close and hide instead.
platform::CloseHandler hide_on_close(App& app, std::string_view label) {
  return [&app, label] {
    ignore_failure(app.platform.hide(label));
    return CloseDecision::Keep;
  };
}

// Lets an open from the companion page through the window's gate.
using OpenGate = std::shared_ptr<OutsideOpenGate>;

void open_from_page(App& app, const OpenGate& gate, const platform::NavigationRequest& request,
                    const url::Url& target) {
  if (gate->admit(request, OutsideOpenGate::Clock::now())) open_in_browser(app, target.href());
}

platform::NavigationHandler companion_navigation_handler(App& app, OpenGate gate) {
  return [&app, gate](const platform::NavigationRequest& request) {
    static const auto site = SiteOrigin::parse(config::kSiteOrigin);
    auto target = url::parse(request.url);
    if (!target || !site) return NavigationDecision::Refuse;
    switch (companion_navigation(*target, *site)) {
      case CompanionNavigation::LoadHere:
        return NavigationDecision::Load;
      case CompanionNavigation::OpenInBrowser:
        // Only what the user asked for goes to the browser: the engine also
        // asks about every frame the page embeds (videos, ads), which would
        // otherwise open a browser tab at each page load.
        open_from_page(app, gate, request, *target);
        return NavigationDecision::Refuse;
      case CompanionNavigation::Refuse:
        break;
    }
    return NavigationDecision::Refuse;
  };
}

platform::NewWindowHandler companion_new_window_handler(App& app, OpenGate gate) {
  return [&app, gate](const platform::NavigationRequest& request) {
    auto target = url::parse(request.url);
    if (target && companion_new_window_opens_browser(*target)) {
      open_from_page(app, gate, request, *target);
    }
  };
}

// A download the user clicked leaves the page like any other link: web
// addresses go to the browser. One that a page script starts is only
// refused (by the backend, which never downloads anything).
platform::DownloadHandler companion_download_handler(App& app, OpenGate gate) {
  return companion_new_window_handler(app, std::move(gate));
}

platform::NavigationHandler settings_navigation_handler() {
  return [](const platform::NavigationRequest& request) {
    auto target = url::parse(request.url);
    return target && settings_navigation_allowed(*target) ? NavigationDecision::Load
                                                          : NavigationDecision::Refuse;
  };
}

// Every document the companion window shows gets the chosen opacity, both
// as soon as it starts loading and once it has finished.
platform::PageLoadHandler companion_page_load_handler(App& app) {
  return [&app](platform::PageLoad) {
    double opacity = app.state.settings.with([](const Settings& s) { return s.opacity; });
    apply_opacity(app, kCompanionLabel, opacity);
  };
}

// The cause of a failed load in the effective locale, naming the site.
platform::LoadFailedHandler companion_load_failed_handler(App& app) {
  return [&app](platform::LoadFailure failure) {
    std::string locale = effective_locale(app);
    std::string_view cause = "load_other";
    switch (failure) {
      case platform::LoadFailure::Offline:
        cause = "load_offline";
        break;
      case platform::LoadFailure::HostNotFound:
        cause = "load_dns";
        break;
      case platform::LoadFailure::Tls:
        cause = "load_tls";
        break;
      case platform::LoadFailure::Unreachable:
        break;
    }
    std::string site(config::kSiteOrigin);
    site.erase(0, site.find("://") + 3);
    return platform::ErrorPageTexts{
        std::string(locale_row(locale).locale), shell_text(locale, "load_title"),
        shell_text_with(locale, cause, "{site}", site), shell_text(locale, "load_hint"),
        shell_text(locale, "load_retry")};
  };
}

}  // namespace

Status open_settings_window(App& app, bool visible) {
  platform::WindowOptions options;
  options.label = kPanelLabel;
  options.title = config::kProductName;
  options.content = platform::Content::EmbeddedPage;
  options.url = "index.html";
  options.inner_size = {440, 680};
  options.min_inner_size = {360, 420};
  options.visible = visible;
  options.bridge = true;
  options.on_navigation = settings_navigation_handler();
  options.on_new_window = [](const platform::NavigationRequest&) {};
  options.on_close_requested = hide_on_close(app, kPanelLabel);
  return app.platform.create_window(options);
}

Status open_companion_window(App& app, const std::string& locale) {
  bool on_top = app.state.settings.with([](const Settings& s) { return s.always_on_top; });
  platform::WindowOptions options;
  options.label = kCompanionLabel;
  options.title = config::kProductName;
  options.content = platform::Content::RemoteUrl;
  options.url = companion_url(locale);
  options.inner_size = {380, 680};
  options.min_inner_size = {300, 400};
  options.transparent = true;
  options.always_on_top = on_top;
  options.visible = false;
  options.keep_state = true;
  // One gate for every way the page can reach the browser.
  auto gate = std::make_shared<OutsideOpenGate>();
  options.on_navigation = companion_navigation_handler(app, gate);
  options.on_new_window = companion_new_window_handler(app, gate);
  options.on_download = companion_download_handler(app, gate);
  options.on_page_load = companion_page_load_handler(app);
  options.on_close_requested = hide_on_close(app, kCompanionLabel);
  options.on_load_failed = companion_load_failed_handler(app);
  if (auto built = app.platform.create_window(options); !built) return built;
  ignore_failure(app.platform.show(kCompanionLabel));
  ignore_failure(app.platform.focus(kCompanionLabel));
  return {};
}

void navigate_companion(App& app, std::string_view locale) {
  if (!app.platform.window_exists(kCompanionLabel)) return;
  ignore_failure(app.platform.navigate(kCompanionLabel, companion_url(locale)));
}

void set_companion_on_top(App& app, bool on) {
  if (!app.platform.window_exists(kCompanionLabel)) return;
  ignore_failure(app.platform.set_always_on_top(kCompanionLabel, on));
}

void apply_opacity(App& app, std::string_view label, double opacity) {
  ignore_failure(app.platform.eval_script(label, opacity_script(opacity)));
}

void reveal_window(App& app, std::string_view label) {
  ignore_failure(app.platform.show(label));
  ignore_failure(app.platform.unminimize(label));
  ignore_failure(app.platform.focus(label));
}

void show_companion(App& app) {
  if (app.platform.window_exists(kCompanionLabel)) {
    reveal_window(app, kCompanionLabel);
  } else {
    show_settings_window(app);
  }
}

void toggle_companion(App& app) {
  if (!app.platform.window_exists(kCompanionLabel)) {
    show_settings_window(app);
    return;
  }
  auto visible = app.platform.is_visible(kCompanionLabel);
  if (!visible || !*visible) {
    reveal_window(app, kCompanionLabel);
    return;
  }
  // Visible, perhaps only behind other windows: hide it, unless minimized.
  auto minimized = app.platform.is_minimized(kCompanionLabel);
  if (minimized && *minimized) {
    reveal_window(app, kCompanionLabel);
    return;
  }
  ignore_failure(app.platform.hide(kCompanionLabel));
}

void show_settings_window(App& app) {
  if (app.platform.window_exists(kPanelLabel)) reveal_window(app, kPanelLabel);
}

void open_in_browser(App& app, const std::string& url) {
  ignore_failure(app.platform.open_url(url));
}

}  // namespace quib
