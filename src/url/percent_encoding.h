// Percent-encoding and -decoding of UTF-8 bytes
// (https://url.spec.whatwg.org/#percent-encoded-bytes).
#pragma once

#include <string>
#include <string_view>

namespace quib::url {

// The standard's percent-encode sets; each one holds the ones above it.
enum class EncodeSet {
  kC0Control,     // C0 controls and everything above U+007E
  kFragment,      // + space " < > `
  kQuery,         // C0 control set + space " # < >
  kSpecialQuery,  // query set + '
  kPath,          // query set + ? ` { }
  kUserinfo,      // path set + / : ; = @ [ \ ] ^ |
  kComponent,     // userinfo set + $ % & + ,
};

bool is_in_encode_set(char byte, EncodeSet set);

// Appends `bytes` to `out`, writing each byte in `set` as "%XX".
void append_percent_encoded(std::string& out, std::string_view bytes, EncodeSet set);
void append_percent_encoded(std::string& out, char byte, EncodeSet set);

// Turns every "%XX" with two hex digits into its byte; other "%" stay as they are.
std::string percent_decode(std::string_view input);

}  // namespace quib::url
