/*
 * Checks the URL policies of the shell's windows against parsed URLs. companion_navigation
 * compares a companion-window navigation with a SiteOrigin and sorts it into LoadHere,
 * OpenInBrowser or Refuse. A table of cases runs through a parameterised suite, and url::parse
 * runs on each URL first, so the decision sees the parsed form. Further tests cover a site origin
 * with a port, which new companion windows go to the browser, which pages the settings window may
 * load, and that SiteOrigin::parse takes only https origins.
 */
#include "shell/policies.h"

#include <gtest/gtest.h>

#include <string>

#include "../url/idna_test_support.h"

namespace quib {
namespace {

// Parsed once and shared by every case; the dereference relies on an https origin parsing, which
// the SiteOrigin test at the end checks.
const SiteOrigin kSite = *SiteOrigin::parse("https://quib.example");

// One row of the table. Its name becomes the test's suffix, so it must stay unique and hold only
// letters, digits and underscores, as gtest requires of parameter names.
struct NavigationCase {
  const char* name;
  // A std::string rather than a literal, so a row can be built at run time, as the
  // 100000-character query is.
  std::string url;
  // The rows show that the parsed form decides. Upper-case scheme and host, backslashes, dot
  // segments and a written port 443 still reach the companion path. A percent-encoded or
  // differently cased path, a trailing dot on the host, another port, plain http, or a user-info
  // part in front of the host all go to the browser instead.
  CompanionNavigation expected;
};

// What the companion window does with a navigation, as the parsed URL says.
const NavigationCase kNavigation[] = {
    // The companion page itself stays.
    {"JapanesePathWithQuery", "https://quib.example/ja/companion/?app=desktop&x=1",
     CompanionNavigation::LoadHere},
    {"PathWithoutSlash", "https://quib.example/companion", CompanionNavigation::LoadHere},
    {"EnglishWithFragment", "https://quib.example/en/companion/#top",
     CompanionNavigation::LoadHere},
    {"UpperCaseSchemeAndHost", "HTTPS://QUIB.EXAMPLE/ko/companion/", CompanionNavigation::LoadHere},
    {"DotSegmentsToCompanion", "https://quib.example/news/../ja/companion/",
     CompanionNavigation::LoadHere},
    {"BackslashesToCompanion", "https://quib.example\\ja\\companion\\",
     CompanionNavigation::LoadHere},
    {"DefaultPortWritten", "https://quib.example:443/companion/", CompanionNavigation::LoadHere},
    // Service pages stay.
    {"CdnCgiHttps", "https://quib.example/cdn-cgi/challenge", CompanionNavigation::LoadHere},
    {"CdnCgiHttp", "http://quib.example/cdn-cgi/trace", CompanionNavigation::LoadHere},
    {"AboutBlank", "about:blank", CompanionNavigation::LoadHere},
    {"Data", "data:text/html,hi", CompanionNavigation::LoadHere},
    {"Blob", "blob:https://quib.example/1234", CompanionNavigation::LoadHere},
    // Everything else on the web goes to the browser.
    {"OtherSitePage", "https://quib.example/news/", CompanionNavigation::OpenInBrowser},
    {"CdnCgiWithoutSlash", "https://quib.example/cdn-cgi", CompanionNavigation::OpenInBrowser},
    {"CompanionOverHttp", "http://quib.example/companion/", CompanionNavigation::OpenInBrowser},
    {"UserinfoTrick", "https://quib.example@evil.example/companion/",
     CompanionNavigation::OpenInBrowser},
    {"EncodedPath", "https://quib.example/%63ompanion/", CompanionNavigation::OpenInBrowser},
    {"MixedCasePath", "https://quib.example/Companion/", CompanionNavigation::OpenInBrowser},
    {"DotSegmentsAwayFromCompanion", "https://quib.example/companion/../news/",
     CompanionNavigation::OpenInBrowser},
    {"TrailingDotHost", "https://quib.example./companion/", CompanionNavigation::OpenInBrowser},
    {"OtherPort", "https://quib.example:8443/companion/", CompanionNavigation::OpenInBrowser},
    {"IdnLookAlike", "https://quib.ex\xd0\xb0mple/companion/", CompanionNavigation::OpenInBrowser},
    {"SubdomainOfSite", "https://evil.quib.example/companion/", CompanionNavigation::OpenInBrowser},
    {"SiteAsSubdomain", "https://quib.example.evil.example/companion/",
     CompanionNavigation::OpenInBrowser},
    {"ForeignSite", "https://example.org/companion/", CompanionNavigation::OpenInBrowser},
    {"Mail", "mailto:someone@example.org", CompanionNavigation::OpenInBrowser},
    {"LongQuery", "https://example.org/?" + std::string(100000, 'a'),
     CompanionNavigation::OpenInBrowser},
    // Other schemes are refused without anything else.
    {"Javascript", "javascript:alert(1)", CompanionNavigation::Refuse},
    {"File", "file:///etc/passwd", CompanionNavigation::Refuse},
    {"ViewSource", "view-source:https://quib.example/companion/", CompanionNavigation::Refuse},
    {"Intent", "intent://quib.example/companion/#Intent;scheme=https;end",
     CompanionNavigation::Refuse},
    {"Telephone", "tel:+123", CompanionNavigation::Refuse},
    {"WebSocket", "wss://quib.example/companion/", CompanionNavigation::Refuse},
    {"OwnPageScheme", "quib://localhost/index.html", CompanionNavigation::Refuse},
};

class CompanionNavigationTest : public ::testing::TestWithParam<NavigationCase> {};

TEST_P(CompanionNavigationTest, DecidesByParsedUrl) {
  // A row whose URL needs IDNA handling that this build lacks is skipped with kNoIdna rather than
  // failing on a parse error.
  if (url::testing_support::needs_missing_idna(GetParam().url)) {
    GTEST_SKIP() << url::testing_support::kNoIdna;
  }
  auto target = url::parse(GetParam().url);
  // Every row must parse, Refuse rows included; one that does not stops its case and prints the
  // parser's error.
  ASSERT_TRUE(target) << target.error();
  EXPECT_EQ(companion_navigation(*target, kSite), GetParam().expected);
}

// The name generator labels each instance with the row's name field, so a failure reports as
// Cases/CompanionNavigationTest.DecidesByParsedUrl/Javascript and the like.
INSTANTIATE_TEST_SUITE_P(Cases, CompanionNavigationTest, ::testing::ValuesIn(kNavigation),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CompanionNavigation, SiteWithPortMatchesOnlyThatPort) {
  auto site = *SiteOrigin::parse("https://127.0.0.1:8743");
  EXPECT_EQ(companion_navigation(*url::parse("https://127.0.0.1:8743/ja/companion/"), site),
            CompanionNavigation::LoadHere);
  // No port in the URL means https's 443, which differs from the site's 8743.
  EXPECT_EQ(companion_navigation(*url::parse("https://127.0.0.1/ja/companion/"), site),
            CompanionNavigation::OpenInBrowser);
  EXPECT_EQ(companion_navigation(*url::parse("https://0x7f.0.0.1:8743/ja/companion/"), site),
            CompanionNavigation::LoadHere);  // the same address once parsed
}

// Unlike navigation, where about:blank stays, here only http, https and mailto open the browser;
// tel, javascript, file and about all give false.
TEST(CompanionNewWindow, OnlyWebAndMailGoToTheBrowser) {
  for (const char* opens : {"https://example.org/", "http://example.org/", "mailto:a@b.example"}) {
    SCOPED_TRACE(opens);
    EXPECT_TRUE(companion_new_window_opens_browser(*url::parse(opens)));
  }
  for (const char* ignored : {"tel:+1", "javascript:1", "file:///tmp/x", "about:blank"}) {
    SCOPED_TRACE(ignored);
    EXPECT_FALSE(companion_new_window_opens_browser(*url::parse(ignored)));
  }
}

TEST(SettingsNavigation, OnlyTheProgramsOwnPageAndAbout) {
  for (const char* allowed : {"quib://localhost/index.html", "QUIB://localhost/panel.js",
                              "about:blank", "about:srcdoc"}) {
    SCOPED_TRACE(allowed);
    EXPECT_TRUE(settings_navigation_allowed(*url::parse(allowed)));
  }
  for (const char* refused :
       {"quib://evil/index.html", "http://localhost/index.html", "https://localhost:8743/",
        "http://127.0.0.1/", "https://quib.example/", "data:text/html,x", "file:///tmp/x",
        "javascript:1"}) {
    SCOPED_TRACE(refused);
    EXPECT_FALSE(settings_navigation_allowed(*url::parse(refused)));
  }
}

TEST(SiteOrigin, AcceptsOnlyHttpsOrigins) {
  EXPECT_TRUE(SiteOrigin::parse("https://quib.example"));
  // http is refused even for the same host, and text that is not a URL gives an empty result.
  EXPECT_FALSE(SiteOrigin::parse("http://quib.example"));
  EXPECT_FALSE(SiteOrigin::parse("not a url"));
}

}  // namespace
}  // namespace quib
