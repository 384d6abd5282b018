// UTF-8 helpers for the URL reader.
#pragma once

#include <string>
#include <string_view>

namespace quib::url {

// Decodes and re-encodes UTF-8 the way the Encoding Standard's decoder does:
// each ill-formed sequence becomes U+FFFD, so the reader only ever sees text.
std::string to_well_formed_utf8(std::string_view bytes);

bool is_ascii(std::string_view text);

}  // namespace quib::url
