/*
 * Gives config::kVersion its text from the QUIB_VERSION_TEXT macro.
 */
#include "settings/config.h"

namespace quib::config {

const std::string_view kVersion = QUIB_VERSION_TEXT;

}  // namespace quib::config
