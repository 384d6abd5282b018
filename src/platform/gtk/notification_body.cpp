/*
 * Picks a notification body's form from the server's markup capability: escaped as text when the
 * server parses markup, unchanged otherwise.
 */
#include "platform/gtk/notification_body.h"

#include "platform/gtk/markup_escape.h"

namespace quib::platform::gtk {

std::string body_for_server(std::string_view body, bool server_reads_markup) {
  return server_reads_markup ? escape_markup(body, MarkupPlace::Text) : std::string(body);
}

}  // namespace quib::platform::gtk
