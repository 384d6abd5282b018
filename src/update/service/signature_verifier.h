// The signature seam of the updater: checks a downloaded file against a
// signature text and returns the signature's trusted comment.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.h"

namespace quib {

class SignatureVerifier {
 public:
  virtual ~SignatureVerifier() = default;
  // The trusted comment when `signature` is a valid signature of the file's
  // bytes by the configured key; otherwise why not.
  virtual Result<std::string> verify(const std::filesystem::path& file,
                                     std::string_view signature) = 0;
};

}  // namespace quib
