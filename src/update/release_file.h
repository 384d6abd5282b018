// The name of a release's file, from its download URL: the last segment of
// the URL's path. The signature names it (signed_release.h), and the
// download keeps it, extension included, so that the Windows installer is
// started the way its kind needs (installer_command.h).
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace quib {

// The last path segment of `url` as the URL writes it (percent-escapes
// kept), e.g. "quib-companion-setup.exe"; an error for a URL that cannot be
// read or whose path ends without a name. Pure.
Result<std::string> release_file_name(std::string_view url);

// A name to save that file under in a folder of the program's own: the
// segment with its percent-escapes decoded and every character that no
// file name on Linux or Windows may hold (path separators, `:*?"<>|`,
// control characters) replaced by "_"; "release" when nothing usable is
// left. Pure.
std::string local_file_name(std::string_view segment);

}  // namespace quib
