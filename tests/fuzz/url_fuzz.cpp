// The URL reader: any bytes give a URL or an error, never a crash; the
// normalized text of a URL reads back as the same URL.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "url/url.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto url = quib::url::parse(text);
  if (!url) return 0;
  const std::string href = url->href();
  auto again = quib::url::parse(href);
  FUZZ_CHECK(again.has_value());
  FUZZ_CHECK(again->href() == href);
  return 0;
}
