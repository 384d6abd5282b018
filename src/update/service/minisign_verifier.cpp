/*
 * Checks minisign signatures with libsodium. On each call, verify decodes the configured key and
 * the signature text, requires their key ids to match, and checks the Ed25519 signature. With "ED"
 * that signature covers the file's BLAKE2b-512 digest; with "Ed" it covers the raw bytes. verify
 * then checks the global signature over the signature bytes followed by the trusted comment. In
 * both cases it returns the BLAKE2b digest of the bytes it read, so a later step can hold the
 * installed bytes against them. base64_text does the reverse encoding for key and signature files.
 */
#include "update/service/minisign_verifier.h"

#include "update/service/blake2b.h"

#include <sodium.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <vector>

namespace quib {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::string_view kUntrustedPrefix = "untrusted comment:";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";
// A signature line decodes to 2 algorithm bytes, an 8-byte key id and a 64-byte signature, 74
// bytes in all. A key line has a 32-byte key instead, so it is 42 bytes.
constexpr std::size_t kSignatureLineBytes = 2 + 8 + 64;
constexpr std::size_t kKeyLineBytes = 2 + 8 + 32;
// minisign's own limit for a trusted comment.
constexpr std::size_t kMaxTrustedComment = 8192;

std::optional<Bytes> base64_decode(std::string_view text) {
  // Every 4 base64 characters give at most 3 bytes, and the extra 3 cover a partial last group.
  // For 100 characters the buffer is 78 bytes, and length gives the real count.
  Bytes out(text.size() / 4 * 3 + 3);
  std::size_t length = 0;
  const char* end = nullptr;
  // Decoding must reach the end of the text: input with text left after what libsodium decoded is
  // refused rather than read only in part.
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

// Lines without their line ends; a last empty line (a final line feed) is
// dropped.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    auto end = text.find('\n');
    auto line = text.substr(0, end);
    // A carriage return before the line feed is dropped, so files with CRLF line ends parse the
    // same.
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    // A last line without a line feed ends the loop here. After a final line feed the text is
    // empty, so no empty line is added.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::string_view as_text(const Bytes& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

struct MinisignSignature {
  bool prehashed = true;  // "ED"; "Ed" is the legacy form
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;
  std::array<std::uint8_t, 64> global_signature{};
};

Result<MinisignSignature> read_signature(std::string_view base64_text) {
  const auto bad = [](const char* why) {
    return std::unexpected(std::string("invalid signature: ") + why);
  };
  auto file = base64_decode(base64_text);
  if (!file) return bad("not base64");
  auto lines = lines_of(as_text(*file));
  // Exactly four lines are expected: comment, signature, trusted comment and global signature. A
  // file with any extra line is refused.
  if (lines.size() != 4) return bad("expected four lines");
  if (!lines[0].starts_with(kUntrustedPrefix)) return bad("no untrusted comment");
  auto line = base64_decode(lines[1]);
  if (!line || line->size() != kSignatureLineBytes) return bad("malformed signature line");
  if (!lines[2].starts_with(kTrustedPrefix)) return bad("no trusted comment");
  auto global = base64_decode(lines[3]);
  if (!global || global->size() != 64) return bad("malformed global signature");

  MinisignSignature signature;
  // The first two decoded bytes choose the algorithm: "ED" signs the digest, "Ed" signs the file
  // itself, and anything else is refused.
  if ((*line)[0] == 'E' && (*line)[1] == 'D') {
    signature.prehashed = true;
  } else if ((*line)[0] == 'E' && (*line)[1] == 'd') {
    signature.prehashed = false;
  } else {
    return bad("unsupported algorithm");
  }
  std::copy_n(line->begin() + 2, 8, signature.key_id.begin());
  std::copy_n(line->begin() + 10, 64, signature.signature.begin());
  // The trusted comment is everything after the prefix, spaces included. These exact bytes are
  // what the global signature covers.
  signature.trusted_comment = std::string(lines[2].substr(kTrustedPrefix.size()));
  if (signature.trusted_comment.size() > kMaxTrustedComment) return bad("trusted comment too long");
  std::copy_n(global->begin(), 64, signature.global_signature.begin());
  return signature;
}

Result<Bytes> read_whole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::unexpected("cannot read " + path.string());
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Result<FileDigest> blake2b_of(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::unexpected("cannot read " + path.string());
  Blake2b hash;
  std::vector<char> buffer(64 * 1024);
  // The last read may be short and set eof. gcount still reports the bytes it read, so the final
  // partial block is hashed before the loop ends. An empty file hashes zero bytes.
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    hash.update(std::span<const char>(buffer.data(), static_cast<std::size_t>(in.gcount())));
  }
  // Only bad marks a real read error; eof and fail are the normal end of the loop.
  if (in.bad()) return std::unexpected("cannot read " + path.string());
  return hash.digest();
}

bool verify_detached(const std::array<std::uint8_t, 64>& signature, const std::uint8_t* message,
                     std::size_t length, const std::array<std::uint8_t, 32>& key) {
  return crypto_sign_verify_detached(signature.data(), message, length, key.data()) == 0;
}

}  // namespace

Result<MinisignKey> read_minisign_key(std::string_view base64_text) {
  // sodium_init can be called more than once. It runs here because verify reads the key before any
  // other libsodium call.
  if (sodium_init() < 0) return std::unexpected(std::string("libsodium cannot start"));
  const auto bad = [](const char* why) {
    return std::unexpected(std::string("invalid public key: ") + why);
  };
  auto file = base64_decode(base64_text);
  if (!file) return bad("not base64");
  auto lines = lines_of(as_text(*file));
  if (lines.size() != 2 || !lines[0].starts_with(kUntrustedPrefix))
    return bad("expected two lines");
  auto line = base64_decode(lines[1]);
  // The key must decode to exactly 42 bytes and use the "Ed" algorithm. A prehashed "ED" tag is
  // not valid for keys.
  if (!line || line->size() != kKeyLineBytes || (*line)[0] != 'E' || (*line)[1] != 'd') {
    return bad("malformed key line");
  }
  MinisignKey key;
  std::copy_n(line->begin() + 2, 8, key.key_id.begin());
  std::copy_n(line->begin() + 10, 32, key.public_key.begin());
  return key;
}

MinisignVerifier::MinisignVerifier(std::string public_key_base64)
    : public_key_base64_(std::move(public_key_base64)) {}

Result<VerifiedFile> MinisignVerifier::verify(const std::filesystem::path& file,
                                              std::string_view signature_text) {
  // The key is parsed on every call, so a malformed configured key makes every verification fail
  // rather than failing at construction.
  auto key = read_minisign_key(public_key_base64_);
  if (!key) return std::unexpected(key.error());
  auto signature = read_signature(signature_text);
  if (!signature) return std::unexpected(signature.error());
  // A key id mismatch fails before the file is read at all.
  if (signature->key_id != key->key_id) {
    return std::unexpected(std::string("signature made with another key"));
  }

  bool valid = false;
  FileDigest digest{};
  // Prehashed signatures cover the 64-byte digest, so the file is streamed in 64 KiB blocks.
  // Legacy ones cover the whole file, which is read into memory and hashed from the same buffer,
  // so the digest is of exactly the checked bytes.
  if (signature->prehashed) {
    auto hash = blake2b_of(file);
    if (!hash) return std::unexpected(hash.error());
    digest = *hash;
    valid = verify_detached(signature->signature, digest.data(), digest.size(), key->public_key);
  } else {
    auto bytes = read_whole(file);
    if (!bytes) return std::unexpected(bytes.error());
    valid = verify_detached(signature->signature, bytes->data(), bytes->size(), key->public_key);
    Blake2b hash;
    hash.update(std::span<const char>(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    digest = hash.digest();
  }
  if (!valid) return std::unexpected(std::string("signature verification failed"));

  // The global message is the 64 signature bytes followed by the trusted comment. A 20-character
  // comment gives an 84-byte message, and this check binds the comment to the signature.
  Bytes global(signature->signature.begin(), signature->signature.end());
  global.insert(global.end(), signature->trusted_comment.begin(), signature->trusted_comment.end());
  if (!verify_detached(signature->global_signature, global.data(), global.size(),
                       key->public_key)) {
    return std::unexpected(std::string("trusted comment signature verification failed"));
  }
  return VerifiedFile{signature->trusted_comment, digest};
}

std::string base64_text(std::string_view file_bytes) {
  // sodium_base64_encoded_len counts the terminating zero: for 3 bytes it gives 4 characters plus
  // 1.
  std::string out(sodium_base64_encoded_len(file_bytes.size(), sodium_base64_VARIANT_ORIGINAL),
                  '\0');
  sodium_bin2base64(out.data(), out.size(),
                    reinterpret_cast<const unsigned char*>(file_bytes.data()), file_bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating zero
  return out;
}

}  // namespace quib
