#include "update/release_file.h"

#include <gtest/gtest.h>

namespace quib {
namespace {

TEST(ReleaseFile, NamesTheLastSegmentOfTheUrl) {
  struct Case {
    const char* url;
    const char* segment;
    const char* local;
  };
  const Case cases[] = {
      {"https://example.com/dl/quib-companion/0.1.1/quib-companion", "quib-companion",
       "quib-companion"},
      {"https://example.com/dl/Quib-Setup-0.1.1.msi?sig=1#x", "Quib-Setup-0.1.1.msi",
       "Quib-Setup-0.1.1.msi"},
      {"https://example.com/dl/Quib Companion Setup.exe", "Quib%20Companion%20Setup.exe",
       "Quib Companion Setup.exe"},
      {"https://example.com/dl/a%22b%3Cc%3E.exe", "a%22b%3Cc%3E.exe", "a_b_c_.exe"},
      {"https://example.com/dl/..%2F..%2Fetc%2Fpasswd", "..%2F..%2Fetc%2Fpasswd",
       ".._.._etc_passwd"},
      {"https://example.com/dl/%20.", "%20.", "release"},
      {"https://example.com/dl/setup.exe.%20.", "setup.exe.%20.", "setup.exe"},
      {"https://example.com/dl/a%00b%5Cc", "a%00b%5Cc", "a_b_c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto segment = release_file_name(c.url);
    ASSERT_TRUE(segment) << segment.error();
    EXPECT_EQ(*segment, c.segment);
    EXPECT_EQ(local_file_name(*segment), c.local);
  }
}

TEST(ReleaseFile, RefusesAUrlWithoutAFileName) {
  for (const char* url : {"https://example.com/dl/", "https://example.com",
                          "https://example.com/dl/%2e%2e", "not a url"}) {
    SCOPED_TRACE(url);
    EXPECT_FALSE(release_file_name(url));
  }
}

}  // namespace
}  // namespace quib
