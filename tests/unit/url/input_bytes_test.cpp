// Inputs node's differential test cannot send: ill-formed UTF-8 and bytes
// that C strings would cut short, and 1 MB inputs that would show quadratic
// work (the test only needs them to finish).
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "idna_test_support.h"
#include "url/url.h"

namespace quib::url {
namespace {

using namespace std::string_view_literals;

struct BytesCase {
  std::string_view input;
  std::string_view href;  // empty: must fail with "invalid host"
};

// Each ill-formed sequence becomes U+FFFD (%EF%BF%BD), the way the Encoding
// Standard's decoder replaces them.
const std::vector<BytesCase> kBytesCases = {
    {"https://x/\xC3\xA9", "https://x/%C3%A9"},
    {"https://x/\xFF", "https://x/%EF%BF%BD"},
    {"https://x/\xC3", "https://x/%EF%BF%BD"},
    {"https://x/\xC3?q", "https://x/%EF%BF%BD?q"},
    {"https://x/\xC0\xAE", "https://x/%EF%BF%BD%EF%BF%BD"},
    {"https://x/\xED\xA0\x80", "https://x/%EF%BF%BD%EF%BF%BD%EF%BF%BD"},
    {"https://x/\xF0\x9F\x98"
     "a",
     "https://x/%EF%BF%BDa"},
    {"https://x/\xF4\x90\x80\x80", "https://x/%EF%BF%BD%EF%BF%BD%EF%BF%BD%EF%BF%BD"},
    {"https://x/\0a"sv, "https://x/%00a"},
    {"https://x/?\0a#\0b"sv, "https://x/?%00a#%00b"},
    {"https://%C3%A9.example/", "https://xn--9ca.example/"},
    {"https://\xFF/", ""},
    {"https://%C3.example/", ""},
    {"https://x\0y/"sv, ""},
};

TEST(UrlInputBytes, ReadsIllFormedUtf8AsReplacementCharacters) {
  for (const BytesCase& c : kBytesCases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.input)));
    // Without IDNA, hosts that need it are refused: the failing rows still run.
    if (!c.href.empty() && testing_support::needs_missing_idna(c.input)) continue;
    auto url = parse(c.input);
    if (c.href.empty()) {
      ASSERT_FALSE(url);
      EXPECT_EQ(url.error(), "invalid host");
    } else {
      ASSERT_TRUE(url) << url.error();
      EXPECT_EQ(url->href(), c.href);
    }
  }
}

std::string repeat(std::string_view piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

constexpr std::size_t kMegabyte = 1 << 20;

TEST(UrlLongInput, ReadsMegabytePaths) {
  auto segments = parse("https://x/" + repeat("a/", kMegabyte / 2));
  ASSERT_TRUE(segments);
  EXPECT_EQ(segments->path.size(), kMegabyte + 1);

  auto dot_dots = parse("https://x/" + repeat("../", kMegabyte / 3) + "a");
  ASSERT_TRUE(dot_dots);
  EXPECT_EQ(dot_dots->path, "/a");

  auto encoded = parse("https://x/" + repeat("%2e%2E/", kMegabyte / 7) + "a");
  ASSERT_TRUE(encoded);
  EXPECT_EQ(encoded->path, "/a");
}

TEST(UrlLongInput, ReadsMegabyteAuthorities) {
  auto at_signs = parse("https://" + repeat("@", kMegabyte) + "x/");
  ASSERT_TRUE(at_signs);
  EXPECT_EQ(at_signs->username.size(), 3 * (kMegabyte - 1));
  EXPECT_EQ(at_signs->host, "x");

  auto labels = parse("https://" + repeat("a.", kMegabyte / 2) + "com/");
  ASSERT_TRUE(labels);
  EXPECT_EQ(labels->host->size(), kMegabyte + 3);

  if (idna_available()) {
    auto unicode_labels = parse("https://" + repeat(repeat("\u00e9", 60) + ".", 10000) + "com/");
    ASSERT_TRUE(unicode_labels);
    EXPECT_TRUE(unicode_labels->host->starts_with("xn--"));
  }

  auto zeros = parse("https://x:" + repeat("0", kMegabyte) + "8443/");
  ASSERT_TRUE(zeros);
  EXPECT_EQ(zeros->port, 8443);
}

// Punycode encoding costs time in proportion to the label's length times its
// distinct characters; ICU bounds it by refusing labels over 1000 code points.
// DNS labels are at most 63 bytes, so no real host comes near.
TEST(UrlLongInput, RefusesUnicodeLabelOverThousandCodePoints) {
  std::string label;
  for (char32_t c = 0x4E00; c < 0x4E00 + 1001; ++c) {
    label += static_cast<char>(0xE0 | (c >> 12));
    label += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    label += static_cast<char>(0x80 | (c & 0x3F));
  }
  auto url = parse("https://" + repeat(label, kMegabyte / label.size()) + "/");
  ASSERT_FALSE(url);
  EXPECT_EQ(url.error(), "invalid host");
}

TEST(UrlLongInput, ReadsMegabyteOpaquePathQueryAndFragment) {
  auto opaque = parse("javascript:" + repeat("x", kMegabyte));
  ASSERT_TRUE(opaque);
  EXPECT_EQ(opaque->path.size(), kMegabyte);

  auto query =
      parse("https://x/?" + repeat("\u00e9", kMegabyte / 2) + "#" + repeat(" ", kMegabyte) + "x");
  ASSERT_TRUE(query);
  EXPECT_EQ(query->query->size(), 3 * kMegabyte);
  EXPECT_EQ(query->fragment->size(), 3 * kMegabyte + 1);

  auto padded = parse(repeat(" ", kMegabyte) + "https://x/" + repeat("\t", kMegabyte) + "a");
  ASSERT_TRUE(padded);
  EXPECT_EQ(padded->href(), "https://x/a");
}

}  // namespace
}  // namespace quib::url
