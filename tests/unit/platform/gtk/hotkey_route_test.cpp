/*
 * choose_hotkey_route picks how global shortcuts are caught, from the session and whether the
 * shortcuts portal exists. hotkey_limit gives, only for routes that cannot fully work, a message
 * with a way out suited to the desktop. portal_trigger and portal_request_path format the strings
 * the portal uses.
 */
#include "platform/gtk/hotkey_route.h"

#include <gtest/gtest.h>

#include "platform/gtk/portal_shortcuts.h"

namespace quib::platform::gtk {
namespace {

TEST(HotkeyRoute, GrabsOnXThePortalOnWaylandAndNeverBoth) {
  // A pure X session always grabs keys, even when a portal exists. With Wayland present the portal
  // wins. Without the portal, XWayland falls back to X grabs that only work while an X11 window
  // has focus, and a Wayland-only client gets none.
  const struct {
    const char* name;
    HotkeySession session;
    bool portal;
    HotkeyRoute route;
  } cases[] = {
      {"an X session", {true, false, "XFCE"}, false, HotkeyRoute::KeyGrabs},
      {"an X session ignores a portal", {true, false, "KDE"}, true, HotkeyRoute::KeyGrabs},
      {"XWayland with the portal", {true, true, "KDE"}, true, HotkeyRoute::Portal},
      {"XWayland without it", {true, true, "sway"}, false, HotkeyRoute::KeyGrabsX11Focus},
      {"a Wayland client with the portal", {false, true, "GNOME"}, true, HotkeyRoute::Portal},
      {"a Wayland client without it", {false, true, "GNOME"}, false, HotkeyRoute::Unavailable},
  };
  for (const auto& c : cases)
    EXPECT_EQ(choose_hotkey_route(c.session, c.portal), c.route) << c.name;
}

TEST(HotkeyRoute, SaysWhatCannotWorkAndTheWayOutOnThatDesktop) {
  // Routes that fully work return no text.
  EXPECT_FALSE(hotkey_limit(HotkeyRoute::KeyGrabs, "KDE"));
  EXPECT_FALSE(hotkey_limit(HotkeyRoute::Portal, "KDE"));
  // "ubuntu:GNOME" still gets the GNOME advice. An unrecognised desktop like sway gets the general
  // advice to log in to X11.
  const struct {
    HotkeyRoute route;
    const char* desktop;
    const char* begins;
    const char* names;
  } cases[] = {
      {HotkeyRoute::KeyGrabsX11Focus, "KDE",
       "the keys reach the program only while a window of an X11 program has focus",
       "System Settings > Legacy X11 App Support"},
      {HotkeyRoute::KeyGrabsX11Focus, "ubuntu:GNOME", "the keys reach the program only while",
       "GNOME on Xorg"},
      {HotkeyRoute::KeyGrabsX11Focus, "sway", "the keys reach the program only while",
       "log in to an X11 session"},
      {HotkeyRoute::Unavailable, "GNOME", "global shortcuts are not supported here",
       "DISPLAY set (XWayland)"},
      {HotkeyRoute::Unavailable, "KDE", "global shortcuts are not supported here",
       "Legacy X11 App Support"},
  };
  for (const auto& c : cases) {
    auto text = hotkey_limit(c.route, c.desktop);
    ASSERT_TRUE(text) << c.desktop;
    EXPECT_TRUE(text->starts_with(c.begins)) << *text;
    EXPECT_NE(text->find(c.names), std::string::npos) << *text;
  }
}

TEST(PortalShortcuts, TriggersAndRequestPathsAsThePortalWritesThem) {
  // Modifiers are written CTRL then SHIFT, letters are lowercased and digits kept as they are. In
  // the request path, the sender's leading colon is dropped and dots become underscores, then the
  // token is appended.
  EXPECT_EQ(portal_trigger({"toggle", 'M', true, true, ""}), "CTRL+SHIFT+m");
  EXPECT_EQ(portal_trigger({"clickThrough", 'L', true, true, ""}), "CTRL+SHIFT+l");
  EXPECT_EQ(portal_trigger({"x", '7', false, true, ""}), "SHIFT+7");
  EXPECT_EQ(portal_request_path(":1.42", "quib_1"),
            "/org/freedesktop/portal/desktop/request/1_42/quib_1");
}

}  // namespace
}  // namespace quib::platform::gtk
