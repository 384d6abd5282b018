// Text put into markup (a notification body a server reads as markup, an
// HTML page) so that it shows as written. Standard C++ alone.
#pragma once

#include <string>
#include <string_view>

namespace quib::platform::gtk {

enum class MarkupPlace {
  Text,       // between tags: "&", "<" and ">" become entities
  Attribute,  // inside a quoted attribute value: both quotes too
};

std::string escape_markup(std::string_view text, MarkupPlace place);

}  // namespace quib::platform::gtk
