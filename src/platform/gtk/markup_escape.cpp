/*
 * Turns plain text into markup that shows as written. Each character passes through entity_for,
 * which gives either its entity or nothing, and escape_markup copies the character itself when it
 * gets nothing.
 */
#include "platform/gtk/markup_escape.h"

namespace quib::platform::gtk {
namespace {

// Quotes are escaped only for MarkupPlace::Attribute. An empty result means "copy the character
// unchanged", so each case that leaves a character alone returns "".
std::string_view entity_for(char c, MarkupPlace place) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return place == MarkupPlace::Attribute ? "&quot;" : "";
    case '\'':
      return place == MarkupPlace::Attribute ? "&#39;" : "";
    default:
      return "";
  }
}

}  // namespace

std::string escape_markup(std::string_view text, MarkupPlace place) {
  std::string escaped;
  // The input length is a lower bound on the output size, since each character adds at least
  // itself. For example, "a<b" becomes "a&lt;b".
  escaped.reserve(text.size());
  for (char c : text) {
    std::string_view entity = entity_for(c, place);
    if (entity.empty()) {
      escaped += c;
    } else {
      escaped += entity;
    }
  }
  return escaped;
}

}  // namespace quib::platform::gtk
