#include "platform/common/bridge_protocol.h"

#include "base/strict_json.h"

namespace quib::platform {

Result<BridgeCall> parse_bridge_call(std::string_view text) {
  // The settings file's reader and limits, before anything is copied: a
  // page's message is no more trusted than that file, and what it carries
  // may be saved there.
  auto parsed = parse_strict_json(text);
  if (!parsed) return std::unexpected("invalid bridge message: " + parsed.error());
  Json message = std::move(*parsed);
  if (!message.is_object()) return std::unexpected(std::string("invalid bridge message"));
  auto command = message.find("cmd");
  if (command == message.end() || !command->is_string()) {
    return std::unexpected(std::string("invalid bridge message"));
  }
  BridgeCall call{command->get<std::string>(), Json::object()};
  auto args = message.find("args");
  if (args == message.end() || !args->is_object()) {
    return std::unexpected("invalid arguments for " + call.command);
  }
  call.args = std::move(*args);
  return call;
}

std::string json_text(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string js_string_literal(std::string_view text) {
  // Valid UTF-8 is kept as it is; only bytes that are not become U+FFFD.
  return Json(std::string(text))
      .dump(-1, ' ', /*ensure_ascii=*/true, Json::error_handler_t::replace);
}

std::string event_script(std::string_view event, const Json& payload) {
  Json detail = Json::object();
  detail["event"] = std::string(event);
  detail["payload"] = payload;
  return "document.dispatchEvent(new CustomEvent('quib:event', {detail: " +
         js_string_literal(json_text(detail)) + "}));\nundefined;";
}

}  // namespace quib::platform
