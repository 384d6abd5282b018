/*
 * Tests LinuxInstaller, which replaces the running executable with a downloaded file after
 * checking the file against a digest. Each test works in a folder holding the executable under app
 * with mode 0751 and a download named release. digest_of computes the unkeyed libsodium generic
 * hash the installer is given to compare with. The checks read the executable's content and mode
 * and count the entries in app, which must stay at one whether an installation succeeds or fails.
 */
#include "update/service/linux_installer.h"

#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace quib {
namespace {

namespace fs = std::filesystem;

class LinuxInstall : public ::testing::Test {
 protected:
  LinuxInstall() {
    // Named by process id so concurrent test processes don't share it; remove_all first clears a
    // folder left by an earlier run.
    dir = fs::temp_directory_path() / ("quib-install-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "app");
    write(dir / "app" / "quib-companion", "old program");
    chmod((dir / "app" / "quib-companion").c_str(), 0751);
    write(dir / "release", "new program");
  }
  ~LinuxInstall() override { fs::remove_all(dir); }

  static void write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static FileDigest digest_of(const std::string& bytes) {
    FileDigest digest{};
    // An unkeyed hash of the whole content, filling the digest's full size.
    crypto_generichash(digest.data(), digest.size(),
                       reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), nullptr,
                       0);
    return digest;
  }
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path dir;
};

TEST_F(LinuxInstall, ReplacesTheExecutableKeepingItsModeAndLeavesNothingBehind) {
  LinuxInstaller installer(dir / "app" / "quib-companion");
  ASSERT_TRUE(installer.ready("quib-companion"));
  // The digest matches the file's content, so the installation succeeds.
  auto installed = installer.install(dir / "release", digest_of("new program"));
  ASSERT_TRUE(installed) << installed.error();
  EXPECT_EQ(installed->restart_with, dir / "app" / "quib-companion");
  EXPECT_EQ(read(dir / "app" / "quib-companion"), "new program");
  EXPECT_EQ(fs::status(dir / "app" / "quib-companion").permissions(), fs::perms(0751));
  // A single entry means no temporary or backup file was left beside the executable.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "app"), fs::directory_iterator()), 1);
}

TEST_F(LinuxInstall, InstallsOnlyTheBytesThatWereVerified) {
  // The download was verified as "new program" and changed since: cut off
  // by another download, or replaced.
  for (const char* now : {"new prog", "evil program"}) {
    SCOPED_TRACE(now);
    write(dir / "release", now);
    LinuxInstaller installer(dir / "app" / "quib-companion");
    // The digest is still that of "new program", so both the shortened file and the different one
    // must fail and leave the executable untouched.
    auto installed = installer.install(dir / "release", digest_of("new program"));
    ASSERT_FALSE(installed);
    EXPECT_NE(installed.error().find("changed after its signature was checked"), std::string::npos)
        << installed.error();
    EXPECT_EQ(read(dir / "app" / "quib-companion"), "old program");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "app"), fs::directory_iterator()), 1);
  }
}

TEST_F(LinuxInstall, AFailureChangesNothing) {
  LinuxInstaller installer(dir / "app" / "quib-companion");
  // A missing download fails and leaves both the executable and its folder as they were.
  EXPECT_FALSE(installer.install(dir / "absent", digest_of("new program")));
  EXPECT_EQ(read(dir / "app" / "quib-companion"), "old program");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "app"), fs::directory_iterator()), 1);

  // ready() on a folder that does not exist reports it as not writable.
  LinuxInstaller nowhere(dir / "gone" / "quib-companion");
  auto ready = nowhere.ready("quib-companion");
  ASSERT_FALSE(ready);
  EXPECT_NE(ready.error().find("not writable"), std::string::npos) << ready.error();
}

}  // namespace
}  // namespace quib
