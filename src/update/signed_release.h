// What a release's signature vouches for. The signed (trusted) comment of
// our releases names the version, the file and the target:
//
//   version:0.1.1 file:quib-companion target:linux-x86_64
//
// (fields separated by spaces or tabs, in any order). A signature binds the
// bytes; the comment binds them to one release of one file for one system,
// so neither another release's file nor an older signed build can be passed
// off as this one.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace quib {

struct SignedRelease {
  std::string version;
  std::string file;    // the last path segment of the release's download URL
  std::string target;  // "linux-x86_64", "windows-x86_64"
};

// The three fields of a trusted comment; a comment that lacks any of them
// (minisign's default comment names none) is refused. Pure.
Result<SignedRelease> read_trusted_comment(std::string_view comment);

// Whether `comment` names exactly `expected`; the error says what differs.
// Pure.
Status check_trusted_comment(std::string_view comment, const SignedRelease& expected);

}  // namespace quib
