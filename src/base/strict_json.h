// Reading one JSON document more strictly than the JSON library does on its
// own: a key repeated in any object rejects the document, where the library
// would silently keep one of the values.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/result.h"

namespace quib {

// The limits of every JSON document the program reads: the settings file
// and each message from a page. Copying and writing a value recurse once
// per level, so a deeper document could exhaust the stack. The size is far
// above any real settings file (its `alertPrefs` object holds at most 8 KiB
// written compactly, which indentation at the deepest level can blow up to
// about 1 MiB) or list of notes.
inline constexpr int kJsonMaxDepth = 128;
inline constexpr std::size_t kJsonMaxBytes = 4 * 1024 * 1024;

// Parses `text` as exactly one JSON value with nothing but whitespace after
// it. Fails, saying why, on invalid JSON (including invalid UTF-8 and
// numbers beyond the 64-bit floating-point range), a repeated key at any
// depth, more than `kJsonMaxDepth` levels of nesting or more than
// `kJsonMaxBytes`. Never throws. Any thread.
Result<Json> parse_strict_json(std::string_view text);

}  // namespace quib
