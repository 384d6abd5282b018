// Reading one JSON document more strictly than the JSON library does on its
// own: a key repeated in any object rejects the document, where the library
// would silently keep one of the values.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quib {

// Parses `text` as exactly one JSON value with nothing but whitespace after
// it. Fails, saying why, on invalid JSON (including invalid UTF-8 and
// numbers beyond the 64-bit floating-point range) or a repeated key at any
// depth. Never throws. Any thread.
std::expected<nlohmann::ordered_json, std::string> parse_strict_json(std::string_view text);

}  // namespace quib
