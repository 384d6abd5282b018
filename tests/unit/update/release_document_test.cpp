#include "update/release_document.h"

#include <gtest/gtest.h>

namespace quib {
namespace {

constexpr const char* kTarget = "linux-x86_64";

TEST(ReleaseDocument, ReadsTheTargetsEntry) {
  auto update = read_release_document(R"({
    "version": "0.2.0-rc.1+7", "notes": "Fixes", "pub_date": "2026-12-01T00:00:00Z",
    "platforms": {
      "windows-x86_64": {"url": "https://example.org/w.exe", "signature": "d2lu"},
      "linux-x86_64": {"url": "https://example.org/q", "signature": "bGlu", "extra": 1}
    }, "unknown": true})",
                                      kTarget);
  ASSERT_TRUE(update) << update.error();
  EXPECT_EQ(update->version, "0.2.0-rc.1+7");
  EXPECT_EQ(update->notes, "Fixes");
  EXPECT_EQ(update->pub_date, "2026-12-01T00:00:00Z");
  EXPECT_EQ(update->url, "https://example.org/q");
  EXPECT_EQ(update->signature, "bGlu");
}

TEST(ReleaseDocument, RefusesWhatCannotBeInstalled) {
  const std::pair<std::string, const char*> cases[] = {
      {"", "not JSON"},
      {"{\"version\": ", "not JSON"},
      {"[]", "not an object"},
      {R"({"platforms": {}})", "no `version`"},
      {R"({"version": 2, "platforms": {}})", "`version` is not a text"},
      {R"({"version": "v2", "platforms": {}})", "invalid version"},
      {R"({"version": "0.2.0", "notes": 5, "platforms": {}})", "`notes` is not a text"},
      {R"({"version": "0.2.0"})", "no `platforms` object"},
      {R"({"version": "0.2.0", "platforms": {"windows-x86_64": {}}})", "no entry for linux-x86_64"},
      {R"({"version": "0.2.0", "platforms": {"linux-x86_64": {"signature": "x"}}})", "no `url`"},
      {R"({"version": "0.2.0", "platforms": {"linux-x86_64": {"url": "http://e/q", "signature": "x"}}})",
       "not https"},
      {R"({"version": "0.2.0", "platforms": {"linux-x86_64": {"url": "https://e/q"}}})",
       "no `signature`"},
      {R"({"version": "0.2.0", "platforms": {"linux-x86_64": {"url": "https://e/q", "signature": ""}}})",
       "signature is empty"},
      {std::string(kMaxReleaseDocumentBytes + 1, ' '), "too large"},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text.substr(0, 80));
    auto update = read_release_document(text, kTarget);
    ASSERT_FALSE(update);
    EXPECT_NE(update.error().find(expected), std::string::npos) << update.error();
  }
}

}  // namespace
}  // namespace quib
