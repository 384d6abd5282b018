// A reader for absolute URLs following the WHATWG URL Standard
// (https://url.spec.whatwg.org/), and its serializer.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace quib::url {

struct Url {
  std::string scheme;  // lower case, without ":"
  std::string username;
  std::string password;
  std::optional<std::string> host;      // serialized: "example.com", "1.2.3.4", "[::1]"
  std::optional<std::uint16_t> port;    // absent when it is the scheme's default
  std::string path;                     // serialized path: "/a/b" or an opaque path
  std::optional<std::string> query;     // without "?"
  std::optional<std::string> fragment;  // without "#"

  // The href: the whole URL in its normalized text form.
  std::string href() const;
  bool is_special() const;
};

// Reads `input` as an absolute URL. The error is a short text saying why the
// input is not one (for example "relative URL without a base"); the texts are
// listed in url/errors.h. Input that is not well-formed UTF-8 is read as if
// each ill-formed byte sequence were U+FFFD. Pure: may be called from any thread.
std::expected<Url, std::string> parse(std::string_view input);

}  // namespace quib::url
