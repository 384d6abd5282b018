/*
 * Decides whether a Content-Disposition value has the attachment type: the text before any
 * semicolon, trimmed of whitespace, must equal "attachment" ignoring case.
 */
#include "platform/common/content_disposition.h"

#include <cctype>

namespace quib::platform {
namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool is_attachment(std::string_view content_disposition) {
  // With no ';' find gives npos and substr keeps everything; e.g. " Attachment ; filename=a.txt"
  // yields " Attachment ", which is trimmed to a match.
  std::string_view type = content_disposition.substr(0, content_disposition.find(';'));
  return equals_ignoring_case(trimmed(type), "attachment");
}

}  // namespace quib::platform
