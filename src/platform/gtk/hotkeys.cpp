/*
 * Registers the global shortcuts the way the session allows. In a Wayland session with a session
 * bus it asks the GlobalShortcuts portal first. It falls back to X11 key grabs when the portal is
 * not offered or binding fails. Every path reports through done, and the grab path writes a notice
 * when its route has a limit.
 */
#include "platform/gtk/hotkeys.h"

#include "platform/gtk/display_choice.h"
#include "platform/gtk/glib_ptr.h"

namespace quib::platform::gtk {

Hotkeys::Hotkeys(const ShortcutHandler* handler, std::function<void(const std::string&)> notice)
    : handler_(handler),
      notice_(std::move(notice)),
      session_(read_hotkey_session(joined_x11_display())) {}

Hotkeys::~Hotkeys() = default;

void Hotkeys::register_all(std::vector<Shortcut> shortcuts, ShortcutsRegistered done) {
  // The route to use if the portal is skipped; it is worked out once and captured for every
  // fallback.
  const HotkeyRoute without_portal = choose_hotkey_route(session_, false);
  GObjectPtr<GDBusConnection> bus(
      session_.wayland_session ? g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr) : nullptr);
  if (!bus) return grab(shortcuts, without_portal, done);
  // Only where the portal says no are the keys grabbed: never both, or one
  // press would act twice.
  portal_ = std::make_unique<PortalShortcuts>(bus.get(), handler_);
  portal_->probe([this, shortcuts, done, without_portal](bool offered) {
    if (!offered) return grab(shortcuts, without_portal, done);
    portal_->bind(shortcuts, [this, shortcuts, done,
                              without_portal](Result<std::vector<ShortcutOutcome>> bound) {
      if (bound) return done(std::move(*bound));
      notice_("the desktop's global shortcuts portal could not be used: " + bound.error());
      grab(shortcuts, without_portal, done);
    });
  });
}

void Hotkeys::grab(const std::vector<Shortcut>& shortcuts, HotkeyRoute route,
                   const ShortcutsRegistered& done) {
  const std::optional<std::string> limit = hotkey_limit(route, session_.desktop);
  std::vector<ShortcutOutcome> outcomes;
  for (const auto& shortcut : shortcuts) {
    // Each shortcut gets an outcome carrying the route's limit; only a failed grab adds an error.
    ShortcutOutcome outcome{shortcut.id, limit, ""};
    // On Unavailable nothing is grabbed, and each outcome holds only the limit text.
    if (route != HotkeyRoute::Unavailable) {
      // The X11 grabber is created on first need and then reused.
      if (!grabs_) grabs_ = std::make_unique<Shortcuts>();
      if (auto grabbed = grabs_->bind(shortcut, handler_); !grabbed)
        outcome.error = grabbed.error();
    }
    outcomes.push_back(std::move(outcome));
  }
  if (limit) notice_("hotkeys: " + *limit);
  done(std::move(outcomes));
}

}  // namespace quib::platform::gtk
