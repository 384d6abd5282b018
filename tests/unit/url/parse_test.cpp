#include <gtest/gtest.h>

#include "url/url.h"

namespace quib::url {
namespace {

TEST(UrlParse, ReadsSimpleUrl) {
  auto url = parse("HTTPS://Example.COM/a");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->href(), "https://example.com/a");
}

}  // namespace
}  // namespace quib::url
