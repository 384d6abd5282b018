/*
 * Turns a Shortcut into keybinder's accelerator text: "<Control>" then "<Shift>" when set, then
 * the key itself. Only 'A' to 'Z' and '0' to '9' pass, so a lowercase 'm' fails.
 */
#include "platform/gtk/shortcut_accelerator.h"

namespace quib::platform::gtk {

Result<std::string> shortcut_accelerator(const Shortcut& shortcut) {
  char key = shortcut.key;
  bool letter = key >= 'A' && key <= 'Z';
  bool digit = key >= '0' && key <= '9';
  if (!letter && !digit) return std::unexpected(std::string("unsupported shortcut key"));
  std::string text;
  if (shortcut.ctrl) text += "<Control>";
  if (shortcut.shift) text += "<Shift>";
  text += key;
  return text;
}

}  // namespace quib::platform::gtk
