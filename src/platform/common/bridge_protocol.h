// The host side of the page bridge's wire format. The glue script in the
// page relays the page's "quib:invoke" detail text unchanged; the host
// answers through the script message reply, and sends events by running a
// script that dispatches "quib:event" with {event, payload} as detail.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace quib::platform {

struct BridgeCall {
  std::string command;
  Json args;  // always an object
};

// Reads one call, {id, cmd, args}, by the settings file's rules and limits.
// Errors: "invalid bridge message: " and the reader's reason when the text
// is not such JSON (also a repeated key, too deep or too long); "invalid
// bridge message" when it is no object with a string `cmd`; "invalid
// arguments for <cmd>" when `args` is missing or not an object. Pure,
// never throws.
Result<BridgeCall> parse_bridge_call(std::string_view text);

// JSON text of `value`; invalid UTF-8 in strings is replaced rather than
// thrown about. Pure.
std::string json_text(const Json& value);

// `text` as a JavaScript string literal: JSON string syntax with every
// non-ASCII character escaped. Pure.
std::string js_string_literal(std::string_view text);

// The script that hands one event to the page; its completion value is
// `undefined`, never a DOM object. Pure.
std::string event_script(std::string_view event, const Json& payload);

}  // namespace quib::platform
