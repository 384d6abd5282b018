#include "update/service/blake2b.h"

namespace quib {

Blake2b::Blake2b() {
  // Picks the fastest implementation; safe to call again, from any thread.
  [[maybe_unused]] const int started = sodium_init();
  crypto_generichash_init(&state_, nullptr, 0, FileDigest{}.size());
}

void Blake2b::update(std::span<const char> bytes) {
  crypto_generichash_update(&state_, reinterpret_cast<const unsigned char*>(bytes.data()),
                            bytes.size());
}

FileDigest Blake2b::digest() {
  FileDigest out{};
  crypto_generichash_final(&state_, out.data(), out.size());
  return out;
}

}  // namespace quib
