// The release document the update endpoint serves:
//   {"version": "0.2.0", "notes": "...", "pub_date": "2026-12-01T00:00:00Z",
//    "platforms": {"linux-x86_64": {"url": "https://...", "signature": "..."}}}
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/result.h"
#include "update/available_update.h"

namespace quib {

// Release documents are small; anything larger is refused unread.
inline constexpr std::size_t kMaxReleaseDocumentBytes = 256 * 1024;

// Reads a document and picks the entry of `target` ("linux-x86_64"). Strict:
// `version` must be a semantic version, `notes` and `pub_date` texts when
// present, the target's `url` an https URL and its `signature` a non-empty
// text. Unknown keys are ignored.
Result<AvailableUpdate> read_release_document(std::string_view text, std::string_view target);

}  // namespace quib
