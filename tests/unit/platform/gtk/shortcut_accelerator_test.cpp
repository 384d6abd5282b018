/*
 * Checks shortcut_accelerator, which writes a Shortcut as a GTK accelerator: <Control> then
 * <Shift> for the two flags, then the key itself. A key that is not a capital letter or a digit
 * gives the error "unsupported shortcut key".
 */
#include "platform/gtk/shortcut_accelerator.h"

#include <gtest/gtest.h>

namespace quib::platform::gtk {
namespace {

TEST(ShortcutAccelerator, WritesModifiersThenTheKey) {
  struct Case {
    Shortcut shortcut;
    const char* accelerator;
  };
  const Case cases[] = {
      {{"toggle", 'M', true, true, ""}, "<Control><Shift>M"},
      {{"clickThrough", 'L', true, true, ""}, "<Control><Shift>L"},
      {{"a", 'K', true, false, ""}, "<Control>K"},
      {{"b", '7', false, true, ""}, "<Shift>7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.accelerator);
    auto accelerator = shortcut_accelerator(c.shortcut);
    ASSERT_TRUE(accelerator) << accelerator.error();
    EXPECT_EQ(*accelerator, c.accelerator);
  }
}

TEST(ShortcutAccelerator, RefusesKeysThatAreNoCapitalLetterOrDigit) {
  // A lowercase letter, NUL, the angle brackets that enclose modifier names, and a space are each
  // refused.
  for (char key : {'m', '\0', '<', ' ', '>'}) {
    SCOPED_TRACE(static_cast<int>(key));
    auto accelerator = shortcut_accelerator({"x", key, true, true, ""});
    ASSERT_FALSE(accelerator);
    EXPECT_EQ(accelerator.error(), "unsupported shortcut key");
  }
}

}  // namespace
}  // namespace quib::platform::gtk
