// The parts of a URL that a navigation policy looks at (scheme, host, port,
// path), for inputs that try to pass one site off as another.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "idna_test_support.h"
#include "url/url.h"

// The cases name only the parts of a URL they expect to be set; GCC 12 warns
// about every part a designated initializer leaves out.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace quib::url {
namespace {

struct ComponentsCase {
  std::string_view name;
  std::string_view input;
  Url expected;
};

const std::vector<ComponentsCase> kCases = {
    {"UserinfoHidesRealHost",
     "https://site.host@evil.example/companion/",
     {.scheme = "https", .username = "site.host", .host = "evil.example", .path = "/companion/"}},
    {"UserinfoWithPort",
     "https://site.host:443@evil.example/",
     {.scheme = "https",
      .username = "site.host",
      .password = "443",
      .host = "evil.example",
      .path = "/"}},
    {"BackslashEndsHost",
     "https://evil.example\\@site.host/",
     {.scheme = "https", .host = "evil.example", .path = "/@site.host/"}},
    {"FragmentEndsHost",
     "https://site.host#@evil.example/",
     {.scheme = "https", .host = "site.host", .path = "/", .fragment = "@evil.example/"}},
    {"CaseAndDefaultPort",
     "HTTPS://SITE.HOST:443/companion?app=desktop#top",
     {.scheme = "https",
      .host = "site.host",
      .path = "/companion",
      .query = "app=desktop",
      .fragment = "top"}},
    {"OtherPort",
     "https://site.host:8443/companion/",
     {.scheme = "https", .host = "site.host", .port = 8443, .path = "/companion/"}},
    {"TrailingDotKept",
     "https://site.host./companion/",
     {.scheme = "https", .host = "site.host.", .path = "/companion/"}},
    {"FullwidthLettersFolded",
     "https://\uff53\uff49\uff54\uff45.host/companion/",
     {.scheme = "https", .host = "site.host", .path = "/companion/"}},
    {"IdeographicFullStopIsDot",
     "https://site\u3002host/companion/",
     {.scheme = "https", .host = "site.host", .path = "/companion/"}},
    {"CyrillicLookalikeStaysDistinct",
     "https://s\u0456te.host/companion/",
     {.scheme = "https", .host = "xn--ste-jhd.host", .path = "/companion/"}},
    {"EncodedLetterStaysEncoded",
     "https://site.host/%63ompanion/",
     {.scheme = "https", .host = "site.host", .path = "/%63ompanion/"}},
    {"PathCaseKept",
     "https://site.host/Companion/",
     {.scheme = "https", .host = "site.host", .path = "/Companion/"}},
    {"DotSegmentsLeavePrefix",
     "https://site.host/cdn-cgi/%2e%2E/companion/",
     {.scheme = "https", .host = "site.host", .path = "/companion/"}},
    {"BackslashesAreSlashes",
     "https://site.host\\cdn-cgi\\..\\companion",
     {.scheme = "https", .host = "site.host", .path = "/companion"}},
    {"QueryWithoutPath",
     "https://site.host?q",
     {.scheme = "https", .host = "site.host", .path = "/", .query = "q"}},
    {"Ipv6Host",
     "http://[0:0::1]:8080/",
     {.scheme = "http", .host = "[::1]", .port = 8080, .path = "/"}},
    {"FileUrl", "file:///C|/x", {.scheme = "file", .host = "", .path = "/C:/x"}},
    {"FileLocalhost", "file://localhost/etc", {.scheme = "file", .host = "", .path = "/etc"}},
    {"Javascript", "javascript:alert(1)", {.scheme = "javascript", .path = "alert(1)"}},
    {"Mailto", "mailto:a@b.example", {.scheme = "mailto", .path = "a@b.example"}},
    {"ViewSource",
     "view-source:https://site.host/",
     {.scheme = "view-source", .path = "https://site.host/"}},
    {"Intent",
     "intent://site.host/#Intent;end",
     {.scheme = "intent", .host = "site.host", .path = "/", .fragment = "Intent;end"}},
    {"Blob", "blob:https://site.host/id", {.scheme = "blob", .path = "https://site.host/id"}},
    {"NonSpecialWithoutHost", "quib:/a/b", {.scheme = "quib", .path = "/a/b"}},
    {"NonSpecialEmptyHost", "quib://", {.scheme = "quib", .host = "", .path = ""}},
};

void PrintTo(const ComponentsCase& c, std::ostream* os) { *os << '"' << c.input << '"'; }

class ComponentsTest : public testing::TestWithParam<ComponentsCase> {};

TEST_P(ComponentsTest, SplitsUrl) {
  const ComponentsCase& c = GetParam();
  if (testing_support::needs_missing_idna(c.input)) GTEST_SKIP() << testing_support::kNoIdna;
  auto url = parse(c.input);
  ASSERT_TRUE(url) << url.error();
  EXPECT_EQ(url->scheme, c.expected.scheme);
  EXPECT_EQ(url->username, c.expected.username);
  EXPECT_EQ(url->password, c.expected.password);
  EXPECT_EQ(url->host, c.expected.host);
  EXPECT_EQ(url->port, c.expected.port);
  EXPECT_EQ(url->path, c.expected.path);
  EXPECT_EQ(url->query, c.expected.query);
  EXPECT_EQ(url->fragment, c.expected.fragment);
}

INSTANTIATE_TEST_SUITE_P(Policy, ComponentsTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UrlIsSpecial, OnlyForTheSixSpecialSchemes) {
  for (std::string_view scheme : {"http", "https", "ws", "wss", "ftp", "file"}) {
    SCOPED_TRACE(scheme);
    EXPECT_TRUE(Url{.scheme = std::string(scheme)}.is_special());
  }
  for (std::string_view scheme : {"javascript", "mailto", "quib", "httpx", "HTTP", ""}) {
    SCOPED_TRACE(scheme);
    EXPECT_FALSE(Url{.scheme = std::string(scheme)}.is_special());
  }
}

TEST(UrlHref, WritesUrlBuiltByHand) {
  const Url url{.scheme = "https",
                .username = "u",
                .host = "site.host",
                .port = 8443,
                .path = "/companion",
                .query = "",
                .fragment = "f"};
  EXPECT_EQ(url.href(), "https://u@site.host:8443/companion?#f");
}

TEST(UrlHref, KeepsPathWithEmptyFirstSegmentFromReadingAsHost) {
  const Url url{.scheme = "quib", .path = "//not-a-host/x"};
  EXPECT_EQ(url.href(), "quib:/.//not-a-host/x");
}

}  // namespace
}  // namespace quib::url
