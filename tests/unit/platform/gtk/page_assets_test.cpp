/*
 * find_page_asset serves one of four bundled assets, and only when the URI's scheme and host match
 * the given origin exactly, with no port or user info. The path is normalised, the query and
 * fragment are ignored, and any other URI gets null. page_url builds an asset's URL from the
 * origin, and resource_path locates the asset under kPageResourcePrefix.
 */
#include "platform/gtk/page_assets.h"

#include <gtest/gtest.h>

namespace quib::platform::gtk {
namespace {

const PageOrigin kOrigin{"quib", "localhost"};

struct AssetCase {
  const char* name;
  const char* uri;
  const char* path;  // nullptr: not served
  const char* mime_type;
};

class PageAssetLookup : public testing::TestWithParam<AssetCase> {};

TEST_P(PageAssetLookup, ServesExactlyTheFourAssets) {
  const PageAsset* asset = find_page_asset(kOrigin, GetParam().uri);
  if (GetParam().path == nullptr) {
    EXPECT_EQ(asset, nullptr);
    return;
  }
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(asset->path, GetParam().path);
  EXPECT_EQ(asset->mime_type, GetParam().mime_type);
}

// Percent-escaped letters are decoded and dot segments resolved before matching. An escaped slash
// (%2F) is refused rather than read as a separator. The root, a trailing slash and nested paths
// are refused too.
const AssetCase kAssetCases[] = {
    {"Document", "quib://localhost/index.html", "/index.html", "text/html; charset=utf-8"},
    {"Script", "quib://localhost/panel.js", "/panel.js", "text/javascript"},
    {"StyleSheet", "quib://localhost/panel.css", "/panel.css", "text/css"},
    {"Icon", "quib://localhost/icon.png", "/icon.png", "image/png"},
    {"QueryAndFragmentIgnored", "quib://localhost/index.html?x=1#top", "/index.html",
     "text/html; charset=utf-8"},
    {"Root", "quib://localhost/", nullptr, nullptr},
    {"NoPath", "quib://localhost", nullptr, nullptr},
    {"OtherFile", "quib://localhost/secret.txt", nullptr, nullptr},
    {"TrailingSlash", "quib://localhost/index.html/", nullptr, nullptr},
    {"Nested", "quib://localhost/a/index.html", nullptr, nullptr},
    // Other spellings of the same URL name the same asset.
    {"DotSegments", "quib://localhost/x/../index.html", "/index.html", "text/html; charset=utf-8"},
    {"EscapedLetter", "quib://localhost/%69ndex.html", "/index.html", "text/html; charset=utf-8"},
    {"EscapedSlash", "quib://localhost/%2Findex.html", nullptr, nullptr},
    {"OtherHost", "quib://example.com/index.html", nullptr, nullptr},
    {"HostPrefix", "quib://localhost.example.com/index.html", nullptr, nullptr},
    {"Port", "quib://localhost:8080/index.html", nullptr, nullptr},
    {"UserInfo", "quib://user@localhost/index.html", nullptr, nullptr},
    {"OtherScheme", "https://localhost/index.html", nullptr, nullptr},
    {"NoUri", "not a uri", nullptr, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Cases, PageAssetLookup, testing::ValuesIn(kAssetCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The origin is an argument, so the same assets are served under whatever scheme and host the
// caller gives.
TEST(PageAssetLookup, ServesUnderTheOriginItIsGiven) {
  const PageOrigin other{"app", "example"};
  EXPECT_NE(find_page_asset(other, "app://example/index.html"), nullptr);
  EXPECT_EQ(find_page_asset(other, "quib://localhost/index.html"), nullptr);
  EXPECT_EQ(page_url(other, "panel.js"), "app://example/panel.js");
}

TEST(PageUrl, JoinsSchemeHostAndAsset) {
  EXPECT_EQ(page_url(kOrigin, "index.html"), "quib://localhost/index.html");
  // A leading slash on the asset name is optional and never doubles the slash.
  EXPECT_EQ(page_url(kOrigin, "/index.html"), "quib://localhost/index.html");
}

TEST(PageUrl, NamesAnAssetThatIsServed) {
  const PageAsset* asset = find_page_asset(kOrigin, page_url(kOrigin, "icon.png"));
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(resource_path(*asset), std::string(kPageResourcePrefix) + "/icon.png");
}

}  // namespace
}  // namespace quib::platform::gtk
