// BLAKE2b-512 (libsodium's crypto_generichash), the digest minisign signs
// and the installer checks its copy against.
#pragma once

#include <span>

#include <sodium.h>

#include "update/service/signature_verifier.h"

namespace quib {

class Blake2b {
 public:
  Blake2b();
  void update(std::span<const char> bytes);
  FileDigest digest();

 private:
  crypto_generichash_state state_;
};

}  // namespace quib
