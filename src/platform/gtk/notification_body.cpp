#include "platform/gtk/notification_body.h"

namespace quib::platform::gtk {

std::string escape_body_markup(std::string_view body) {
  std::string escaped;
  escaped.reserve(body.size());
  for (char c : body) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string body_for_server(std::string_view body, bool server_reads_markup) {
  return server_reads_markup ? escape_body_markup(body) : std::string(body);
}

}  // namespace quib::platform::gtk
