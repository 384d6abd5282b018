/*
 * choose_display_route picks how to reach a display from the environment. display_failure words
 * the message shown when opening fails, naming the display that would have been tried.
 */
#include "platform/gtk/display_choice.h"

#include <gtest/gtest.h>

namespace quib::platform::gtk {
namespace {

struct Case {
  const char* name;
  DisplayEnvironment environment;
  DisplayRoute route;
  const char* failure;
};

TEST(DisplayChoice, PrefersXWaylandUnlessTheUserChose) {
  // When both displays are set, the X display is chosen. A user choice naming wayland first
  // reports the Wayland display, x11 reports the X display, and "wayland,x11" with only X set
  // falls back to ":0". Empty strings count as unset. With no display set, the "no display"
  // message appears even when a backend is chosen.
  const Case cases[] = {
      {"an X session", {{}, ":0", {}}, DisplayRoute::X11, "Q cannot open the display \":0\""},
      {"a Wayland session with XWayland",
       {{}, ":1", "wayland-0"},
       DisplayRoute::XWayland,
       "Q cannot open the display \":1\""},
      {"a Wayland session without X",
       {{}, {}, "wayland-0"},
       DisplayRoute::NativeWayland,
       "Q cannot open the display \"wayland-0\""},
      {"empty values count as unset",
       {"", "", "wayland-1"},
       DisplayRoute::NativeWayland,
       "Q cannot open the display \"wayland-1\""},
      {"the user chose Wayland",
       {"wayland", ":1", "wayland-0"},
       DisplayRoute::UserChoice,
       "Q cannot open the display \"wayland-0\""},
      {"the user chose X11 in a Wayland session",
       {"x11", ":1", "wayland-0"},
       DisplayRoute::UserChoice,
       "Q cannot open the display \":1\""},
      {"the user chose Wayland where only X is",
       {"wayland,x11", ":0", {}},
       DisplayRoute::UserChoice,
       "Q cannot open the display \":0\""},
      {"no display at all",
       {{}, {}, {}},
       DisplayRoute::Missing,
       "Q needs a graphical desktop session: no display is set (DISPLAY or WAYLAND_DISPLAY)"},
      {"a backend chosen but no display",
       {"x11", {}, {}},
       DisplayRoute::UserChoice,
       "Q needs a graphical desktop session: no display is set (DISPLAY or WAYLAND_DISPLAY)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(choose_display_route(c.environment), c.route) << c.name;
    EXPECT_EQ(display_failure("Q", c.environment), c.failure) << c.name;
  }
}

}  // namespace
}  // namespace quib::platform::gtk
