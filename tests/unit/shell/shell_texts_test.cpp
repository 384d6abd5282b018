/*
 * Tests the shell's text table. shell_text looks up a key for an exact locale tag and falls back
 * to English, while shell_text_with fills in one placeholder. effective_locale and set_locale_hint
 * decide which locale these lookups use.
 */
#include "shell/shell_texts.h"

#include <gtest/gtest.h>

#include "../support/test_app.h"
#include "shell/host_locale.h"

namespace quib {
namespace {

using testing::TestApp;

struct TextCase {
  const char* locale;
  const char* key;
  const char* expected;
};

// The expected strings are the table's own wording; shell_text returns texts with {v} or {key}
// unfilled.
const TextCase kTexts[] = {
    {"en", "show", "Show / hide window"},
    {"zh-TW", "show", "顯示／隱藏視窗"},
    {"ja", "settings", "設定…"},
    {"zh-TW", "settings", "設定…"},
    {"ko", "latest", "최신 버전입니다({v})."},
    {"ja", "latest", "最新バージョンです（{v}）。"},
    {"en", "check_err", "Couldn't check for updates."},
    {"ko", "ct_title", "클릭 통과가 켜졌습니다"},
    // The notice of a copy that does not update itself: the page's banner text.
    {"zh-TW", "avail_news", "{v} 版已推出。"},
    {"ja", "avail_news", "バージョン {v} が出ています。"},
    {"ko", "avail_news", "{v} 버전이 나왔습니다."},
    {"en", "avail_news", "Version {v} is available."},
    // Only the exact locale texts have columns; everything else reads English.
    {"JA", "quit", "Quit"},
    {"zh-tw", "quit", "Quit"},
    {"fr", "quit", "Quit"},
    {"", "top", "Always on top"},
    // Unknown keys give nothing.
    {"en", "nope", ""},
};

TEST(ShellText, TableEntries) {
  for (const auto& c : kTexts) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.key);
    EXPECT_EQ(shell_text(c.locale, c.key), c.expected);
  }
}

// Replacement scans only the original text, so a value holding "{v}" is not replaced again. A key
// without the placeholder comes back unchanged.
TEST(ShellTextWith, ReplacesEveryPlaceholderWithoutRescanning) {
  EXPECT_EQ(shell_text_with("ko", "update_to", "{v}", "1.4.0"), "1.4.0(으)로 업데이트…");
  EXPECT_EQ(shell_text_with("en", "ct_body", "{key}", "Ctrl+Shift+L"),
            "Press Ctrl+Shift+L to click the window again.");
  // An inserted value that holds the placeholder stays as it is.
  EXPECT_EQ(shell_text_with("en", "update_to", "{v}", "{v}{v}"), "Update to {v}{v}…");
  EXPECT_EQ(shell_text_with("en", "quit", "{v}", "1.0"), "Quit");
}

// The order of precedence: with nothing set the answer is en, a hint overrides that, and a saved
// locale overrides the hint.
TEST(EffectiveLocale, SavedLocaleThenHintThenEnglish) {
  TestApp t;
  EXPECT_EQ(effective_locale(t.app), "en");
  t.state.locale_hint.set("ja");
  EXPECT_EQ(effective_locale(t.app), "ja");
  t.state.settings.with([](Settings& s) { s.locale = "ko"; });
  EXPECT_EQ(effective_locale(t.app), "ko");
}

// Tags are matched case-sensitively, and a rejected tag leaves the current hint as it was: after
// ko is set, fr keeps ko rather than clearing it.
TEST(SetLocaleHint, AcceptsOnlyTheFourLocalesExactly) {
  TestApp t;
  for (const char* ignored : {"fr", "JA", "zh-tw", "", "en-US"}) {
    set_locale_hint(t.app, ignored);
    EXPECT_FALSE(t.state.locale_hint.get()) << ignored;
  }
  set_locale_hint(t.app, "ja");
  EXPECT_EQ(t.state.locale_hint.get(), "ja");
  set_locale_hint(t.app, "ko");
  EXPECT_EQ(t.state.locale_hint.get(), "ko");
  set_locale_hint(t.app, "fr");
  EXPECT_EQ(t.state.locale_hint.get(), "ko");
}

}  // namespace
}  // namespace quib
