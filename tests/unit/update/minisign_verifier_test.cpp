// Signatures made by the minisign tool itself, checked by our verifier.
#include "update/service/minisign_verifier.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace quib {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

int run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

class Minisign : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new fs::path(fs::temp_directory_path() / ("quib-minisign-" + std::to_string(getpid())));
    fs::create_directories(*dir_);
    for (const char* name : {"a", "b"}) {
      ASSERT_EQ(run("minisign -G -W -p " + (*dir_ / name).string() + ".pub -s " +
                    (*dir_ / name).string() + ".key"),
                0);
    }
  }
  static void TearDownTestSuite() {
    fs::remove_all(*dir_);
    delete dir_;
  }

  static fs::path at(const std::string& name) { return *dir_ / name; }
  static std::string public_key(const std::string& key) {
    return base64_text(read_file(at(key + ".pub")));
  }

  // Signs `file` with `key`; extra minisign options such as -l or -t.
  static std::string sign(const std::string& key, const std::string& file,
                          const std::string& options = "") {
    fs::path signature = at(file + ".minisig");
    EXPECT_EQ(run("minisign -S -s " + at(key + ".key").string() + " -m " + at(file).string() +
                  " -x " + signature.string() + " " + options),
              0);
    return base64_text(read_file(signature));
  }

  static fs::path* dir_;
};

fs::path* Minisign::dir_ = nullptr;

TEST_F(Minisign, AcceptsPrehashedAndLegacySignaturesAndGivesTheCommentAndTheDigest) {
  const std::string bytes(100'000, 'q');
  write_file(at("release"), bytes);
  FileDigest expected{};
  crypto_generichash(expected.data(), expected.size(),
                     reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), nullptr,
                     0);
  for (const char* options : {"", "-l"}) {
    SCOPED_TRACE(options);
    auto signature = sign("a", "release", std::string(options) + " -t 'version:0.1.1 file:q'");
    auto verified = MinisignVerifier(public_key("a")).verify(at("release"), signature);
    ASSERT_TRUE(verified) << verified.error();
    EXPECT_EQ(verified->trusted_comment, "version:0.1.1 file:q");
    EXPECT_EQ(verified->digest, expected);
  }
}

TEST_F(Minisign, RefusesWhatTheKeyDidNotSign) {
  write_file(at("good"), "the release");
  const std::string signature = sign("a", "good");
  write_file(at("tampered"), "the relEase");
  write_file(at("truncated"), "the rel");

  std::string lines = read_file(at("good.minisig"));
  std::string forged_comment = lines;
  forged_comment.replace(forged_comment.find("\ntrusted comment: ") + 18, 9, "version:9");

  struct Case {
    const char* name;
    std::string key;
    fs::path file;
    std::string signature;
    const char* error;
  };
  const Case cases[] = {
      {"tampered file", public_key("a"), at("tampered"), signature, "verification failed"},
      {"truncated file", public_key("a"), at("truncated"), signature, "verification failed"},
      {"another key's signature", public_key("b"), at("good"), signature, "another key"},
      {"changed trusted comment", public_key("a"), at("good"), base64_text(forged_comment),
       "trusted comment signature"},
      {"not base64", public_key("a"), at("good"), "%%%", "invalid signature"},
      {"two lines only", public_key("a"), at("good"), base64_text("untrusted comment: x\nRWQ=\n"),
       "invalid signature"},
      {"bad key", base64_text("untrusted comment: k\nAAAA\n"), at("good"), signature,
       "invalid public key"},
      {"missing file", public_key("a"), at("absent"), signature, "cannot read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto comment = MinisignVerifier(c.key).verify(c.file, c.signature);
    ASSERT_FALSE(comment);
    EXPECT_NE(comment.error().find(c.error), std::string::npos) << comment.error();
  }
}

}  // namespace
}  // namespace quib
