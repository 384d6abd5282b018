#include "update/signed_release.h"

#include <gtest/gtest.h>

namespace quib {
namespace {

const SignedRelease kRelease{"0.1.1", "quib-companion", "linux-x86_64"};

TEST(SignedRelease, ReadsTheThreeFieldsInAnyOrder) {
  struct Case {
    const char* comment;
    SignedRelease read;
  };
  const Case cases[] = {
      {"version:0.1.1 file:quib-companion target:linux-x86_64", kRelease},
      {"timestamp:1\ttarget:linux-x86_64\tfile:quib-companion\tversion:0.1.1", kRelease},
      {"version:1.0.0-rc.1 file:setup%20x.msi target:windows-x86_64",
       {"1.0.0-rc.1", "setup%20x.msi", "windows-x86_64"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.comment);
    auto read = read_trusted_comment(c.comment);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->version, c.read.version);
    EXPECT_EQ(read->file, c.read.file);
    EXPECT_EQ(read->target, c.read.target);
  }
}

TEST(SignedRelease, RefusesACommentThatDoesNotNameTheReleaseItIsFor) {
  struct Case {
    const char* name;
    const char* comment;
    const char* error;
  };
  const Case cases[] = {
      // minisign's own default comment
      {"no fields", "timestamp:1765500000\tfile:quib-companion\thashed", "names no version"},
      {"no version", "file:quib-companion target:linux-x86_64", "names no version"},
      {"an empty version", "version: file:quib-companion target:linux-x86_64", "names no version"},
      {"a longer field name", "myversion:0.1.1 file:quib-companion target:linux-x86_64",
       "names no version"},
      {"no file", "version:0.1.1 target:linux-x86_64", "names no file"},
      {"no target", "version:0.1.1 file:quib-companion", "names no target"},
      {"an older version", "version:0.1.0 file:quib-companion target:linux-x86_64",
       "signed version 0.1.0 does not match release version 0.1.1"},
      {"the Windows installer of the release",
       "version:0.1.1 file:quib-companion-setup.exe target:windows-x86_64",
       "signed file quib-companion-setup.exe does not match release file quib-companion"},
      {"another system's build of that name",
       "version:0.1.1 file:quib-companion target:linux-aarch64", "signed target linux-aarch64"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto checked = check_trusted_comment(c.comment, kRelease);
    ASSERT_FALSE(checked);
    EXPECT_NE(checked.error().find(c.error), std::string::npos) << checked.error();
  }
  EXPECT_TRUE(
      check_trusted_comment("version:0.1.1 file:quib-companion target:linux-x86_64", kRelease));
}

}  // namespace
}  // namespace quib
