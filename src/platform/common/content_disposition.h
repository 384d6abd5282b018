// Reading the Content-Disposition header of a response. Pure.
#pragma once

#include <string_view>

namespace quib::platform {

// Whether the header value asks to save the body rather than show it
// ("attachment", in any case, with or without parameters).
bool is_attachment(std::string_view content_disposition);

}  // namespace quib::platform
