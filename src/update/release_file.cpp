/*
 * Derives a release's file name from its download URL in two steps. release_file_name keeps the
 * raw last path segment, and local_file_name turns that segment into a name fit to save by
 * decoding percent-escapes and replacing characters that file systems reject.
 */
#include "update/release_file.h"

#include <optional>

#include "url/url.h"

namespace quib {
namespace {

std::optional<int> hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

std::string percent_decoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An escape needs two characters after the '%'; a short or malformed one, such as "%4" at the
    // end or "%zz", is copied through as is.
    if (text[i] == '%' && i + 2 < text.size()) {
      auto high = hex_value(text[i + 1]);
      auto low = hex_value(text[i + 2]);
      if (high && low) {
        // For example "%2F" decodes to '/', which local_file_name's replacement loop then turns
        // into '_'.
        out.push_back(static_cast<char>(*high * 16 + *low));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

bool allowed_in_file_name(unsigned char c) {
  if (c < 0x20 || c == 0x7f) return false;
  return std::string_view("/\\:*?\"<>|").find(static_cast<char>(c)) == std::string_view::npos;
}

}  // namespace

Result<std::string> release_file_name(std::string_view url) {
  auto parsed = url::parse(url);
  if (!parsed) return std::unexpected("invalid release URL: " + parsed.error());
  const std::string& path = parsed->path;
  const auto slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") {
    return std::unexpected("the release URL names no file: " + std::string(url));
  }
  return name;
}

std::string local_file_name(std::string_view segment) {
  std::string name = percent_decoded(segment);
  for (char& c : name) {
    if (!allowed_in_file_name(static_cast<unsigned char>(c))) c = '_';
  }
  // Windows drops trailing dots and spaces; "." and ".." are no names.
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
  if (name.empty()) return "release";
  return name;
}

}  // namespace quib
