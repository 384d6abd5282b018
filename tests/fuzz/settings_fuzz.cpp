// The settings file's reader: any bytes give a record or an error, never a
// crash; a record is saved in a form that reads back the same and stays
// within the reader's own size limit.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/strict_json.h"
#include "fuzz_check.h"
#include "settings/settings.h"
#include "settings/settings_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto read = quib::parse_settings_text(text);
  if (!read) return 0;
  const quib::Settings saved = quib::sanitize_settings(*read);
  const std::string file = quib::settings_file_text(saved);
  FUZZ_CHECK(file.size() <= quib::kJsonMaxBytes);
  auto again = quib::parse_settings_text(file);
  FUZZ_CHECK(again.has_value());
  FUZZ_CHECK(quib::sanitize_settings(*again) == saved);
  return 0;
}
