// The signature seam of the updater: checks a downloaded file against a
// signature text and returns the signature's trusted comment with the
// digest of the bytes it checked, so that the installer can make sure it
// puts exactly those bytes in place.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.h"

namespace quib {

// BLAKE2b-512 of a file's bytes.
using FileDigest = std::array<std::uint8_t, 64>;

struct VerifiedFile {
  std::string trusted_comment;
  FileDigest digest{};  // of the bytes the signature was checked over
};

class SignatureVerifier {
 public:
  virtual ~SignatureVerifier() = default;
  // The trusted comment and the digest when `signature` is a valid
  // signature of the file's bytes by the configured key; otherwise why not.
  virtual Result<VerifiedFile> verify(const std::filesystem::path& file,
                                      std::string_view signature) = 0;
};

}  // namespace quib
