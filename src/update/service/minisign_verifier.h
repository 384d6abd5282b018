// minisign signatures, checked with libsodium.
//
// The public key is the base64 text of a minisign public key file (a comment
// line and a line holding "Ed", the 8-byte key id and the 32-byte Ed25519
// key). A signature is the base64 text of a .minisig file: a comment line,
// the signature line ("ED": over the BLAKE2b-512 of the file, or legacy
// "Ed": over the file itself; then the key id and 64 bytes), the trusted
// comment line and the global signature over the signature and the trusted
// comment. Both signatures must hold and the key ids must match.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/result.h"
#include "update/service/signature_verifier.h"

namespace quib {

struct MinisignKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> public_key{};
};

// Reads the base64 text of a public key file.
Result<MinisignKey> read_minisign_key(std::string_view base64_text);

class MinisignVerifier final : public SignatureVerifier {
 public:
  explicit MinisignVerifier(std::string public_key_base64);
  Result<VerifiedFile> verify(const std::filesystem::path& file,
                              std::string_view signature) override;

 private:
  std::string public_key_base64_;
};

// The base64 text of a key or signature file, as the configuration and the
// release document carry them.
std::string base64_text(std::string_view file_bytes);

}  // namespace quib
