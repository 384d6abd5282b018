// The basic URL parser of the WHATWG URL Standard
// (https://url.spec.whatwg.org/#concept-basic-url-parser), run without a base
// URL and without a state override: it reads absolute URLs only. Step numbers
// in the comments are the standard's.
#include <cstdint>

#include "url/code_points.h"
#include "url/errors.h"
#include "url/host.h"
#include "url/percent_encoding.h"
#include "url/scheme.h"
#include "url/url.h"
#include "url/utf8.h"

namespace quib::url {
namespace {

constexpr int kEof = -1;

// https://url.spec.whatwg.org/#windows-drive-letter
bool is_windows_drive_letter(std::string_view text) {
  return text.size() == 2 && is_ascii_alpha(text[0]) && (text[1] == ':' || text[1] == '|');
}

bool is_normalized_windows_drive_letter(std::string_view text) {
  return is_windows_drive_letter(text) && text[1] == ':';
}

bool equals_ignoring_ascii_case(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (to_ascii_lower(text[i]) != lower[i]) return false;
  }
  return true;
}

// https://url.spec.whatwg.org/#single-dot-path-segment
bool is_single_dot_segment(std::string_view segment) {
  return segment == "." || equals_ignoring_ascii_case(segment, "%2e");
}

// https://url.spec.whatwg.org/#double-dot-path-segment
bool is_double_dot_segment(std::string_view segment) {
  return segment == ".." || equals_ignoring_ascii_case(segment, ".%2e") ||
         equals_ignoring_ascii_case(segment, "%2e.") ||
         equals_ignoring_ascii_case(segment, "%2e%2e");
}

// Step 1-3: the text the state machine reads. Ill-formed UTF-8 becomes U+FFFD
// first, as it would have when the text was decoded.
std::string prepare_input(std::string_view raw) {
  const std::string text = to_well_formed_utf8(raw);
  std::size_t begin = 0;
  std::size_t end = text.size();
  // 1. Leading and trailing C0 controls and spaces go.
  while (begin < end && is_c0_control_or_space(text[begin])) ++begin;
  while (end > begin && is_c0_control_or_space(text[end - 1])) --end;
  // 2-3. Tabs and newlines go wherever they are.
  std::string out;
  out.reserve(end - begin);
  for (std::size_t i = begin; i < end; ++i) {
    if (!is_ascii_tab_or_newline(text[i])) out += text[i];
  }
  return out;
}

class Parser {
 public:
  explicit Parser(std::string_view raw) : input_(prepare_input(raw)) {}

  std::expected<Url, std::string_view> run();

 private:
  enum class State {
    kSchemeStart,
    kScheme,
    kNoScheme,
    kSpecialAuthoritySlashes,
    kSpecialAuthorityIgnoreSlashes,
    kPathOrAuthority,
    kAuthority,
    kHost,
    kPort,
    kFile,
    kFileSlash,
    kFileHost,
    kPathStart,
    kPath,
    kOpaquePath,
    kQuery,
    kFragment,
  };
  using Step = std::expected<void, std::string_view>;

  Step run_state(int c);
  Step scheme_start_state(int c);
  Step scheme_state(int c);
  Step special_authority_slashes_state(int c);
  Step special_authority_ignore_slashes_state(int c);
  Step path_or_authority_state(int c);
  Step authority_state(int c);
  Step host_state(int c);
  Step port_state(int c);
  Step file_state(int c);
  Step file_slash_state(int c);
  Step file_host_state(int c);
  Step path_start_state(int c);
  Step path_state(int c);
  Step opaque_path_state(int c);
  Step query_state(int c);
  Step fragment_state(int c);

  // The states read UTF-8 bytes, not code points (code_points.h says why
  // that reads the same); kEof past either end.
  int byte_at(std::ptrdiff_t index) const {
    return index >= 0 && index < size() ? static_cast<unsigned char>(input_[index]) : kEof;
  }
  std::ptrdiff_t size() const { return static_cast<std::ptrdiff_t>(input_.size()); }
  bool remaining_starts_with(char c) const { return byte_at(pointer_ + 1) == c; }
  // Where a special URL's authority or path segment ends.
  bool ends_special_segment(int c) const { return special_ && c == '\\'; }
  void shorten_path();

  const std::string input_;
  std::ptrdiff_t pointer_ = 0;
  State state_ = State::kSchemeStart;
  std::string buffer_;
  bool at_sign_seen_ = false;
  bool inside_brackets_ = false;
  bool password_token_seen_ = false;

  Url url_;
  bool special_ = false;
  bool opaque_path_ = false;
  // Unless the path is opaque it is kept serialized, "/" before each segment
  // ("/a/b", "/" for one empty segment), so ".." removes from the last "/".
  std::string path_;
};

std::expected<Url, std::string_view> Parser::run() {
  // An empty text is not a relative URL in any useful sense; say so plainly.
  if (input_.empty()) return std::unexpected(errors::kInvalidUrl);
  // 9. Run the states; after a run that ended on the EOF code point, stop.
  while (true) {
    if (Step step = run_state(byte_at(pointer_)); !step) {
      return std::unexpected(step.error());
    }
    if (pointer_ >= size()) break;
    ++pointer_;
  }
  if (!opaque_path_) url_.path = std::move(path_);
  return std::move(url_);
}

Parser::Step Parser::run_state(int c) {
  switch (state_) {
    case State::kSchemeStart:
      return scheme_start_state(c);
    case State::kScheme:
      return scheme_state(c);
    case State::kNoScheme:
      // Without a base URL there is nothing to resolve a relative URL against.
      return std::unexpected(errors::kRelativeWithoutBase);
    case State::kSpecialAuthoritySlashes:
      return special_authority_slashes_state(c);
    case State::kSpecialAuthorityIgnoreSlashes:
      return special_authority_ignore_slashes_state(c);
    case State::kPathOrAuthority:
      return path_or_authority_state(c);
    case State::kAuthority:
      return authority_state(c);
    case State::kHost:
      return host_state(c);
    case State::kPort:
      return port_state(c);
    case State::kFile:
      return file_state(c);
    case State::kFileSlash:
      return file_slash_state(c);
    case State::kFileHost:
      return file_host_state(c);
    case State::kPathStart:
      return path_start_state(c);
    case State::kPath:
      return path_state(c);
    case State::kOpaquePath:
      return opaque_path_state(c);
    case State::kQuery:
      return query_state(c);
    case State::kFragment:
      return fragment_state(c);
  }
  return std::unexpected(errors::kInvalidUrl);
}

// https://url.spec.whatwg.org/#scheme-start-state
Parser::Step Parser::scheme_start_state(int c) {
  if (c != kEof && is_ascii_alpha(static_cast<char>(c))) {
    // 1.
    buffer_ += to_ascii_lower(static_cast<char>(c));
    state_ = State::kScheme;
  } else {
    // 2.
    state_ = State::kNoScheme;
    --pointer_;
  }
  return {};
}

// https://url.spec.whatwg.org/#scheme-state
Parser::Step Parser::scheme_state(int c) {
  // 1.
  if (c != kEof &&
      (is_ascii_alphanumeric(static_cast<char>(c)) || c == '+' || c == '-' || c == '.')) {
    buffer_ += to_ascii_lower(static_cast<char>(c));
    return {};
  }
  // 3. Not a scheme after all: start over as a relative URL.
  if (c != ':') {
    buffer_.clear();
    state_ = State::kNoScheme;
    pointer_ = -1;
    return {};
  }
  // 2.
  url_.scheme = std::move(buffer_);
  buffer_.clear();
  special_ = is_special_scheme(url_.scheme);
  if (url_.scheme == "file") {
    state_ = State::kFile;
  } else if (special_) {
    state_ = State::kSpecialAuthoritySlashes;
  } else if (remaining_starts_with('/')) {
    state_ = State::kPathOrAuthority;
    ++pointer_;
  } else {
    opaque_path_ = true;
    state_ = State::kOpaquePath;
  }
  return {};
}

// https://url.spec.whatwg.org/#special-authority-slashes-state
Parser::Step Parser::special_authority_slashes_state(int c) {
  state_ = State::kSpecialAuthorityIgnoreSlashes;
  if (c == '/' && remaining_starts_with('/')) {
    ++pointer_;
  } else {
    --pointer_;
  }
  return {};
}

// https://url.spec.whatwg.org/#special-authority-ignore-slashes-state
Parser::Step Parser::special_authority_ignore_slashes_state(int c) {
  if (c != '/' && c != '\\') {
    state_ = State::kAuthority;
    --pointer_;
  }
  return {};
}

// https://url.spec.whatwg.org/#path-or-authority-state
Parser::Step Parser::path_or_authority_state(int c) {
  if (c == '/') {
    state_ = State::kAuthority;
  } else {
    state_ = State::kPath;
    --pointer_;
  }
  return {};
}

// https://url.spec.whatwg.org/#authority-state
Parser::Step Parser::authority_state(int c) {
  if (c == '@') {
    // 1.2. Only the last "@" ends the userinfo; earlier ones belong to it.
    if (at_sign_seen_) buffer_.insert(0, "%40");
    // 1.3.
    at_sign_seen_ = true;
    // 1.4. The first ":" splits user name from password.
    for (char byte : buffer_) {
      if (byte == ':' && !password_token_seen_) {
        password_token_seen_ = true;
        continue;
      }
      std::string& target = password_token_seen_ ? url_.password : url_.username;
      append_percent_encoded(target, byte, EncodeSet::kUserinfo);
    }
    // 1.5.
    buffer_.clear();
    return {};
  }
  if (c == kEof || c == '/' || c == '?' || c == '#' || ends_special_segment(c)) {
    // 2.1. Credentials need a host after them.
    if (at_sign_seen_ && buffer_.empty()) return std::unexpected(errors::kInvalidHost);
    // 2.2. Read the buffer again as the host.
    pointer_ -= static_cast<std::ptrdiff_t>(buffer_.size()) + 1;
    buffer_.clear();
    state_ = State::kHost;
    return {};
  }
  // 3.
  buffer_ += static_cast<char>(c);
  return {};
}

// https://url.spec.whatwg.org/#host-state
Parser::Step Parser::host_state(int c) {
  const HostRules rules = special_ ? HostRules::kSpecial : HostRules::kOpaque;
  // 2. A ":" outside "[...]" starts the port.
  if (c == ':' && !inside_brackets_) {
    if (buffer_.empty()) return std::unexpected(errors::kInvalidHost);
    auto host = parse_host(buffer_, rules);
    if (!host) return std::unexpected(host.error());
    url_.host = std::move(*host);
    buffer_.clear();
    state_ = State::kPort;
    return {};
  }
  // 3.
  if (c == kEof || c == '/' || c == '?' || c == '#' || ends_special_segment(c)) {
    --pointer_;
    // 3.1. Special URLs need a host; others may have an empty one ("foo://").
    if (special_ && buffer_.empty()) return std::unexpected(errors::kInvalidHost);
    auto host = parse_host(buffer_, rules);
    if (!host) return std::unexpected(host.error());
    url_.host = std::move(*host);
    buffer_.clear();
    state_ = State::kPathStart;
    return {};
  }
  // 4.
  if (c == '[') inside_brackets_ = true;
  if (c == ']') inside_brackets_ = false;
  buffer_ += static_cast<char>(c);
  return {};
}

// https://url.spec.whatwg.org/#port-state
Parser::Step Parser::port_state(int c) {
  // 1.
  if (c != kEof && is_ascii_digit(static_cast<char>(c))) {
    buffer_ += static_cast<char>(c);
    return {};
  }
  // 3. Anything but digits before the end of the authority.
  if (!(c == kEof || c == '/' || c == '?' || c == '#' || ends_special_segment(c))) {
    return std::unexpected(errors::kInvalidPort);
  }
  // 2.1. An empty port ("http://host:/") is no port.
  if (!buffer_.empty()) {
    // 2.1.1-2. Leading zeros are allowed, so the digit count alone says nothing.
    std::uint32_t value = 0;
    for (char digit : buffer_) {
      value = value * 10 + (digit - '0');
      if (value > 65535) return std::unexpected(errors::kInvalidPort);
    }
    const auto port = static_cast<std::uint16_t>(value);
    // 2.1.3. The scheme's default port is not written out.
    if (port == default_port(url_.scheme)) {
      url_.port.reset();
    } else {
      url_.port = port;
    }
    buffer_.clear();
  }
  // 2.3.
  state_ = State::kPathStart;
  --pointer_;
  return {};
}

// https://url.spec.whatwg.org/#file-state
Parser::Step Parser::file_state(int c) {
  // 2. File URLs always have a host, empty unless one is written.
  url_.host = "";
  // 3.
  if (c == '/' || c == '\\') {
    state_ = State::kFileSlash;
    return {};
  }
  // 5. "file:path" without slashes.
  state_ = State::kPath;
  --pointer_;
  return {};
}

// https://url.spec.whatwg.org/#file-slash-state
Parser::Step Parser::file_slash_state(int c) {
  if (c == '/' || c == '\\') {
    state_ = State::kFileHost;
    return {};
  }
  state_ = State::kPath;
  --pointer_;
  return {};
}

// https://url.spec.whatwg.org/#file-host-state
Parser::Step Parser::file_host_state(int c) {
  if (!(c == kEof || c == '/' || c == '\\' || c == '?' || c == '#')) {
    // 2.
    buffer_ += static_cast<char>(c);
    return {};
  }
  // 1.
  --pointer_;
  if (is_windows_drive_letter(buffer_)) {
    // 1.1. "file://C:/" names a drive, not a host; the path state takes the
    // buffer as its first segment.
    state_ = State::kPath;
  } else if (buffer_.empty()) {
    // 1.2.
    url_.host = "";
    state_ = State::kPathStart;
  } else {
    // 1.3.
    auto host = parse_host(buffer_, HostRules::kSpecial);
    if (!host) return std::unexpected(host.error());
    if (*host == "localhost") host->clear();
    url_.host = std::move(*host);
    buffer_.clear();
    state_ = State::kPathStart;
  }
  return {};
}

// https://url.spec.whatwg.org/#path-start-state
Parser::Step Parser::path_start_state(int c) {
  if (special_) {
    // 1. Special URLs always have a path, starting with "/".
    state_ = State::kPath;
    if (c != '/' && c != '\\') --pointer_;
  } else if (c == '?') {
    // 2.
    url_.query = "";
    state_ = State::kQuery;
  } else if (c == '#') {
    // 3.
    url_.fragment = "";
    state_ = State::kFragment;
  } else if (c != kEof) {
    // 4.
    state_ = State::kPath;
    if (c != '/') --pointer_;
  }
  return {};
}

// https://url.spec.whatwg.org/#path-state
Parser::Step Parser::path_state(int c) {
  const bool ends_segment = c == '/' || ends_special_segment(c);
  if (!(c == kEof || ends_segment || c == '?' || c == '#')) {
    // 2.
    append_percent_encoded(buffer_, static_cast<char>(c), EncodeSet::kPath);
    return {};
  }
  // 1.2-1.4. "." and ".." (also as "%2e") are resolved; when the path ends on
  // one of them it ends with an empty segment ("/a/.." is "/").
  if (is_double_dot_segment(buffer_)) {
    shorten_path();
    if (!ends_segment) path_ += '/';
  } else if (is_single_dot_segment(buffer_)) {
    if (!ends_segment) path_ += '/';
  } else {
    // 1.4.1. A drive letter in first place is written "C:" ("C|" is old style).
    if (url_.scheme == "file" && path_.empty() && is_windows_drive_letter(buffer_)) {
      buffer_[1] = ':';
    }
    path_ += '/';
    path_ += buffer_;
  }
  // 1.5-1.7.
  buffer_.clear();
  if (c == '?') {
    url_.query = "";
    state_ = State::kQuery;
  } else if (c == '#') {
    url_.fragment = "";
    state_ = State::kFragment;
  }
  return {};
}

// https://url.spec.whatwg.org/#cannot-be-a-base-url-path-state
Parser::Step Parser::opaque_path_state(int c) {
  if (c == '?') {
    url_.query = "";
    state_ = State::kQuery;
  } else if (c == '#') {
    url_.fragment = "";
    state_ = State::kFragment;
  } else if (c != kEof) {
    append_percent_encoded(url_.path, static_cast<char>(c), EncodeSet::kC0Control);
  }
  return {};
}

// https://url.spec.whatwg.org/#query-state
// Encoding is always UTF-8 here, so encoding byte by byte as they come gives
// the same text as collecting the query first.
Parser::Step Parser::query_state(int c) {
  if (c == '#') {
    url_.fragment = "";
    state_ = State::kFragment;
  } else if (c != kEof) {
    append_percent_encoded(*url_.query, static_cast<char>(c),
                           special_ ? EncodeSet::kSpecialQuery : EncodeSet::kQuery);
  }
  return {};
}

// https://url.spec.whatwg.org/#fragment-state
Parser::Step Parser::fragment_state(int c) {
  if (c != kEof) {
    append_percent_encoded(*url_.fragment, static_cast<char>(c), EncodeSet::kFragment);
  }
  return {};
}

// https://url.spec.whatwg.org/#shorten-a-urls-path
void Parser::shorten_path() {
  if (path_.empty()) return;
  const std::size_t last_slash = path_.rfind('/');
  // A file URL's drive letter stays: "file:///C:/.." is "file:///C:/".
  if (url_.scheme == "file" && last_slash == 0 &&
      is_normalized_windows_drive_letter(std::string_view(path_).substr(1))) {
    return;
  }
  path_.erase(last_slash);
}

}  // namespace

std::expected<Url, std::string> parse(std::string_view input) {
  auto url = Parser(input).run();
  if (!url) return std::unexpected(std::string(url.error()));
  return std::move(*url);
}

}  // namespace quib::url
