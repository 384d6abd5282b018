// What a notification's body turns into on its way to the server. Servers
// that advertise "body-markup" read the body as markup, so a plan text such
// as "<b>Raid</b> & co" would lose words or carry links; there it goes
// escaped and shows as written. Standard C++ alone.
#pragma once

#include <string>
#include <string_view>

namespace quib::platform::gtk {

// The capability a server lists in GetCapabilities when it parses markup.
inline constexpr std::string_view kBodyMarkupCapability = "body-markup";

// The body as a server with or without markup support must receive it.
std::string body_for_server(std::string_view body, bool server_reads_markup);

}  // namespace quib::platform::gtk
