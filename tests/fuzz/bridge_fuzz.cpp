// A page's message as the bridge reads it, then its arguments as the
// commands read them: any text gives a call or an error, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "notifier/note_reader.h"
#include "platform/common/bridge_protocol.h"
#include "settings/settings.h"
#include "settings/settings_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto call = quib::platform::parse_bridge_call(text);
  if (!call) return 0;
  FUZZ_CHECK(call->args.is_object());
  if (auto settings = call->args.find("settings"); settings != call->args.end()) {
    if (auto read = quib::settings_from_json(*settings)) {
      quib::settings_file_text(quib::sanitize_settings(*read));
    }
  }
  if (auto notes = call->args.find("notes"); notes != call->args.end()) {
    (void)quib::read_notes(*notes);
  }
  // The answer to the page carries values like these back.
  quib::platform::json_text(call->args);
  return 0;
}
