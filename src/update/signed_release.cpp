/*
 * Reads the trusted comment of a release signature as name:value fields separated by spaces or
 * tabs, and requires version, file and target each to be present and non-empty.
 * check_trusted_comment compares them with the release being installed, so a valid signature for
 * another version, file or system is refused.
 */
#include "update/signed_release.h"

#include <array>
#include <optional>

namespace quib {
namespace {

// The value of `name:` in a comment, if a field names it.
std::optional<std::string_view> field(std::string_view comment, std::string_view name) {
  std::size_t at = 0;
  while (at < comment.size()) {
    // In "version:2.0 target:linux-x86_64", looking up target finds the second token and returns
    // "linux-x86_64".
    auto end = comment.find_first_of("\t ", at);
    auto token = comment.substr(at, end == std::string_view::npos ? end : end - at);
    // The name must be followed at once by a colon, so "versions:1" does not match "version". The
    // size test keeps the colon index in range, and the first matching token wins.
    if (token.size() > name.size() && token.starts_with(name) && token[name.size()] == ':') {
      return token.substr(name.size() + 1);
    }
    if (end == std::string_view::npos) break;
    // Consecutive separators produce empty tokens, which match no name.
    at = end + 1;
  }
  return std::nullopt;
}

}  // namespace

Result<SignedRelease> read_trusted_comment(std::string_view comment) {
  SignedRelease release;
  const std::array<std::pair<std::string_view, std::string*>, 3> fields{
      {{"version", &release.version}, {"file", &release.file}, {"target", &release.target}}};
  for (const auto& [name, value] : fields) {
    auto found = field(comment, name);
    // A field written as "file:" with nothing after the colon counts as missing.
    if (!found || found->empty()) {
      return std::unexpected("the signature names no " + std::string(name) + " of the release");
    }
    *value = std::string(*found);
  }
  return release;
}

Status check_trusted_comment(std::string_view comment, const SignedRelease& expected) {
  QUIB_TRY_ASSIGN(const SignedRelease signed_as, read_trusted_comment(comment));
  if (signed_as.version != expected.version) {
    return std::unexpected("signed version " + signed_as.version +
                           " does not match release version " + expected.version);
  }
  if (signed_as.file != expected.file) {
    return std::unexpected("signed file " + signed_as.file + " does not match release file " +
                           expected.file);
  }
  if (signed_as.target != expected.target) {
    return std::unexpected("signed target " + signed_as.target + " does not match this system (" +
                           expected.target + ")");
  }
  return {};
}

}  // namespace quib
