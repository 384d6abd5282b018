/*
 * frames_catch_clicks judges by window manager name. Mutter and its variants, Metacity and Marco
 * are true; others, unknown names and the empty name are false.
 */
#include "platform/gtk/click_through_frame.h"

#include <gtest/gtest.h>

namespace quib::platform::gtk {
namespace {

TEST(ClickThroughFrame, KnowsTheWindowManagersWhoseFramesCatchClicks) {
  const struct {
    const char* name;
    bool catches;
  } cases[] = {
      {"Mutter", true},   {"GNOME Shell", true}, {"Mutter (Muffin)", true}, {"Metacity", true},
      {"Marco", true},    {"Openbox", false},    {"Xfwm4", false},          {"KWin", false},
      {"unknown", false}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(frames_catch_clicks(c.name), c.catches) << c.name;
}

}  // namespace
}  // namespace quib::platform::gtk
